#include "platform/qt/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace vantrel::platform {

std::optional<std::string> DocumentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

void OpenWithDesktop(const std::string& target) {
  // The desktop's answer is not the user's concern: a missing browser or mail program shows
  // itself.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(target)));
}

void SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace vantrel::platform
