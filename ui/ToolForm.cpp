#include "ui/ToolForm.h"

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
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "project/ListFiles.h"
#include "project/ProjectFolder.h"
#include "ui/Fonts.h"
#include "ui/LogView.h"
#include "ui/QtText.h"
#include "ui/UserAction.h"
#include "ui/WidgetMaking.h"

namespace vantrel {
namespace {

// The designed client size and command column width.
constexpr int kDesignedWidth = 689;
constexpr int kDesignedHeight = 551;
constexpr int kDesignedColumnWidth = 185;
constexpr int kSplitterWidth = 6;
constexpr int kMinPageWidth = 350;
constexpr int kMinPageHeight = 340;

}  // namespace

TMakeToolForm::TMakeToolForm(UserDialogs& dialogs, StartupFolders folders, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), folders_(std::move(folders)) {
  setObjectName(QStringLiteral("MakeToolForm"));
  setWindowTitle(QStringLiteral("Vantrel"));
  setFont(WindowFont());
  log_model_ = std::make_unique<LogModel>(output_log_);
  BuildLayout();
  runner_ = std::make_unique<CommandRunner>(project_, output_log_, *this, hand_over_);
  // The worker's hand-overs are run on this thread, from its event loop.
  hand_over_.SetWakeCallback([this] {
    // One request at a time: a queue that never empties would keep timers (the run's waits,
    // the window's own) from firing.
    if (wake_pending_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { RunHandOvers(); }); }, Qt::QueuedConnection);
  });
  ConnectHandlers();
  BuildDialogs();
  // F8 and F9 act anywhere in the window, before the focused control sees them.
  qApp->installEventFilter(this);
  resize(kDesignedWidth, kDesignedHeight);
}

TMakeToolForm::~TMakeToolForm() {
  qApp->removeEventFilter(this);
  hand_over_.SetWakeCallback({});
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
}

template <class Sender, class Signal>
void TMakeToolForm::On(Sender* sender, Signal signal, void (TMakeToolForm::*method)()) {
  connect(sender, signal, this, [this, method] { Guarded([this, method] { (this->*method)(); }); });
}

void TMakeToolForm::Guarded(const std::function<void()>& action) {
  RunUserAction(dialogs_, this, action);
}

void TMakeToolForm::ConnectHandlers() {
  On(column_.RunButton, &QPushButton::clicked, &TMakeToolForm::RunButtonClick);
  On(column_.RunAllButton, &QPushButton::clicked, &TMakeToolForm::RunAllButtonClick);
  On(column_.CommandList, &QListWidget::currentRowChanged,
     &TMakeToolForm::CommandListSelectionChanged);
  On(column_.CommandList, &QListWidget::itemDoubleClicked, &TMakeToolForm::RunButtonClick);
  On(column_.MoveUpButton, &QPushButton::clicked, &TMakeToolForm::MoveUpButtonClick);
  On(column_.MoveDownButton, &QPushButton::clicked, &TMakeToolForm::MoveDownButtonClick);
  connect(column_.CommandList, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    command_menu_.CommandPopup->popup(column_.CommandList->viewport()->mapToGlobal(at));
  });
  On(command_menu_.RunCommand, &QAction::triggered, &TMakeToolForm::RunButtonClick);
  On(command_menu_.RunAllCommands, &QAction::triggered, &TMakeToolForm::RunAllButtonClick);
  On(command_menu_.MoveUp, &QAction::triggered, &TMakeToolForm::MoveUpButtonClick);
  On(command_menu_.MoveDown, &QAction::triggered, &TMakeToolForm::MoveDownButtonClick);
  On(command_menu_.AddCommand, &QAction::triggered, &TMakeToolForm::NewCmdButtonClick);
  On(command_menu_.DeleteCommand, &QAction::triggered, &TMakeToolForm::DeleteCmdButtonClick);
  On(command_menu_.DuplicateCommand, &QAction::triggered, &TMakeToolForm::DuplicateCommandClick);

  On(top_.ProjectList, &QComboBox::activated, &TMakeToolForm::ProjectListClick);
  On(top_.ProjectList, &QComboBox::editTextChanged, &TMakeToolForm::ProjectListChange);
  On(top_.NewProjectButton, &QPushButton::clicked, &TMakeToolForm::NewProjectButtonClick);
  On(top_.DuplicateProjectButton, &QPushButton::clicked,
     &TMakeToolForm::DuplicateProjectButtonClick);
  On(top_.DeleteProjectButton, &QPushButton::clicked, &TMakeToolForm::DeleteProjectButtonClick);

  ConnectLogHandlers();

  On(command_.CommandTitleEdit, &QLineEdit::textChanged, &TMakeToolForm::CommandTitleEditChange);
  On(command_.CommandLineEdit, &QLineEdit::textChanged, &TMakeToolForm::CommandLineEditChange);
  On(command_.StartDirEdit, &QLineEdit::textChanged, &TMakeToolForm::StartDirEditChange);
  On(command_.FilterComboBox, &QComboBox::editTextChanged, &TMakeToolForm::FilterComboBoxChange);
  On(command_.UseCommandCheckBox, &QCheckBox::toggled, &TMakeToolForm::UseCommandCheckBoxClick);
  On(command_.IgnoreRetCodeCheckBox, &QCheckBox::toggled,
     &TMakeToolForm::IgnoreRetCodeCheckBoxClick);
  On(command_.NewCmdButton, &QPushButton::clicked, &TMakeToolForm::NewCmdButtonClick);
  On(command_.DeleteCmdButton, &QPushButton::clicked, &TMakeToolForm::DeleteCmdButtonClick);
  On(command_.SetStartDirButton, &QPushButton::clicked, &TMakeToolForm::SetStartDirButtonClick);

  On(paths_.SourcePathEdit, &QLineEdit::textChanged, &TMakeToolForm::SourcePathEditChange);
  On(paths_.AddPathButton, &QPushButton::clicked, &TMakeToolForm::AddPathButtonClick);
  On(paths_.DeletePathButton, &QPushButton::clicked, &TMakeToolForm::DeletePathButtonClick);
  On(paths_.SourcePathList, &QListWidget::currentRowChanged, &TMakeToolForm::SourcePathListClick);

  On(options_.SetProjectDirButton, &QPushButton::clicked, &TMakeToolForm::SetProjectDirButtonClick);
  for (QPushButton* button : {options_.WebSiteButton, options_.Support}) {
    connect(button, &QPushButton::clicked, this,
            [this, button] { Guarded([this, button] { WebSiteButtonClick(button); }); });
  }
}

void TMakeToolForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (started_) return;
  started_ = true;
  Guarded([this] {
    RestoreSettings();
    StartUp();
  });
}

void TMakeToolForm::StartUp() {
  SettledProjectDir settled = SettleProjectDir(FromQt(options_.ProjectDirEdit->text()),
                                               folders_.documents_dir, folders_.exe_dir);
  project_.ProjectDir = settled.project_dir;
  if (settled.first_page == FirstPage::kOptions) {
    options_.ProjectDirEdit->setText(ToQt(settled.project_dir));
    pages_->setCurrentWidget(options_.OptionsTab);
  } else {
    pages_->setCurrentWidget(output_.ViewOutputTab);
  }
  ScanProjects();
  FillFilterChoice();
  options_.Version->setText(QStringLiteral(VANTREL_VERSION));
}

void TMakeToolForm::FillFilterChoice() {
  std::vector<std::string> names;
  ListFiles(project_.ProjectDir + "*.flt", names);
  QComboBox* box = command_.FilterComboBox;
  // Listing the choices changes no command: the shown filter name stays and nothing is written.
  const QSignalBlocker quiet(box);
  const QString shown = box->currentText();
  box->clear();
  for (const std::string& name : names) box->addItem(ToQt(name));
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

void TMakeToolForm::closeEvent(QCloseEvent* event) {
  if (runner_->Busy()) {
    // The run finishes first; its children's output is no longer logged, and the window closes
    // when the run returns (AfterRun).
    shutting_down_ = true;
    event->ignore();
    return;
  }
  Guarded([this] { StoreSettings(); });
  QMainWindow::closeEvent(event);
}

bool TMakeToolForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  bool handled = false;
  Guarded([&] { handled = HandleWindowKey(watched, key); });
  return handled;
}

bool TMakeToolForm::HandleWindowKey(QObject* watched, int key) {
  if (key == Qt::Key_F8 || key == Qt::Key_F9) {
    // The command list's own menu shortcuts take these first when it has the focus; either way
    // one run is asked for.
    key == Qt::Key_F8 ? RunButtonClick() : RunAllButtonClick();
    return true;
  }
  if (watched == top_.ProjectList) return ProjectListKeyDown(key);
  if (watched == paths_.SourcePathEdit && SourcePathEditKeyDown(key)) return true;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && default_button_) {
    // The window's default button takes Enter that no control wanted for itself.
    if (default_button_->isEnabled()) default_button_->click();
    return true;
  }
  return false;
}

void TMakeToolForm::SetCaption(const std::string& caption) {
  // The task bar shows the window's title, so both follow the loaded project.
  setWindowTitle(ToQt(caption));
}

}  // namespace vantrel
