/*
 * Keeps a name's raw bytes as item data beside its decoded text, and prefers those bytes when
 * reading a name back.
 */
#include "ui/widgets/NameItems.h"

#include <QByteArray>
#include <QComboBox>
#include <QString>

#include "common/NameCase.h"
#include "ui/widgets/QtText.h"

namespace vantrel {

QString ShownName(const std::string& name) {
  const std::u32string characters = NameCharacters(name);
  return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

void AddNameItem(QComboBox* box, const std::string& name) {
  box->addItem(ShownName(name), QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// An index of -1, a box's "no current item", gives an empty name.
std::string ItemName(const QComboBox* box, int index) {
  if (index < 0 || index >= box->count()) return {};
  const QVariant bytes = box->itemData(index);
  if (bytes.typeId() == QMetaType::QByteArray) return bytes.toByteArray().toStdString();
  return FromQt(box->itemText(index));
}

// Going by the text alone, a Latin-1 "\xDCbung" would come back as UTF-8, starting C3 9C, and no
// longer match its file.
std::string TypedName(const QComboBox* box, const std::string& shown_name) {
  const QString text = box->currentText();
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) return ItemName(box, index);
  if (!shown_name.empty() && text == ShownName(shown_name)) return shown_name;
  return FromQt(text);
}

}  // namespace vantrel
