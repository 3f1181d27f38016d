/*
 * Answers each request with one of Qt's static modal dialogs, which block the caller until the
 * user closes them.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vantrel {

void QtUserDialogs::ShowError(QWidget* owner, const QString& message) {
  QMessageBox::critical(owner, QStringLiteral("Vantrel"), message);
}

void QtUserDialogs::ShowWarning(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox::warning(owner, caption, text);
}

std::optional<QString> QtUserDialogs::PickFolder(QWidget* owner, const QString& caption,
                                                 const QString& start) {
  QString folder =
      QFileDialog::getExistingDirectory(owner, caption, start, QFileDialog::ShowDirsOnly);
  // Qt reports a cancel as an empty string; it becomes std::nullopt, so a returned folder is never
  // empty.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

}  // namespace vantrel
