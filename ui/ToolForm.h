#pragma once

#include <QMainWindow>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "project/ProjectFile.h"
#include "run/CommandRunner.h"
#include "run/HandOver.h"
#include "run/OutputLog.h"
#include "run/RunHost.h"
#include "ui/ToolFormWidgets.h"

class QEventLoop;
class QPushButton;
class QSplitter;

namespace vantrel {

class LogModel;
class TEnvForm;
class TFilterEditForm;
class UserDialogs;

// Where a first start makes the project folder: under the user's documents folder (none when
// the platform knows none) or else under the executable's folder, which also holds the seed
// files.
struct StartupFolders {
  std::optional<std::string> documents_dir;
  std::string exe_dir;
};

// The main window: the command column, the project bar and the four pages. It holds the loaded
// project and the output log; its handlers call into the project store and the run engine.
// Every handler runs through the common error display (RunUserAction), so a failed write ends
// that action with a message and leaves the window usable.
//
// The handlers live in several files by responsibility: ToolForm.cpp (construction, start-up,
// window-wide keys), ToolFormSettings.cpp, ToolFormProjects.cpp, ToolFormCommands.cpp,
// ToolFormSourcePaths.cpp, ToolFormRun.cpp, ToolFormLog.cpp and ToolFormDialogs.cpp.
class TMakeToolForm : public QMainWindow, public ProjectWindow, public RunHost {
  Q_OBJECT
 public:
  // `dialogs` must outlive the window.
  TMakeToolForm(UserDialogs& dialogs, StartupFolders folders, QWidget* parent = nullptr);
  ~TMakeToolForm() override;

  // ProjectWindow and RunHost.
  void SetCaption(const std::string& caption) override;
  void ShowSelectedCommand() override;
  void ClearLog() override;
  void RebuildView() override;
  void UpdateScrollWidth() override;
  void SetLogColour(LogColour colour) override;
  void SetCommandColumnEnabled(bool enabled) override;
  void ShowOutputPage() override;
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override;
  void ShowWarning(const std::string& text) override;
  bool ShuttingDown() const override { return shutting_down_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One Wait of a run that is going on, so that a hand-over can end it early.
  struct PendingWait {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };

  void BuildLayout();
  void ConnectHandlers();
  // Connects `signal` to the handler `method` through the common error display.
  template <class Sender, class Signal>
  void On(Sender* sender, Signal signal, void (TMakeToolForm::*method)());
  void Guarded(const std::function<void()>& action);

  // Start-up, on the first showing: settings restored, then the project folder settled, the
  // page chosen, the projects scanned, the filter choice listed and the version shown.
  void StartUp();
  void FillFilterChoice();
  bool HandleWindowKey(QObject* watched, int key);

  // ToolFormSettings.cpp
  void RestoreSettings();
  void StoreSettings();

  // ToolFormProjects.cpp
  void ScanProjects();
  void ProjectListClick();
  void ProjectListChange();
  bool ProjectListKeyDown(int key);
  void NewProjectButtonClick();
  void DuplicateProjectButtonClick();
  void DeleteProjectButtonClick();
  void SetProjectDirButtonClick();
  void LoadSelectedProject();
  void ShowNoProject();
  void SetProjectListEditable(bool editable);
  void SetDefaultButton(QPushButton* button, bool is_default);
  void AddProjectEntry(const std::string& name);

  // ToolFormCommands.cpp
  void CommandListClick();
  void CommandListSelectionChanged();
  void CommandTitleEditChange();
  void CommandLineEditChange();
  void StartDirEditChange();
  void FilterComboBoxChange();
  void UseCommandCheckBoxClick();
  void IgnoreRetCodeCheckBoxClick();
  void NewCmdButtonClick();
  void DuplicateCommandClick();
  void DeleteCmdButtonClick();
  void MoveUpButtonClick();
  void MoveDownButtonClick();
  void SetStartDirButtonClick();
  void ShowCommandList();
  // Runs a change of the command list and shows the list as the model has it afterwards, also
  // when the change failed half way.
  void ChangeCommands(const std::function<void()>& change);
  void ShowEditCommandPage();
  void SetCommandFieldsEnabled(bool enabled);

  // ToolFormSourcePaths.cpp
  void ShowSourcePaths();
  void SourcePathEditChange();
  bool SourcePathEditKeyDown(int key);
  void AddPathButtonClick();
  void DeletePathButtonClick();
  void SourcePathListClick();

  // ToolFormRun.cpp
  RunOptions CurrentRunOptions() const;
  void RunButtonClick();
  void RunAllButtonClick();
  void AfterRun();
  void RunHandOvers();
  void WebSiteButtonClick(QPushButton* button);

  // ToolFormLog.cpp: the log view's commands and the jump from an error line to the editor.
  void ConnectLogHandlers();
  void OutputFilteredClick();
  void ClearLogClick();
  void UpdateOutputScrollWidth();
  void SaveLogClick();
  void CopyLinetoClipboardClick();
  void CopyAlltoClipboardClick();
  void OutputFontButtonClick();
  void OutputListBoxDblClick();
  void SetEditorPathButtonClick();

  // ToolFormDialogs.cpp: the filter editor and the environment-variable picker, made once with
  // the window (as its children) and shown modally from the "Edit Command" page.
  void BuildDialogs();
  void EditFilterButtonClick();
  void InsertEnvVarButtonClick();

  UserDialogs& dialogs_;
  const StartupFolders folders_;

  // The loaded project: ProjectDir, ProjectName, LayoutVersion, commands and source paths.
  ProjectFile project_;
  OutputLog output_log_;
  std::unique_ptr<LogModel> log_model_;
  HandOver hand_over_;
  std::unique_ptr<CommandRunner> runner_;
  // Set while CommandListClick puts the selected command's values into the fields, so that the
  // fields' change handlers write nothing.
  bool LoadingCommand = false;

  // The project bar's naming states; both can be pending at once.
  bool naming_new_project_ = false;
  bool naming_duplicate_ = false;
  std::string duplicate_source_;
  // The button that Enter presses, if any (New or Duplicate while it shows "OK").
  QPushButton* default_button_ = nullptr;

  bool started_ = false;
  bool shutting_down_ = false;
  PendingWait* pending_wait_ = nullptr;
  // Set while a request to run the worker's hand-overs waits in the event queue; the worker's
  // thread sets it, RunHandOvers clears it before running them.
  std::atomic<bool> wake_pending_{false};
  bool in_hand_over_ = false;        // a hand-over runs now (perhaps inside a warning box's loop)
  bool deferred_hand_over_ = false;  // a request came while one ran; make it again after
  // The save-log dialog's starting folder, kept with the settings for the log's "Save".
  QString save_dialog_dir_;

  QSplitter* splitter_ = nullptr;
  QTabWidget* pages_ = nullptr;
  CommandColumn column_;
  CommandMenu command_menu_;
  TopBar top_;
  OutputPage output_;
  CommandPage command_;
  SourcePathPage paths_;
  OptionsPage options_;
  TFilterEditForm* filter_form_ = nullptr;
  TEnvForm* env_form_ = nullptr;
};

}  // namespace vantrel
