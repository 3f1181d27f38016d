#pragma once

// The controls of the main window, grouped by the panel or page that holds them. The builders
// create each group with its designed captions, hints and initial states; they connect nothing.
// Every control's object name is its name in the design (RunButton, ProjectList, ...), which is
// also how the stored settings and the tests find it.

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QWidget;

namespace vantrel {

class LogModel;
class LogView;

// The command column on the left.
struct CommandColumn {
  QWidget* LhPanel = nullptr;
  QPushButton* RunButton = nullptr;
  QPushButton* RunAllButton = nullptr;
  QPushButton* StopButton = nullptr;  // enabled only while a command runs
  QListWidget* CommandList = nullptr;
  QPushButton* MoveUpButton = nullptr;
  QPushButton* MoveDownButton = nullptr;
};

// The command list's menu; its shortcuts act while the command list has the focus.
struct CommandMenu {
  QMenu* CommandPopup = nullptr;
  QAction* RunCommand = nullptr;
  QAction* RunAllCommands = nullptr;
  QAction* StopCommand = nullptr;
  QAction* MoveUp = nullptr;
  QAction* MoveDown = nullptr;
  QAction* AddCommand = nullptr;
  QAction* DeleteCommand = nullptr;
  QAction* DuplicateCommand = nullptr;
};

// The top bar for choosing and managing projects.
struct TopBar {
  QWidget* TopPanel = nullptr;
  QComboBox* ProjectList = nullptr;
  QPushButton* DuplicateProjectButton = nullptr;
  QPushButton* DeleteProjectButton = nullptr;
  QPushButton* RenameProjectButton = nullptr;
  QPushButton* NewProjectButton = nullptr;
};

// The "View Output" page and the log's menu.
struct OutputPage {
  QWidget* ViewOutputTab = nullptr;
  // A red band above the log, shown while the last run failed or was stopped; the lines keep
  // their own colours and marks.
  QWidget* FailureBand = nullptr;
  // The log above, the problems list below.
  QSplitter* OutputSplitter = nullptr;
  LogView* OutputListBox = nullptr;
  QMenu* OutputViewPopup = nullptr;
  QAction* OutputFiltered = nullptr;
  QAction* OutputErrorsOnly = nullptr;  // only the lines that name a file
  QAction* OutputWrap = nullptr;        // long lines wrap at the view's width
  QAction* OutputTimes = nullptr;       // each line's time since its command started
  QAction* ClearLog = nullptr;
  QAction* SaveLog = nullptr;
  QAction* CopyLine = nullptr;
  QAction* CopyAll = nullptr;
  QAction* NextError = nullptr;      // F6
  QAction* PreviousError = nullptr;  // Shift+F6
};

// The "Edit Command" page.
struct CommandPage {
  QWidget* ConfigTab = nullptr;
  QLineEdit* CommandTitleEdit = nullptr;
  QPushButton* DeleteCmdButton = nullptr;
  QPushButton* NewCmdButton = nullptr;
  QLineEdit* CommandLineEdit = nullptr;
  QPushButton* SetCommandLineButton = nullptr;
  QCheckBox* UseCommandCheckBox = nullptr;
  QCheckBox* IgnoreRetCodeCheckBox = nullptr;
  QPushButton* InsertEnvVarButton = nullptr;
  QLineEdit* StartDirEdit = nullptr;
  QPushButton* SetStartDirButton = nullptr;
  QLineEdit* EnvironmentEdit = nullptr;  // the command's own variables, "NAME=value; ..."
  QComboBox* FilterComboBox = nullptr;
  QPushButton* EditFilterButton = nullptr;
};

// The "Project Options" page.
struct SourcePathPage {
  QWidget* ProjectOptions = nullptr;
  QGroupBox* SourcePathGroup = nullptr;
  QLineEdit* SourcePathEdit = nullptr;
  QPushButton* BrowsePathButton = nullptr;  // a folder picker that fills SourcePathEdit
  QPushButton* AddPathButton = nullptr;
  QPushButton* DeletePathButton = nullptr;
  QListWidget* SourcePathList = nullptr;
};

// The "Options" page.
struct OptionsPage {
  QWidget* OptionsTab = nullptr;
  QCheckBox* ClearLogOnRunning = nullptr;
  QCheckBox* ShowCmdLineCheckBox = nullptr;
  QCheckBox* DontRunCheckBox = nullptr;
  QCheckBox* AskColourCheckBox = nullptr;  // CLICOLOR_FORCE and FORCE_COLOR for the commands
  QCheckBox* NotifyCheckBox = nullptr;     // a desktop notification when a long run ends
  QPushButton* OutputFontButton = nullptr;
  QLineEdit* ProjectDirEdit = nullptr;
  QPushButton* SetProjectDirButton = nullptr;
  QComboBox* EditorCombo = nullptr;
  QPushButton* SetEditorPathButton = nullptr;
  QLabel* Version = nullptr;
  QPushButton* AboutButton = nullptr;
};

CommandColumn BuildCommandColumn(QWidget* parent);
CommandMenu BuildCommandMenu(QWidget* command_list);
TopBar BuildTopBar(QWidget* parent);
OutputPage BuildOutputPage(LogModel& model, QTabWidget* pages);
CommandPage BuildCommandPage(QTabWidget* pages);
SourcePathPage BuildSourcePathPage(QTabWidget* pages);
OptionsPage BuildOptionsPage(QTabWidget* pages);

}  // namespace vantrel
