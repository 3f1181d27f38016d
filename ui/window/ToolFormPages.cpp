// The "Edit Command", "Project Options" and "Options" pages of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "editor/EditorCommand.h"
#include "platform/qt/Desktop.h"
#include "ui/widgets/WidgetMaking.h"
#include "ui/window/ToolFormWidgets.h"

namespace vantrel {
namespace {

// Adds the page `*tab` and returns the widget its controls are laid out in: inside a scroll
// area, so that a small screen (or a large scale factor) scrolls the page instead of pushing the
// window's status bar off the screen.
QWidget* MakePage(QTabWidget* pages, const char* name, const QString& caption, QWidget** tab) {
  *tab = Named(new QWidget(pages), name);
  // Two widgets leave this function: the tab itself goes out through `tab`, for comparing with the
  // current page, and the return value is the widget inside the scroll area, which still needs a
  // layout from the caller.
  pages->addTab(*tab, caption);
  auto* layout = new QVBoxLayout(*tab);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(*tab);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the contents grow with the viewport and scroll only once it is smaller than their minimum
  // size. Without it they would keep their own size, and the stretches the builders add would have
  // no spare room to share out.
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  auto* contents = new QWidget(scroll);
  // The scroll area takes ownership of the contents, so they go when the tab goes.
  scroll->setWidget(contents);
  return contents;
}

// A group box whose contents are laid out in a row.
QHBoxLayout* RowGroup(QWidget* parent, QBoxLayout* into, const QString& caption) {
  // `parent` is only the first parent: adding the group to `into` moves it under the widget that
  // layout belongs to. This is how a group made with the page as parent ends up inside the
  // "Options" box.
  auto* group = new QGroupBox(caption, parent);
  into->addWidget(group);
  return new QHBoxLayout(group);
}

// `checked` is the designed default. It stays in force when the settings hold no value for the
// box, because restoring touches only the properties that were stored.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, bool checked) {
  QCheckBox* box = Named(new QCheckBox(caption, parent), name, hint);
  // This happens before the caller has the pointer, so a slot connected later gets no toggled
  // signal for the starting state and has to read isChecked() if it depends on it.
  box->setChecked(checked);
  return box;
}

}  // namespace

// Creates the controls, places them and hands back plain pointers to them. Qt's parent tree under
// `pages` owns the widgets, so the returned struct must not be used after the tab widget is gone,
// and copying it copies no widget. No signals are connected here.
CommandPage BuildCommandPage(QTabWidget* pages) {
  CommandPage page;
  // Here `tab` is the scrolled contents, while page.ConfigTab receives the real tab page. Controls
  // belong in the former; switching pages needs the latter.
  QWidget* tab = MakePage(pages, "ConfigTab", QStringLiteral("Edit Command"), &page.ConfigTab);
  auto* layout = new QVBoxLayout(tab);

  QHBoxLayout* title = RowGroup(tab, layout, QStringLiteral("Command Title"));
  page.CommandTitleEdit = Named(new QLineEdit(tab), "CommandTitleEdit",
                                QStringLiteral("User friendly name for command"));
  page.DeleteCmdButton = MakeButton(tab, "DeleteCmdButton", QStringLiteral("Delete"));
  page.NewCmdButton = MakeButton(tab, "NewCmdButton", QStringLiteral("New"));
  // The stretch of 1 gives the title field the spare width, while the two buttons keep their
  // natural size.
  title->addWidget(page.CommandTitleEdit, 1);
  title->addWidget(page.DeleteCmdButton);
  title->addWidget(page.NewCmdButton);

  auto* line_group = new QGroupBox(QStringLiteral("Command Line/Parameters"), tab);
  layout->addWidget(line_group);
  // A grid instead of RowGroup, since the check boxes and the Env.Var button need a second row
  // below the command line.
  auto* line = new QGridLayout(line_group);
  page.CommandLineEdit =
      Named(new QLineEdit(tab), "CommandLineEdit",
            QStringLiteral("Command line to run here. Multiple commands are separated by a ';' "
                           "(Shift+Enter or \"...\" edits them one a line)"));
  page.SetCommandLineButton =
      MakeBrowseButton(tab, "SetCommandLineButton",
                       QStringLiteral("Edit the command line one command a line (Shift+Enter)"));
  page.UseCommandCheckBox =
      MakeCheckBox(tab, "UseCommandCheckBox", QStringLiteral("Use Command Interpreter"),
                   QStringLiteral("Use ComSpec application to run command"), true);
  page.IgnoreRetCodeCheckBox =
      MakeCheckBox(tab, "IgnoreRetCodeCheckBox", QStringLiteral("Ignore return code"),
                   QStringLiteral("Continue with following commands if a command fails"), false);
  page.InsertEnvVarButton =
      MakeButton(tab, "InsertEnvVarButton", QStringLiteral("Env.Var"),
                 QStringLiteral("Insert an environment var into command line"));
  // The grid has five columns: in row 0 the field covers columns 0 to 3 and the browse button sits
  // in 4; in row 1 the check boxes take column 0 and Env.Var covers 3 and 4, ending flush with the
  // browse button.
  line->addWidget(page.CommandLineEdit, 0, 0, 1, 4);
  line->addWidget(page.SetCommandLineButton, 0, 4);
  // Made without a parent; addLayout below hands it to the grid, which then owns it.
  auto* flags = new QVBoxLayout;
  flags->addWidget(page.UseCommandCheckBox);
  flags->addWidget(page.IgnoreRetCodeCheckBox);
  line->addLayout(flags, 1, 0);
  // Column 1 is empty in row 1, so giving it the spare width keeps the check boxes at the left and
  // pushes Env.Var to the right.
  line->setColumnStretch(1, 1);
  line->addWidget(page.InsertEnvVarButton, 1, 3, 1, 2, Qt::AlignTop);

  QHBoxLayout* start = RowGroup(tab, layout, QStringLiteral("Start Directory"));
  page.StartDirEdit =
      Named(new QLineEdit(tab), "StartDirEdit",
            QStringLiteral("Command starts running with this as current directory"));
  page.SetStartDirButton = MakeBrowseButton(tab, "SetStartDirButton");
  start->addWidget(page.StartDirEdit, 1);
  start->addWidget(page.SetStartDirButton);

  QHBoxLayout* environment = RowGroup(tab, layout, QStringLiteral("Environment"));
  page.EnvironmentEdit = Named(
      new QLineEdit(tab), "EnvironmentEdit",
      QStringLiteral("Variables this command runs with: NAME=value pairs separated by ';' (a ';' "
                     "in a value is written ';;'); %VAR% in a value is expanded as in the "
                     "command line"));
  // A placeholder is shown only while the field is empty and is not part of its text, so text()
  // still returns an empty string.
  page.EnvironmentEdit->setPlaceholderText(QStringLiteral("NAME=value; OTHER=value"));
  environment->addWidget(page.EnvironmentEdit, 1);

  QHBoxLayout* filter = RowGroup(tab, layout, QStringLiteral("Output Filter"));
  page.FilterComboBox = Named(new QComboBox(tab), "FilterComboBox",
                              QStringLiteral("Output from command may be filtered by specified "
                                             "filter to remove lines or column ranges"));
  page.FilterComboBox->setEditable(true);
  // Must follow setEditable(true), which creates the line edit together with a default completer.
  // Left in place, that completer could extend a half-typed filter name to one already in the
  // list.
  page.FilterComboBox->setCompleter(nullptr);
  // Pressing Enter on a typed name uses it as text only and adds no entry to the list.
  page.FilterComboBox->setInsertPolicy(QComboBox::NoInsert);
  page.EditFilterButton = MakeBrowseButton(tab, "EditFilterButton", QStringLiteral("Edit Filters"));
  filter->addWidget(page.FilterComboBox, 1);
  filter->addWidget(page.EditFilterButton);

  // Takes up the spare height, so the groups stay together at the top.
  layout->addStretch(1);
  // Tab follows the fields from top to bottom; New and Delete come last, so that Tab out of the
  // title never lands on Delete, where the next blank typed would press it.
  const std::vector<QWidget*> tab_order = {
      page.CommandTitleEdit,   page.CommandLineEdit,       page.SetCommandLineButton,
      page.UseCommandCheckBox, page.IgnoreRetCodeCheckBox, page.InsertEnvVarButton,
      page.StartDirEdit,       page.SetStartDirButton,     page.EnvironmentEdit,
      page.FilterComboBox,     page.EditFilterButton,      page.NewCmdButton,
      page.DeleteCmdButton};
  // Each call puts the second widget straight after the first, so the pairs must be linked from
  // front to back: the 13 widgets here make 12 calls, starting with title to command line and
  // ending with New to Delete.
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  return page;
}

// The controls are made as children of the group box from the start and in the order they are
// shown, which is also the order Tab visits them, so no explicit tab order is set.
SourcePathPage BuildSourcePathPage(QTabWidget* pages) {
  SourcePathPage page;
  QWidget* contents =
      MakePage(pages, "ProjectOptions", QStringLiteral("Project Options"), &page.ProjectOptions);
  auto* layout = new QVBoxLayout(contents);
  page.SourcePathGroup =
      Named(new QGroupBox(QStringLiteral("Source File Paths"), contents), "SourcePathGroup");
  layout->addWidget(page.SourcePathGroup);
  QWidget* group = page.SourcePathGroup;
  auto* grid = new QGridLayout(group);
  auto* help = Named(
      new QLabel(QStringLiteral(
                     "Folders where a file named in the output is looked for when the command's "
                     "start folder does not hold it: a double click on an error line opens the "
                     "first match in the editor. Type a folder or browse, then Add."),
                 group),
      "SourcePathHelp");
  // Without wrapping, the help text would be one very long line and its width would force the page
  // to scroll sideways.
  help->setWordWrap(true);
  page.SourcePathEdit = Named(new QLineEdit(group), "SourcePathEdit",
                              QStringLiteral("A folder that holds source files"));
  page.BrowsePathButton =
      MakeBrowseButton(group, "BrowsePathButton", QStringLiteral("Choose a folder to add"));
  page.AddPathButton = MakeButton(group, "AddPathButton", QStringLiteral("Add"));
  page.DeletePathButton = MakeButton(group, "DeletePathButton", QStringLiteral("Delete"));
  page.SourcePathList = Named(new QListWidget(group), "SourcePathList");
  page.SourcePathList->setSelectionMode(QAbstractItemView::SingleSelection);
  // The field and the list are both empty at this point, so there is nothing to add or delete yet.
  // Whoever fills them has to enable the buttons.
  page.AddPathButton->setEnabled(false);
  page.DeletePathButton->setEnabled(false);
  // Help and list span all four columns; row 1 between them holds the field and its three buttons.
  // No column stretch is needed, as a line edit expands by itself and so widens column 0.
  grid->addWidget(help, 0, 0, 1, 4);
  grid->addWidget(page.SourcePathEdit, 1, 0);
  grid->addWidget(page.BrowsePathButton, 1, 1);
  grid->addWidget(page.AddPathButton, 1, 2);
  grid->addWidget(page.DeletePathButton, 1, 3);
  // No stretch follows, unlike on the other two pages: the list itself should grow into the spare
  // height.
  grid->addWidget(page.SourcePathList, 2, 0, 1, 4);
  return page;
}

// Builds two nested levels: `layout` holds the "Options" and "About" groups, and `inner` holds the
// check boxes and the three row groups inside "Options". The values set here are defaults that
// RestoreSettings may replace.
OptionsPage BuildOptionsPage(QTabWidget* pages) {
  OptionsPage page;
  QWidget* tab = MakePage(pages, "OptionsTab", QStringLiteral("Options"), &page.OptionsTab);
  auto* layout = new QVBoxLayout(tab);

  auto* options = new QGroupBox(QStringLiteral("Options"), tab);
  layout->addWidget(options);
  auto* inner = new QVBoxLayout(options);
  // CurrentRunOptions reads this box and the next two afresh for each Run, Run All or Run Again,
  // so a change made during a run counts from the following one.
  page.ClearLogOnRunning = MakeCheckBox(
      tab, "ClearLogOnRunning", QStringLiteral("Clear log on Running Command"),
      QStringLiteral("The View Output log is cleared when 'Run' or 'Run All' is pressed"), true);
  page.ShowCmdLineCheckBox = MakeCheckBox(
      tab, "ShowCmdLineCheckBox", QStringLiteral("Show Command Line When Running"),
      QStringLiteral("Show the command line used when 'Run' or 'Run All' pressed - Useful for "
                     "debugging commands"),
      false);
  page.DontRunCheckBox = MakeCheckBox(
      tab, "DontRunCheckBox", QStringLiteral("Don't run command"),
      QStringLiteral("Don't run the command when 'Run' or 'Run All' pressed - Useful for "
                     "debugging commands"),
      false);
  page.AskColourCheckBox = MakeCheckBox(
      tab, "AskColourCheckBox", QStringLiteral("Ask commands for colour output"),
      QStringLiteral("Commands are started with CLICOLOR_FORCE=1 and FORCE_COLOR=1, so that "
                     "tools which colour only a terminal's output colour the log too"),
      false);
  inner->addWidget(page.ClearLogOnRunning);
  inner->addWidget(page.ShowCmdLineCheckBox);
  inner->addWidget(page.DontRunCheckBox);
  // Starts checked, and setChecked signals only a change: restoring a stored true emits no
  // toggled, while restoring a stored false does.
  page.NotifyCheckBox = MakeCheckBox(
      tab, "NotifyCheckBox", QStringLiteral("Notify when a long run ends in the background"),
      QStringLiteral("A run of more than 10 seconds that ends while the window is not the active "
                     "one says how it ended in a desktop notification"),
      true);
  inner->addWidget(page.AskColourCheckBox);
  inner->addWidget(page.NotifyCheckBox);

  // Passing `inner` rather than `layout` is what nests this group, and the two after it, in the
  // "Options" box.
  QHBoxLayout* output = RowGroup(tab, inner, QStringLiteral("Output Window"));
  page.OutputFontButton = MakeButton(tab, "OutputFontButton", QStringLiteral("Font..."));
  output->addWidget(page.OutputFontButton);
  output->addStretch(1);

  QHBoxLayout* folder = RowGroup(tab, inner, QStringLiteral("Project File Directory"));
  page.ProjectDirEdit = Named(new QLineEdit(tab), "ProjectDirEdit",
                              QStringLiteral("Project Files are stored in this directory"));
  page.SetProjectDirButton = MakeBrowseButton(tab, "SetProjectDirButton",
                                              QStringLiteral("Select a new project directory"));
  folder->addWidget(page.ProjectDirEdit, 1);
  folder->addWidget(page.SetProjectDirButton);

  QHBoxLayout* editor =
      RowGroup(tab, inner, QStringLiteral("Editor to run when double clicking error line"));
  page.EditorCombo = Named(new QComboBox(tab), "EditorCombo");
  page.EditorCombo->setEditable(true);
  // Typed text never becomes an entry, which is why the settings keep the entries and the text
  // under separate keys.
  page.EditorCombo->setInsertPolicy(QComboBox::NoInsert);
  // The editor commands offered until the user's own list is stored, those installed here first.
  for (const std::string& entry : OfferedEditorCommands(platform::IsInstalledProgram)) {
    page.EditorCombo->addItem(QString::fromStdString(entry));
  }
  // The first item added to an empty combo box becomes current and fills the edit field. Clearing
  // the text here keeps the first offered editor from looking like the user's choice; the current
  // index stays where it was. Restoring has the same effect to deal with, so it sets the text
  // after the entries.
  page.EditorCombo->setEditText(QString());
  page.SetEditorPathButton = MakeBrowseButton(
      tab, "SetEditorPathButton",
      QStringLiteral("Select Path to Editor (%FILE% replaced by FileName and %LINE% replaced by "
                     "error line)"));
  editor->addWidget(page.EditorCombo, 1);
  editor->addWidget(page.SetEditorPathButton);

  QHBoxLayout* about = RowGroup(tab, layout, QStringLiteral("About"));
  // Shown until the text is set through page.Version; the caption label beside it never changes,
  // so no pointer to it is kept.
  page.Version = Named(new QLabel(QStringLiteral("<Unknown>"), tab), "Version");
  page.AboutButton = MakeButton(tab, "AboutButton", QStringLiteral("About &Vantrel..."),
                                QStringLiteral("Version, licences and the libraries used"));
  about->addWidget(new QLabel(QStringLiteral("Version"), tab));
  about->addWidget(page.Version);
  about->addStretch(1);
  about->addWidget(page.AboutButton);

  layout->addStretch(1);
  return page;
}

}  // namespace vantrel
