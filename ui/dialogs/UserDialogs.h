// Dialogs (ui/dialogs/): the message boxes, file and font dialogs every window opens through one
// interface (so tests can answer them), the handling of a user action's errors, and the
// environment-variable picker TEnvForm.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vantrel {

// `text` with a line-break opportunity (a zero-width space) after every path separator, so that
// a message box wraps a long path instead of cutting it off.
QString WrappablePaths(const QString& text);

// What a file dialog is opened with.
struct FileDialogRequest {
  QString caption;         // empty: the toolkit's own title
  QStringList filters;     // "Text Files (*.txt)", ...; the first is active
  QString default_suffix;  // added to a name typed without one ("txt", no dot)
  QString initial_file;    // the name field's first text ("*.txt")
  QString start_dir;       // empty: the toolkit's choice
  // While the first filter is chosen, only folders and files that can be run are listed.
  bool executables_first = false;
};

// Every modal dialog the main window opens, and every program it starts for the user, goes
// through this interface, so that a test can put a fake in its place that records the request
// and gives a chosen answer without blocking.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The application's common error display: an error box with one OK button.
  virtual void ShowError(QWidget* owner, const QString& message) = 0;
  // A warning box with one OK button. Returns once the user has closed it.
  virtual void ShowWarning(QWidget* owner, const QString& caption, const QString& text) = 0;
  // An information box with one OK button; `text` may be rich text (links open in the browser).
  virtual void ShowInformation(QWidget* owner, const QString& caption, const QString& text) = 0;
  // A question box with Yes and No; true for Yes. Returns once the user has answered.
  virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
  // A one-line text box with `label`, preset with `initial` (selected); the text given, or
  // std::nullopt when the user cancels.
  virtual std::optional<QString> AskText(QWidget* owner, const QString& caption,
                                         const QString& label, const QString& initial) = 0;
  // The folder picker (folders only, no "new folder" button), starting at `start` when that is
  // not empty. std::nullopt when the user cancels.
  virtual std::optional<QString> PickFolder(QWidget* owner, const QString& caption,
                                            const QString& start) = 0;
  // The save-file dialog: the full path chosen, or std::nullopt when the user cancels.
  virtual std::optional<QString> SaveFile(QWidget* owner, const FileDialogRequest& request) = 0;
  // The open-file dialog for an existing file: its full path, or std::nullopt on cancel.
  virtual std::optional<QString> OpenFile(QWidget* owner, const FileDialogRequest& request) = 0;
  // The font dialog preset with `current`: the chosen font, or std::nullopt on cancel.
  virtual std::optional<QFont> PickFont(QWidget* owner, const QFont& current) = 0;
  // Starts `program` with `arguments` without a shell and without waiting; false when it could
  // not be started.
  virtual bool StartProgram(const std::string& program,
                            const std::vector<std::string>& arguments) = 0;
};

// The real dialogs of the desktop.
class QtUserDialogs : public UserDialogs {
 public:
  void ShowError(QWidget* owner, const QString& message) override;
  void ShowWarning(QWidget* owner, const QString& caption, const QString& text) override;
  void ShowInformation(QWidget* owner, const QString& caption, const QString& text) override;
  bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
  std::optional<QString> AskText(QWidget* owner, const QString& caption, const QString& label,
                                 const QString& initial) override;
  std::optional<QString> PickFolder(QWidget* owner, const QString& caption,
                                    const QString& start) override;
  std::optional<QString> SaveFile(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<QString> OpenFile(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<QFont> PickFont(QWidget* owner, const QFont& current) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace vantrel
