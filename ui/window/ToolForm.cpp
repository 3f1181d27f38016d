#include "ui/window/ToolForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "common/AppError.h"
#include "common/SeedFiles.h"
#include "history/RunHistory.h"
#include "output/RunProblems.h"
#include "platform/FileSystem.h"
#include "platform/qt/Desktop.h"
#include "project/ProjectFolder.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/log/LogDelegate.h"
#include "ui/log/LogFindBar.h"
#include "ui/log/LogPage.h"
#include "ui/log/LogView.h"
#include "ui/problems/ProblemsModel.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"
#include "ui/window/CommandEditor.h"
#include "ui/window/RunStatus.h"
#include "ui/window/SourcePathEditor.h"

namespace vantrel {
namespace {

// The designed client size and command column width.
constexpr int kDesignedWidth = 689;
constexpr int kDesignedHeight = 551;
constexpr int kDesignedColumnWidth = 185;
constexpr int kSplitterWidth = 6;
constexpr int kMinPageWidth = 350;
constexpr int kMinPageHeight = 240;

}  // namespace

TMakeToolForm::TMakeToolForm(UserDialogs& dialogs, StartupFolders folders, StartOptions start,
                             QWidget* parent)
    : QMainWindow(parent),
      actions_(dialogs, this),
      folders_(std::move(folders)),
      start_(std::move(start)) {
  setObjectName(QStringLiteral("MakeToolForm"));
  setWindowTitle(QStringLiteral("Vantrel"));
  setFont(WindowFont());
  log_model_ = std::make_unique<LogModel>(output_log_);
  BuildLayout();
  project_bar_ =
      std::make_unique<ProjectBar>(top_, options_.ProjectDirEdit, options_.SetProjectDirButton,
                                   project_, static_cast<ProjectBarHost&>(*this), actions_);
  // The filter editor seeds a project folder with the sample filter from where an installed
  // copy keeps it too.
  commands_ = std::make_unique<CommandEditor>(column_, command_menu_, command_, pages_, project_,
                                              SeedFolder(folders_.exe_dir, kSeedFilter), actions_);
  // The filter editor previews its rules on the selected command's last run.
  commands_->SetRunLog(&output_log_);
  source_paths_ = std::make_unique<SourcePathEditor>(paths_, project_, actions_);
  status_ = std::make_unique<RunStatus>(statusBar());
  log_page_ = std::make_unique<LogPage>(output_, options_, output_log_, *log_model_, project_,
                                        *status_, actions_);
  // Ctrl+F finds in the log; the view draws the lines' colours and the matches.
  find_bar_ = new LogFindBar(output_, *log_model_, actions_);
  output_.OutputListBox->setItemDelegate(
      new LogDelegate(*log_model_, &find_bar_->Find(), output_.OutputListBox));
  pump_ = std::make_unique<RunPump>(project_, output_log_, static_cast<RunView&>(*this), actions_);
  BuildProblemsAndHistory();
  ConnectHandlers();
  // F8 and F9 act anywhere in the window, before the focused control sees them.
  qApp->installEventFilter(this);
  resize(kDesignedWidth, kDesignedHeight);
}

TMakeToolForm::~TMakeToolForm() {
  qApp->removeEventFilter(this);
  // The controls outlive this object's own members; nothing they signal may reach a handler.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void TMakeToolForm::BuildLayout() {
  splitter_ = Named(new QSplitter(Qt::Horizontal, this), "Splitter");
  splitter_->setHandleWidth(kSplitterWidth);
  splitter_->setChildrenCollapsible(false);
  column_ = BuildCommandColumn(splitter_);
  command_menu_ = BuildCommandMenu(column_.CommandList);

  auto* right = Named(new QWidget(splitter_), "RhPanel");
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->setSpacing(0);
  top_ = BuildTopBar(right);
  pages_ = Named(new QTabWidget(right), "PageControl");
  pages_->setDocumentMode(true);
  output_ = BuildOutputPage(*log_model_, pages_);
  command_ = BuildCommandPage(pages_);
  paths_ = BuildSourcePathPage(pages_);
  options_ = BuildOptionsPage(pages_);
  // Never smaller than the pages' own contents need, nor than the designed minimum.
  pages_->setMinimumSize(
      pages_->minimumSizeHint().expandedTo(QSize(kMinPageWidth, kMinPageHeight)));
  right_layout->addWidget(top_.TopPanel);
  right_layout->addWidget(pages_, 1);

  splitter_->addWidget(column_.LhPanel);
  splitter_->addWidget(right);
  // Only the right side grows with the window; the column keeps the width the user gave it.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kDesignedColumnWidth, kDesignedWidth - kDesignedColumnWidth});
  setCentralWidget(splitter_);
  menus_ = BuildWindowMenus(menuBar());
}

void TMakeToolForm::ConnectHandlers() {
  const auto run = [this] { RunButtonClick(); };
  const auto run_all = [this] { RunAllButtonClick(); };
  actions_.Connect(column_.RunButton, &QPushButton::clicked, run);
  actions_.Connect(column_.RunAllButton, &QPushButton::clicked, run_all);
  actions_.Connect(column_.CommandList, &QListWidget::itemDoubleClicked, run);
  actions_.Connect(command_menu_.RunCommand, &QAction::triggered, run);
  actions_.Connect(command_menu_.RunAllCommands, &QAction::triggered, run_all);
  const auto stop = [this] { StopButtonClick(); };
  actions_.Connect(column_.StopButton, &QPushButton::clicked, stop);
  actions_.Connect(command_menu_.StopCommand, &QAction::triggered, stop);
  actions_.Connect(options_.AskColourCheckBox, &QCheckBox::toggled,
                   [this] { colour_request_.Set(options_.AskColourCheckBox->isChecked()); });
  ConnectMenus();
  ConnectProblemsAndHistory();
}

void TMakeToolForm::ConnectMenus() {
  const auto on = [this](QAction* action, std::function<void()> handler) {
    actions_.Connect(action, &QAction::triggered, std::move(handler));
  };
  // The project entries press the bar's buttons, which a narrow window may clip; a button that a
  // run disabled ignores the press.
  on(menus_.NewProject, [this] { top_.NewProjectButton->click(); });
  on(menus_.DuplicateProject, [this] { top_.DuplicateProjectButton->click(); });
  on(menus_.RenameProject, [this] { top_.RenameProjectButton->click(); });
  on(menus_.DeleteProject, [this] { top_.DeleteProjectButton->click(); });
  on(menus_.Run, [this] { RunButtonClick(); });
  on(menus_.RunAll, [this] { RunAllButtonClick(); });
  on(menus_.Stop, [this] { StopButtonClick(); });
  on(menus_.Find, [this] {
    pages_->setCurrentWidget(output_.ViewOutputTab);
    find_bar_->Open();
  });
  on(menus_.NextError, [this] { log_page_->NextErrorClick(true); });
  on(menus_.PreviousError, [this] { log_page_->NextErrorClick(false); });
  on(menus_.SaveLog, [this] { output_.SaveLog->trigger(); });
  on(menus_.ClearLog, [this] { output_.ClearLog->trigger(); });
  on(menus_.Shortcuts, [this] {
    actions_.dialogs().ShowInformation(this, QStringLiteral("Keyboard Shortcuts"), ShortcutsText());
  });
  on(menus_.ReadMe, [this] { OpenReadMe(); });
  const auto about = [this] {
    actions_.dialogs().ShowInformation(this, QStringLiteral("About Vantrel"), AboutText());
  };
  on(menus_.About, about);
  actions_.Connect(options_.AboutButton, &QPushButton::clicked, about);
}

void TMakeToolForm::OpenReadMe() {
  constexpr std::string_view kReadMe = "README.md";
  const std::string path = SeedFolder(folders_.exe_dir, kReadMe) + std::string(kReadMe);
  if (!platform::FileExists(path)) {
    throw AppError("The README is not installed: \"" + path + "\" is missing.");
  }
  platform::OpenWithDesktop(path);
}

void TMakeToolForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (started_) return;
  started_ = true;
  actions_.Run([this] {
    RestoreSettings();
    StartUp();
  });
}

void TMakeToolForm::StartUp() {
  std::string problem;
  if (!start_.project_file.empty()) {
    // The stored folder is neither settled nor seeded: it stays as it is for the next start.
    problem = project_bar_->OpenForThisRun(start_.project_file);
    if (problem.empty()) pages_->setCurrentWidget(output_.ViewOutputTab);
  }
  if (start_.project_file.empty() || !problem.empty()) {
    SettledProjectDir settled = SettleProjectDir(FromQt(options_.ProjectDirEdit->text()),
                                                 folders_.documents_dir, folders_.exe_dir);
    project_.SetProjectDir(settled.project_dir);
    if (settled.first_page == FirstPage::kOptions) {
      options_.ProjectDirEdit->setText(ToQt(settled.project_dir));
      pages_->setCurrentWidget(options_.OptionsTab);
    } else {
      pages_->setCurrentWidget(output_.ViewOutputTab);
    }
    project_bar_->ScanProjects();
  }
  commands_->FillFilterChoice();
  options_.Version->setText(QStringLiteral(VANTREL_VERSION));
  // A message box and a run turn event loops of their own, which must not run inside the first
  // showing: both wait until the window is up.
  QTimer::singleShot(0, this, [this, problem] { actions_.Run([&] { AfterStartUp(problem); }); });
}

void TMakeToolForm::AfterStartUp(const std::string& problem) {
  if (!problem.empty()) {
    // Nothing is run in place of a project that could not be opened.
    actions_.dialogs().ShowError(this, ToQt(problem));
    return;
  }
  if (start_.run == StartOptions::RunAfterLoading::kSelected) RunButtonClick();
  if (start_.run == StartOptions::RunAfterLoading::kAll) RunAllButtonClick();
}

void TMakeToolForm::closeEvent(QCloseEvent* event) {
  if (pump_->Busy()) {
    // The window stays open for now either way: after Yes the run is stopped, without logging
    // its children's output any more, and the window closes once the run has returned
    // (RunEnded); after No the run goes on.
    event->ignore();
    actions_.Run([this] {
      if (actions_.dialogs().AskYesNo(
              this, QStringLiteral("Vantrel"),
              QStringLiteral("A command is still running. Stop it and close?"))) {
        pump_->StopAndClose();
      }
    });
    return;
  }
  actions_.Run([this] { StoreSettings(); });
  QMainWindow::closeEvent(event);
}

bool TMakeToolForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  bool handled = false;
  actions_.Run([&] {
    handled = IsCtrlBreak(*key) ? (StopButtonClick(), true)
                                : HandleWindowKey(watched, key->key(), key->modifiers());
  });
  return handled;
}

bool TMakeToolForm::IsCtrlBreak(const QKeyEvent& key) {
  // Under X11, Ctrl+Pause gives the keysym Break, which Qt maps to no key: it is known by that
  // keysym, or by the Pause key's own code.
  constexpr quint32 kXBreak = 0xff6b;
  constexpr quint32 kPauseScanCode = 127;
  if (!key.modifiers().testFlag(Qt::ControlModifier)) return false;
  if (key.key() == Qt::Key_Pause) return true;
  return (key.key() == 0 || key.key() == Qt::Key_unknown) &&
         (key.nativeVirtualKey() == kXBreak || key.nativeScanCode() == kPauseScanCode);
}

bool TMakeToolForm::HandleWindowKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
  // Ctrl+Break (IsCtrlBreak) also arrives as Cancel on some keyboards.
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  if ((ctrl && key == Qt::Key_F2) || key == Qt::Key_Cancel) {
    StopButtonClick();
    return true;
  }
  if (key == Qt::Key_F8 && modifiers.testFlag(Qt::ShiftModifier)) {
    RunAgainClick();
    return true;
  }
  if (ctrl && modifiers.testFlag(Qt::ShiftModifier) && key == Qt::Key_M) {
    menus_.ShowProblems->toggle();
    return true;
  }
  if (ctrl && key == Qt::Key_H) {
    ShowHistoryPage();
    return true;
  }
  if (key == Qt::Key_F8 || key == Qt::Key_F9) {
    // The command list's own menu shortcuts take these first when it has the focus; either way
    // one run is asked for.
    key == Qt::Key_F8 ? RunButtonClick() : RunAllButtonClick();
    return true;
  }
  // Ctrl+F opens the find bar over the log, F3 and Shift+F3 go to the next and previous match.
  if (ctrl && key == Qt::Key_F) {
    pages_->setCurrentWidget(output_.ViewOutputTab);
    find_bar_->Open();
    return true;
  }
  if (key == Qt::Key_F3) {
    pages_->setCurrentWidget(output_.ViewOutputTab);
    find_bar_->Step(!modifiers.testFlag(Qt::ShiftModifier));
    return true;
  }
  if (key == Qt::Key_F6) {
    // The log's menu shortcuts take it first when the log has the focus.
    log_page_->NextErrorClick(!modifiers.testFlag(Qt::ShiftModifier));
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers.testFlag(Qt::ShiftModifier) &&
      commands_->IsCommandLineField(watched)) {
    commands_->EditCommandLines();
    return true;
  }
  if (watched == paths_.SourcePathEdit && source_paths_->SourcePathEditKeyDown(key)) return true;
  return project_bar_->KeyDown(watched, key);
}

void TMakeToolForm::SetCaption(const std::string& caption) {
  // The task bar shows the window's title, so both follow the loaded project.
  setWindowTitle(ToQt(caption));
}

void TMakeToolForm::ShowSelectedCommand() { commands_->ShowSelectedCommand(); }

void TMakeToolForm::ClearLog() { log_page_->ClearLogClick(); }

void TMakeToolForm::SetProjectEditingEnabled(bool enabled) {
  source_paths_->SetEnabled(enabled);
  commands_->SetEditingEnabled(enabled);
}

void TMakeToolForm::ShowSourcePaths() { source_paths_->ShowSourcePaths(); }

}  // namespace vantrel
