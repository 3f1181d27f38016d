#include "platform/qt/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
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

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(arguments.size()));
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  // The argument list form never goes through a shell.
  return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace vantrel::platform
