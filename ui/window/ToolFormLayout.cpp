// The command column, its menu, the top bar and the output page of the main window.
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/log/LogView.h"
#include "ui/widgets/WidgetMaking.h"
#include "ui/window/ToolFormWidgets.h"

namespace vantrel {
namespace {

// Height of the button bars above and below the command list and of the top bar.
constexpr int kBarHeight = 41;
// The command column is never narrower than this.
constexpr int kMinColumnWidth = 183;
// The top bar is never narrower than this, however many buttons it holds.
constexpr int kMinTopBarWidth = 200;
// The band above the log after a failed run: a red that shows on light and dark grounds.
constexpr int kFailureBandHeight = 4;
const QColor kFailureRed(0xd3, 0x2f, 0x2f);

// The bar comes with an empty horizontal layout, which callers fetch through layout() to add their
// controls in order from the left.
QWidget* MakeBar(QWidget* parent, const char* name) {
  QWidget* bar = Named(new QWidget(parent), name);
  bar->setFixedHeight(kBarHeight);
  auto* layout = new QHBoxLayout(bar);
  // Of the 41 pixels of height, the margins above and below take 12 and leave 29 for the controls.
  layout->setContentsMargins(6, 6, 6, 6);
  return bar;
}

// The action is added to both the owner and the menu: the menu shows it, while the owner makes its
// shortcut work with the menu closed. The owner is also its parent and so deletes it.
QAction* MakeAction(QWidget* owner, QMenu* menu, const QString& caption, QKeySequence shortcut) {
  auto* action = new QAction(caption, owner);
  action->setShortcut(shortcut);
  // Limits the shortcut to the owner and its children having the focus. The command list and the
  // log both use Delete, for different actions; with a window-wide context the two would clash and
  // neither would fire.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  owner->addAction(action);
  menu->addAction(action);
  return action;
}

}  // namespace

CommandColumn BuildCommandColumn(QWidget* parent) {
  CommandColumn column;
  column.LhPanel = Named(new QWidget(parent), "LhPanel");
  // The window's splitter does not let its panes collapse, so this is the narrowest the user can
  // drag the column. The designed width of 185 is two pixels above it.
  column.LhPanel->setMinimumWidth(kMinColumnWidth);
  auto* layout = new QVBoxLayout(column.LhPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QWidget* run_bar = MakeBar(column.LhPanel, "CmdRunPanel");
  // Alt+letter presses each button, as the underlined letter shows.
  column.RunButton = MakeButton(run_bar, "RunButton", QStringLiteral("&Run"));
  column.RunAllButton = MakeButton(run_bar, "RunAllButton", QStringLiteral("Run &All"));
  column.StopButton = MakeButton(run_bar, "StopButton", QStringLiteral("S&top"));
  column.StopButton->setToolTip(QStringLiteral("Stop the running command (Ctrl+Break, Ctrl+F2)"));
  run_bar->layout()->addWidget(column.RunButton);
  run_bar->layout()->addWidget(column.RunAllButton);
  run_bar->layout()->addWidget(column.StopButton);

  column.CommandList = Named(new QListWidget(column.LhPanel), "CommandList");
  column.CommandList->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list opens no menu by itself; it only signals the request, and a connected handler has to
  // show CommandPopup.
  column.CommandList->setContextMenuPolicy(Qt::CustomContextMenu);

  QWidget* order_bar = MakeBar(column.LhPanel, "CmdOrderPanel");
  column.MoveUpButton = MakeButton(order_bar, "MoveUpButton", QStringLiteral("Move &Up"));
  // The underlined letters in this column are R, A, T, U and W. Keep them distinct: when two
  // buttons share a letter, Alt with it no longer presses either.
  column.MoveDownButton = MakeButton(order_bar, "MoveDownButton", QStringLiteral("Move Do&wn"));
  order_bar->layout()->addWidget(column.MoveUpButton);
  order_bar->layout()->addWidget(column.MoveDownButton);

  layout->addWidget(run_bar);
  // The stretch gives the list all the height that the two fixed bars leave.
  layout->addWidget(column.CommandList, 1);
  layout->addWidget(order_bar);

  // The column shows the command menu also while the list is disabled by a run, for its Stop.
  column.LhPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  for (QPushButton* button : {column.RunButton, column.RunAllButton, column.StopButton,
                              column.MoveUpButton, column.MoveDownButton}) {
    // All five start disabled, so whoever loads commands or starts a run has to enable the ones
    // that apply.
    button->setEnabled(false);
  }
  return column;
}

// The command list is passed in as the owner of every action, so the shortcuts here work only
// while it has the focus. F8, F9 and Ctrl+F2 work elsewhere in the window through its own key
// handling.
CommandMenu BuildCommandMenu(QWidget* command_list) {
  CommandMenu menu;
  menu.CommandPopup = Named(new QMenu(command_list), "CommandPopup");
  QMenu* popup = menu.CommandPopup;
  menu.RunCommand = MakeAction(command_list, popup, QStringLiteral("Run &Command"), Qt::Key_F8);
  menu.RunAllCommands =
      MakeAction(command_list, popup, QStringLiteral("Run &All Commands"), Qt::Key_F9);
  menu.StopCommand =
      MakeAction(command_list, popup, QStringLiteral("&Stop"), QKeySequence(Qt::CTRL | Qt::Key_F2));
  menu.StopCommand->setEnabled(false);
  // This only marks the entry as the default. The double click that runs a command is connected
  // separately by the window.
  popup->setDefaultAction(menu.RunCommand);
  popup->addSeparator();
  menu.MoveUp = MakeAction(command_list, popup, QStringLiteral("Move &Up"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
  menu.MoveDown = MakeAction(command_list, popup, QStringLiteral("Move &Down"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
  popup->addSeparator();
  // Ctrl+A adds a command only while the list has the focus; in the text fields it still selects
  // all.
  menu.AddCommand = MakeAction(command_list, popup, QStringLiteral("Add Command"),
                               QKeySequence(Qt::CTRL | Qt::Key_A));
  menu.DeleteCommand =
      MakeAction(command_list, popup, QStringLiteral("Delete Command"), Qt::Key_Delete);
  menu.DuplicateCommand = MakeAction(command_list, popup, QStringLiteral("Duplicate Command"),
                                     QKeySequence(Qt::CTRL | Qt::Key_D));
  // Disabled at first like the Move buttons of the column, so menu and buttons have to be enabled
  // together.
  menu.MoveUp->setEnabled(false);
  menu.MoveDown->setEnabled(false);
  return menu;
}

TopBar BuildTopBar(QWidget* parent) {
  TopBar bar;
  bar.TopPanel = MakeBar(parent, "TopPanel");
  // The cast holds because MakeBar gives each bar a QHBoxLayout. It is needed for the stretch
  // argument and addSpacing, which a plain QLayout lacks.
  auto* layout = static_cast<QHBoxLayout*>(bar.TopPanel->layout());
  layout->addWidget(new QLabel(QStringLiteral("Project"), bar.TopPanel));
  bar.ProjectList = Named(new QComboBox(bar.TopPanel), "ProjectList");
  // The box asks for room for six characters whatever the project names are, so a long name does
  // not widen the bar. The stretch below still gives it the spare width.
  bar.ProjectList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  bar.ProjectList->setMinimumContentsLength(6);
  bar.ProjectList->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(bar.ProjectList, 1);
  bar.DuplicateProjectButton =
      MakeButton(bar.TopPanel, "DuplicateProjectButton", QStringLiteral("Duplicate"));
  bar.DeleteProjectButton =
      MakeButton(bar.TopPanel, "DeleteProjectButton", QStringLiteral("Delete"));
  bar.RenameProjectButton =
      MakeButton(bar.TopPanel, "RenameProjectButton", QStringLiteral("Rename..."));
  bar.NewProjectButton = MakeButton(bar.TopPanel, "NewProjectButton", QStringLiteral("New"));
  layout->addWidget(bar.DuplicateProjectButton);
  layout->addWidget(bar.RenameProjectButton);
  layout->addWidget(bar.DeleteProjectButton);
  layout->addSpacing(12);
  layout->addWidget(bar.NewProjectButton);
  // On a narrow screen (or a large scale factor) the bar gives way and clips its right end
  // instead of making the window wider than the screen; the Project menu holds its buttons too.
  bar.TopPanel->setMinimumWidth(kMinTopBarWidth);
  return bar;
}

// Builds the log's tab from the top down: the failure band, then a splitter with the log as its
// first pane. The popup's actions belong to the log view, so their shortcuts need the focus there.
OutputPage BuildOutputPage(LogModel& model, QTabWidget* pages) {
  OutputPage page;
  page.ViewOutputTab = Named(new QWidget(pages), "ViewOutputTab");
  auto* layout = new QVBoxLayout(page.ViewOutputTab);
  layout->setContentsMargins(2, 2, 2, 2);
  page.FailureBand = Named(new QWidget(page.ViewOutputTab), "FailureBand",
                           QStringLiteral("The last run failed or was stopped"));
  page.FailureBand->setFixedHeight(kFailureBandHeight);
  // A plain child widget does not paint its own background, so without this the red set in the
  // palette would not show.
  page.FailureBand->setAutoFillBackground(true);
  QPalette band = page.FailureBand->palette();
  band.setColor(QPalette::Window, kFailureRed);
  page.FailureBand->setPalette(band);
  // While hidden, the band takes no height in the layout, and the log fills the page.
  page.FailureBand->hide();
  layout->addWidget(page.FailureBand);
  page.OutputSplitter = Named(new QSplitter(Qt::Vertical, page.ViewOutputTab), "OutputSplitter");
  page.OutputSplitter->setChildrenCollapsible(true);
  page.OutputListBox = Named(new LogView(model, page.OutputSplitter), "OutputListBox");
  page.OutputListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  page.OutputSplitter->addWidget(page.OutputListBox);
  // Exempts the log from the collapsing allowed above: a pane added under it can be dragged shut,
  // the log cannot. The index refers to an existing pane, so the log has to be added first.
  page.OutputSplitter->setCollapsible(0, false);
  layout->addWidget(page.OutputSplitter, 1);
  pages->addTab(page.ViewOutputTab, QStringLiteral("View Output"));

  QWidget* view = page.OutputListBox;
  page.OutputViewPopup = Named(new QMenu(view), "OutputViewPopup");
  QMenu* popup = page.OutputViewPopup;
  page.OutputFiltered = MakeAction(view, popup, QStringLiteral("Filtered"), QKeySequence());
  page.OutputFiltered->setObjectName(QStringLiteral("OutputFiltered"));
  page.OutputFiltered->setCheckable(true);
  // Set before the window creates its LogPage, so none of that class's handlers hears of it; the
  // starting state has to be read from the action.
  page.OutputFiltered->setChecked(true);
  // Makes a checkable entry that starts unchecked, unlike Filtered.
  const auto toggle = [&](const char* name, const QString& caption, QKeySequence shortcut) {
    QAction* action = MakeAction(view, popup, caption, shortcut);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    return action;
  };
  page.OutputErrorsOnly = toggle("OutputErrorsOnly", QStringLiteral("&Errors Only"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  page.OutputWrap =
      toggle("OutputWrap", QStringLiteral("&Wrap Lines"), QKeySequence(Qt::ALT | Qt::Key_Z));
  page.OutputTimes = toggle("OutputTimes", QStringLiteral("Show &Times"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
  popup->addSeparator();
  // Delete clears the whole log, not the selected line. The window's own Clear Log and Save Log
  // menu entries trigger this action and the next one.
  page.ClearLog = MakeAction(view, popup, QStringLiteral("&Clear Log"), Qt::Key_Delete);
  page.SaveLog = MakeAction(view, popup, QStringLiteral("&Save Log to file"), QKeySequence());
  popup->addSeparator();
  page.CopyLine = MakeAction(view, popup, QStringLiteral("Copy Line to Clipboard"),
                             QKeySequence(Qt::CTRL | Qt::Key_C));
  page.CopyAll = MakeAction(view, popup, QStringLiteral("Copy &All to Clipboard"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  popup->addSeparator();
  // With the focus in the log these two take F6 and Shift+F6; elsewhere the window's key handling
  // does the same step.
  page.NextError = MakeAction(view, popup, QStringLiteral("Next Error"), Qt::Key_F6);
  page.PreviousError = MakeAction(view, popup, QStringLiteral("Previous Error"),
                                  QKeySequence(Qt::SHIFT | Qt::Key_F6));
  return page;
}

}  // namespace vantrel
