/*
 * Picks fonts by asking the font database for the wanted family first, because QFont would quietly
 * substitute another for a missing one, and the fallbacks here would never be reached.
 */
#include "ui/widgets/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace vantrel {
namespace {

bool Installed(const QString& family) { return QFontDatabase::families().contains(family); }

}  // namespace

QFont WindowFont() {
  if (Installed(QStringLiteral("Tahoma"))) return QFont(QStringLiteral("Tahoma"), 8);
  return QApplication::font();
}

QFont DefaultLogFont() {
  if (Installed(QStringLiteral("Courier New"))) {
    QFont font(QStringLiteral("Courier New"), 8);
    font.setFixedPitch(true);
    return font;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace vantrel
