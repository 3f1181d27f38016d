#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/window/ToolForm.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

class QDialog;

namespace vantrel::testing {

// Records every dialog the window asks for and answers folder pickers with a chosen folder
// (or a cancel), so that no test blocks on a modal dialog.
class FakeDialogs : public UserDialogs {
 public:
  struct Request {
    QString caption;
    QString text;  // the message, or the picker's starting folder
  };

  void ShowError(QWidget*, const QString& message) override { errors.push_back(message); }
  void ShowWarning(QWidget*, const QString& caption, const QString& text) override {
    warnings.push_back({caption, text});
    if (while_warning_shows) while_warning_shows();  // e.g. the event loop a modal box runs
  }
  void ShowInformation(QWidget*, const QString& caption, const QString& text) override {
    informations.push_back({caption, text});
  }
  bool AskYesNo(QWidget*, const QString& caption, const QString& text) override {
    questions.push_back({caption, text});
    if (while_question_shows) while_question_shows();
    return answer_yes;
  }
  std::optional<QString> AskText(QWidget*, const QString& caption, const QString& label,
                                 const QString& initial) override {
    text_requests.push_back({caption, label + QStringLiteral("|") + initial});
    return text_answer;
  }
  std::optional<QString> PickFolder(QWidget*, const QString& caption,
                                    const QString& start) override {
    folder_requests.push_back({caption, start});
    return folder_answer;
  }

  std::optional<QString> SaveFile(QWidget*, const FileDialogRequest& request) override {
    save_requests.push_back(request);
    return file_answer;
  }
  std::optional<QString> OpenFile(QWidget*, const FileDialogRequest& request) override {
    open_requests.push_back(request);
    return file_answer;
  }
  std::optional<QFont> PickFont(QWidget*, const QFont& current) override {
    font_requests.push_back(current);
    return font_answer;
  }
  // Records the start; starts the program for real only when a test asks for it, and answers
  // as a start that worked otherwise.
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& arguments) override {
    started.push_back({program, arguments});
    if (start_for_real) return QtUserDialogs().StartProgram(program, arguments);
    return true;
  }

  std::vector<QString> errors;
  std::vector<Request> warnings;
  std::function<void()> while_warning_shows;
  std::vector<Request> informations;
  std::vector<Request> questions;
  std::function<void()> while_question_shows;
  bool answer_yes = false;
  std::vector<Request> text_requests;  // text: "<label>|<initial>"
  std::optional<QString> text_answer;
  std::vector<Request> folder_requests;
  std::optional<QString> folder_answer;
  std::vector<FileDialogRequest> save_requests;
  std::vector<FileDialogRequest> open_requests;
  std::optional<QString> file_answer;
  std::vector<QFont> font_requests;
  std::optional<QFont> font_answer;
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
  };
  std::vector<Start> started;
  bool start_for_real = false;
};

// Takes the place of the desktop's browser and mail program: records what it is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }

 public:
  QList<QUrl> opened;
};

// A real main window started against temporary folders and an emptied settings store.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Constructs and shows the window as the program does. `documents` is the documents folder
  // a first start uses; the executable's folder is a temporary one holding the seed files.
  TMakeToolForm& Start(std::optional<std::string> documents);
  // Starts with `projects_` stored as the project folder (a later start).
  TMakeToolForm& StartInProjects() { return Start(root_ / "docs"); }
  // Closes the window (its settings are stored) and destroys it.
  void CloseWindow();

  // A stored window setting of the main window.
  static void StoreSetting(const QString& key, const QVariant& value);
  // Writes a project file into `projects_`.
  void WriteProject(const std::string& name, std::string_view content) const;

  template <class T>
  T* Find(const char* name) const {
    T* widget = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // The project list's entries, and the command list's titles.
  QStringList ProjectEntries() const;
  QStringList CommandTitles() const;
  // The log lines the view shows, once it shows all it has been given: after a layout that took
  // long (many rows, or a busy machine) new rows come a moment later, and this waits for them
  // (at most 10 s).
  QStringList LogLines() const;
  // Picks a project from the list with the keyboard, as a user does.
  void PickProject(const QString& name);
  // Gives the keyboard focus to `widget` inside the active window.
  void Focus(QWidget* widget);

  // A value of project `name` as stored in its file ("" when missing).
  std::string Stored(const std::string& name, const std::string& section,
                     const std::string& key) const;
  // The number of history copies of project `name`.
  int Backups(const std::string& name) const;

  ScopedTempDir root_;
  std::string projects_;  // the stored project folder, ending with "/"
  std::string exe_dir_;   // holds the seed files
  FakeDialogs dialogs_;
  std::unique_ptr<TMakeToolForm> form_;
};

// A project of three commands: Build (Command1), Clean (Command2, flags UseCommand=0 and
// IgnoreRetCode=1) and Test (Command3), with no source paths.
extern const char kThreeCommands[];

// Runs `open`, which shows `dialog` modally, runs `while_open` inside the dialog's own event
// loop, and cancels the dialog if `while_open` left it open, so a test never blocks.
void WhileModal(const std::function<void()>& open, QDialog* dialog,
                const std::function<void()>& while_open);

}  // namespace vantrel::testing
