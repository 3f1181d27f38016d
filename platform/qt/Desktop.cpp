#include "platform/qt/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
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
  const QString text = QString::fromStdString(target);
  // A file's path opens as a file, whatever characters it holds.
  QDesktopServices::openUrl(QFileInfo(text).isAbsolute() && QFileInfo::exists(text)
                                ? QUrl::fromLocalFile(text)
                                : QUrl(text));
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

bool IsInstalledProgram(const std::string& program) {
  const QString name = QString::fromStdString(program);
  if (name.isEmpty()) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    const QFileInfo file(name);
    return file.isFile() && file.isExecutable();
  }
  return !QStandardPaths::findExecutable(name).isEmpty();
}

}  // namespace vantrel::platform
