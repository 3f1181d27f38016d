/*
 * Answers the UserDialogs interface with Qt's modal dialogs, each call blocking until the user
 * closes the box. Where a dialog can be cancelled, its way of reporting that is turned into
 * std::nullopt, so callers need not know Qt's conventions. Opening and saving share one helper and
 * differ only in the mode, while starting a program is passed on to the platform layer.
 */
#include "ui/dialogs/UserDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/qt/Desktop.h"

namespace vantrel {
namespace {

std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, request.caption, request.start_dir);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  if (request.executables_first && !request.filters.isEmpty()) {
    // The dialog's own listing, not the desktop's, so that it can be limited to programs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Kept from before any limiting, so that choosing another filter brings the full listing back.
    const QDir::Filters all = dialog.filter();
    const auto limit = [&dialog, all, first = request.filters.constFirst()](const QString& chosen) {
      // AllDirs keeps folders listed whatever the name filter says, so the user can still walk to
      // a program.
      dialog.setFilter(chosen == first ? all | QDir::Executable | QDir::AllDirs : all);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, limit);
    // The signal comes only when a filter is picked, so the first filter's limit is applied by
    // hand.
    limit(request.filters.constFirst());
  }
  dialog.setDefaultSuffix(request.default_suffix);
  dialog.selectFile(request.initial_file);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

// For display only: the added characters are part of the result, so it no longer names the file.
// "/a/b" grows from four characters to six.
QString WrappablePaths(const QString& text) {
  QString wrappable;
  // Room for one separator in eight characters; a text with more still works, at the cost of a
  // reallocation.
  wrappable.reserve(text.size() + text.size() / 8);
  for (QChar c : text) {
    wrappable += c;
    if (c == u'/' || c == u'\\') wrappable += QChar(0x200B);  // zero-width space
  }
  return wrappable;
}

void QtUserDialogs::ShowError(QWidget* owner, const QString& message) {
  QMessageBox::critical(owner, QStringLiteral("Vantrel"), WrappablePaths(message));
}

void QtUserDialogs::ShowWarning(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox::warning(owner, caption, WrappablePaths(text));
}

void QtUserDialogs::ShowInformation(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
  // The text is always read as markup, so a literal "<" or "&" must come escaped.
  box.setTextFormat(Qt::RichText);
  box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  box.exec();
}

bool QtUserDialogs::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
  // No is the default button, so a hasty Enter does not agree, and closing the box counts as No
  // too.
  return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtUserDialogs::AskText(QWidget* owner, const QString& caption,
                                              const QString& label, const QString& initial) {
  bool ok = false;
  QString text = QInputDialog::getText(owner, caption, label, QLineEdit::Normal, initial, &ok);
  // The flag decides, not the text: Ok on an empty field returns an empty string, which callers
  // must expect.
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> QtUserDialogs::PickFolder(QWidget* owner, const QString& caption,
                                                 const QString& start) {
  QString folder =
      QFileDialog::getExistingDirectory(owner, caption, start, QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> QtUserDialogs::SaveFile(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, QFileDialog::AcceptSave);
}

std::optional<QString> QtUserDialogs::OpenFile(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, QFileDialog::AcceptOpen);
}

std::optional<QFont> QtUserDialogs::PickFont(QWidget* owner, const QFont& current) {
  bool confirmed = false;
  // On cancel this returns the current font, so only the flag tells a choice from a cancel.
  const QFont chosen = QFontDialog::getFont(&confirmed, current, owner);
  if (!confirmed) return std::nullopt;
  return chosen;
}

bool QtUserDialogs::StartProgram(const std::string& program,
                                 const std::vector<std::string>& arguments) {
  return platform::StartDetached(program, arguments);
}

}  // namespace vantrel
