// The main window (ui/window/): TMakeToolForm with its layout, pages and settings, the project bar,
// the command editor, the source paths, the run pump that keeps the window responsive during a run,
// and the status bar's account of it.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "output/OutputLog.h"
#include "project/ProjectFile.h"
#include "ui/dialogs/UserAction.h"
#include "ui/window/ColourRequest.h"
#include "ui/window/ProjectBar.h"
#include "ui/window/RunPump.h"
#include "ui/window/ToolFormWidgets.h"
#include "ui/window/WindowMenus.h"

class QKeyEvent;
class QPushButton;
class QSplitter;

namespace vantrel {

class CommandEditor;
class HistoryPage;
class ProblemsModel;
class ProblemsPanel;
class RunHistory;
class RunNotifier;
class RunProblems;
class LogFindBar;
class LogModel;
class LogPage;
class RunStatus;
class SourcePathEditor;
class UserDialogs;

// Where a first start makes the project folder: under the user's documents folder (none when
// the platform knows none) or else under the executable's folder, which also holds the seed
// files.
struct StartupFolders {
  std::optional<std::string> documents_dir;
  std::string exe_dir;
};

// What the command line asks of a start. Without a project file the window opens the stored
// project folder and the project selected last.
struct StartOptions {
  enum class RunAfterLoading { kNothing, kSelected, kAll };
  // A project's .ini file, absolute or relative to the current folder. Its folder is the
  // project folder for this run only: the stored folder and its last project are kept for the
  // next start. A file that cannot be opened is reported once the window is up, which then
  // opens as without it and runs nothing.
  std::string project_file;
  // Run (the selected command, the first after loading) or Run All once the project is loaded.
  RunAfterLoading run = RunAfterLoading::kNothing;
};

// The main window: the command column, the project bar and the four pages. It holds the loaded
// project and the output log, and routes: each part of the window is a class of its own that
// owns its handlers (ProjectBar, CommandEditor, SourcePathEditor, LogPage), a run lives in the
// RunPump, and the window only passes news between them. Every handler runs through the common
// error display (UserActions), so a failed write ends that action with a message and leaves the
// window usable.
class TMakeToolForm : public QMainWindow, private ProjectBarHost, private RunView {
  Q_OBJECT
 public:
  // `dialogs` must outlive the window.
  TMakeToolForm(UserDialogs& dialogs, StartupFolders folders, StartOptions start = {},
                QWidget* parent = nullptr);
  ~TMakeToolForm() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ProjectWindow and ProjectBarHost: what loading a project shows.
  void SetCaption(const std::string& caption) override;
  void ShowSelectedCommand() override;
  void ClearLog() override;
  void SetProjectEditingEnabled(bool enabled) override;
  void ShowSourcePaths() override;

  // RunView: what a run shows.
  void ShowNewLines() override;
  void FitScrollWidth() override;
  void SetLogColour(RunHost::LogColour colour) override;
  void SetCommandColumnEnabled(bool enabled) override;
  void ShowOutputPage() override;
  void CommandStarted(const std::string& title, std::size_t position, std::size_t count) override;
  void RunFinished(const RunResult& result) override;
  void RunEnded(bool close_requested) override;

  void BuildLayout();
  void ConnectHandlers();
  void ConnectMenus();
  // Help > Read Me: the README from beside the executable or from the installed data folder.
  void OpenReadMe();
  // Start-up, on the first showing: settings restored, then the project folder settled (or the
  // folder of the project file given), the page chosen, the projects scanned, the filter choice
  // listed and the version shown.
  void StartUp();
  // Once the window is up: reports a project file that could not be opened (`problem`), or
  // starts the run the command line asked for.
  void AfterStartUp(const std::string& problem);
  // The keys that act anywhere in the window: Ctrl+Break and Ctrl+F2 stop, F8 runs, F9 runs
  // all, F6 and Shift+F6 step to the next and previous error, Ctrl+F opens the find bar and F3
  // and Shift+F3 step through its matches; then the keys of the source path
  // field and the project bar. True when used.
  bool HandleWindowKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
  // Ctrl+Break as the platform delivers it: Pause with Ctrl, or under X11 a key Qt cannot name.
  static bool IsCtrlBreak(const QKeyEvent& key);

  RunOptions CurrentRunOptions() const;
  void RunButtonClick();
  void RunAllButtonClick();
  void StopButtonClick();

  // ToolFormProblems.cpp: the problems list under the log, the History page, the run history
  // they read, Run Again and the word when a long run ends.
  void BuildProblemsAndHistory();
  void ConnectProblemsAndHistory();
  // Run Again: the last run once more (the same command, or Run All), whatever is selected.
  void RunAgainClick();
  void ShowHistoryPage();
  // The typical duration of the project's command `title`, from the history.
  std::optional<qint64> TypicalDuration(const std::string& title) const;
  // The notification of a run that ended with `result`.
  void NotifyRunEnded(const RunResult& result);

  // ToolFormSettings.cpp: the placement and the listed control properties, restored at the
  // first showing and stored when the window closes.
  void RestoreSettings();
  void StoreSettings();

  const UserActions actions_;
  const StartupFolders folders_;
  const StartOptions start_;

  // The loaded project: ProjectDir, ProjectName, LayoutVersion, commands and source paths.
  ProjectFile project_;
  OutputLog output_log_;
  std::unique_ptr<LogModel> log_model_;

  bool started_ = false;
  // The place in its run of the command started last, and the run's number of commands.
  std::size_t run_position_ = 0;
  std::size_t run_count_ = 0;

  QSplitter* splitter_ = nullptr;
  QTabWidget* pages_ = nullptr;
  CommandColumn column_;
  CommandMenu command_menu_;
  TopBar top_;
  OutputPage output_;
  CommandPage command_;
  SourcePathPage paths_;
  OptionsPage options_;
  WindowMenus menus_;

  std::unique_ptr<ProjectBar> project_bar_;
  std::unique_ptr<CommandEditor> commands_;
  std::unique_ptr<SourcePathEditor> source_paths_;
  std::unique_ptr<LogPage> log_page_;
  std::unique_ptr<RunPump> pump_;
  std::unique_ptr<RunStatus> status_;
  LogFindBar* find_bar_ = nullptr;  // a widget of the output page
  // Follows "Ask commands for colour output"; gives the environment back when the window goes.
  ColourRequest colour_request_;

  std::unique_ptr<RunHistory> history_;
  std::unique_ptr<RunProblems> problems_;  // the log's observer
  std::unique_ptr<ProblemsModel> problems_model_;
  ProblemsPanel* problems_panel_ = nullptr;  // a widget of the output page
  HistoryPage* history_page_ = nullptr;      // a page
  RunNotifier* notifier_ = nullptr;
  // What Run Again repeats; none before the first run.
  struct LastRun {
    bool all = false;
    std::int32_t number = 0;  // of the command, for a Run
  };
  std::optional<LastRun> last_run_;
  std::string last_title_;  // the title of the command started last
};

}  // namespace vantrel
