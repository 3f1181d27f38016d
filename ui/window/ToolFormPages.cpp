// The "Edit Command", "Project Options" and "Options" pages of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

#include "editor/EditorCommand.h"
#include "ui/widgets/WidgetMaking.h"
#include "ui/window/ToolFormWidgets.h"

namespace vantrel {
namespace {

// The product's web site and support addresses; each is its button's hint, and the button opens
// what its hint says.
const QString kWebSiteAddress = QStringLiteral("https://www.drumlin.example/vantrel/");
const QString kSupportAddress = QStringLiteral("mailto:support@drumlin.example");

QWidget* MakePage(QTabWidget* pages, const char* name, const QString& caption) {
  QWidget* page = Named(new QWidget(pages), name);
  pages->addTab(page, caption);
  return page;
}

// A group box whose contents are laid out in a row.
QHBoxLayout* RowGroup(QWidget* parent, QBoxLayout* into, const QString& caption) {
  auto* group = new QGroupBox(caption, parent);
  into->addWidget(group);
  return new QHBoxLayout(group);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, bool checked) {
  QCheckBox* box = Named(new QCheckBox(caption, parent), name, hint);
  box->setChecked(checked);
  return box;
}

}  // namespace

CommandPage BuildCommandPage(QTabWidget* pages) {
  CommandPage page;
  page.ConfigTab = MakePage(pages, "ConfigTab", QStringLiteral("Edit Command"));
  QWidget* tab = page.ConfigTab;
  auto* layout = new QVBoxLayout(tab);

  QHBoxLayout* title = RowGroup(tab, layout, QStringLiteral("Command Title"));
  page.CommandTitleEdit = Named(new QLineEdit(tab), "CommandTitleEdit",
                                QStringLiteral("User friendly name for command"));
  page.DeleteCmdButton = MakeButton(tab, "DeleteCmdButton", QStringLiteral("Delete"));
  page.NewCmdButton = MakeButton(tab, "NewCmdButton", QStringLiteral("New"));
  title->addWidget(page.CommandTitleEdit, 1);
  title->addWidget(page.DeleteCmdButton);
  title->addWidget(page.NewCmdButton);

  auto* line_group = new QGroupBox(QStringLiteral("Command Line/Parameters"), tab);
  layout->addWidget(line_group);
  auto* line = new QGridLayout(line_group);
  page.CommandLineEdit =
      Named(new QLineEdit(tab), "CommandLineEdit",
            QStringLiteral("Command line to run here. Multiple commands are separated by a ';'"));
  page.SetCommandLineButton = MakeBrowseButton(tab, "SetCommandLineButton");
  page.UseCommandCheckBox =
      MakeCheckBox(tab, "UseCommandCheckBox", QStringLiteral("Use Command Interpreter"),
                   QStringLiteral("Use ComSpec application to run command"), true);
  page.IgnoreRetCodeCheckBox =
      MakeCheckBox(tab, "IgnoreRetCodeCheckBox", QStringLiteral("Ignore return code"),
                   QStringLiteral("Continue with following commands if a command fails"), false);
  page.InsertCmdOptionsButton = MakeButton(tab, "InsertCmdOptionsButton", QStringLiteral("Options"),
                                           QStringLiteral("Insert option flags into command line"));
  page.InsertEnvVarButton =
      MakeButton(tab, "InsertEnvVarButton", QStringLiteral("Env.Var"),
                 QStringLiteral("Insert an environment var into command line"));
  line->addWidget(page.CommandLineEdit, 0, 0, 1, 4);
  line->addWidget(page.SetCommandLineButton, 0, 4);
  auto* flags = new QVBoxLayout;
  flags->addWidget(page.UseCommandCheckBox);
  flags->addWidget(page.IgnoreRetCodeCheckBox);
  line->addLayout(flags, 1, 0);
  line->setColumnStretch(1, 1);
  line->addWidget(page.InsertCmdOptionsButton, 1, 2, Qt::AlignTop);
  line->addWidget(page.InsertEnvVarButton, 1, 3, 1, 2, Qt::AlignTop);
  // "Options" has no function in this design and is never enabled; "..." has none either.
  page.InsertCmdOptionsButton->setEnabled(false);
  page.SetCommandLineButton->setEnabled(false);

  QHBoxLayout* start = RowGroup(tab, layout, QStringLiteral("Start Directory"));
  page.StartDirEdit =
      Named(new QLineEdit(tab), "StartDirEdit",
            QStringLiteral("Command starts running with this as current directory"));
  page.SetStartDirButton = MakeBrowseButton(tab, "SetStartDirButton");
  start->addWidget(page.StartDirEdit, 1);
  start->addWidget(page.SetStartDirButton);

  QHBoxLayout* filter = RowGroup(tab, layout, QStringLiteral("Output Filter"));
  page.FilterComboBox = Named(new QComboBox(tab), "FilterComboBox",
                              QStringLiteral("Output from command may be filtered by specified "
                                             "filter to remove lines or column ranges"));
  page.FilterComboBox->setEditable(true);
  page.FilterComboBox->setCompleter(nullptr);
  page.FilterComboBox->setInsertPolicy(QComboBox::NoInsert);
  page.EditFilterButton = MakeBrowseButton(tab, "EditFilterButton", QStringLiteral("Edit Filters"));
  filter->addWidget(page.FilterComboBox, 1);
  filter->addWidget(page.EditFilterButton);

  layout->addStretch(1);
  // Tab follows the fields from top to bottom; New and Delete come last, so that Tab out of the
  // title never lands on Delete, where the next blank typed would press it.
  const std::vector<QWidget*> tab_order = {
      page.CommandTitleEdit,   page.CommandLineEdit,       page.SetCommandLineButton,
      page.UseCommandCheckBox, page.IgnoreRetCodeCheckBox, page.InsertCmdOptionsButton,
      page.InsertEnvVarButton, page.StartDirEdit,          page.SetStartDirButton,
      page.FilterComboBox,     page.EditFilterButton,      page.NewCmdButton,
      page.DeleteCmdButton};
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  return page;
}

SourcePathPage BuildSourcePathPage(QTabWidget* pages) {
  SourcePathPage page;
  page.ProjectOptions = MakePage(pages, "ProjectOptions", QStringLiteral("Project Options"));
  auto* layout = new QVBoxLayout(page.ProjectOptions);
  page.SourcePathGroup = Named(
      new QGroupBox(QStringLiteral("Source File Paths"), page.ProjectOptions), "SourcePathGroup");
  layout->addWidget(page.SourcePathGroup);
  QWidget* group = page.SourcePathGroup;
  auto* grid = new QGridLayout(group);
  page.SourcePathEdit = Named(new QLineEdit(group), "SourcePathEdit");
  page.AddPathButton = MakeButton(group, "AddPathButton", QStringLiteral("Add"));
  page.DeletePathButton = MakeButton(group, "DeletePathButton", QStringLiteral("Delete"));
  page.SourcePathList = Named(new QListWidget(group), "SourcePathList");
  page.SourcePathList->setSelectionMode(QAbstractItemView::SingleSelection);
  page.AddPathButton->setEnabled(false);
  page.DeletePathButton->setEnabled(false);
  grid->addWidget(page.SourcePathEdit, 0, 0);
  grid->addWidget(page.AddPathButton, 0, 1);
  grid->addWidget(page.DeletePathButton, 0, 2);
  grid->addWidget(page.SourcePathList, 1, 0, 1, 3);
  return page;
}

OptionsPage BuildOptionsPage(QTabWidget* pages) {
  OptionsPage page;
  page.OptionsTab = MakePage(pages, "OptionsTab", QStringLiteral("Options"));
  QWidget* tab = page.OptionsTab;
  auto* layout = new QVBoxLayout(tab);

  auto* options = new QGroupBox(QStringLiteral("Options"), tab);
  layout->addWidget(options);
  auto* inner = new QVBoxLayout(options);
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
  inner->addWidget(page.AskColourCheckBox);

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
  page.EditorCombo->setInsertPolicy(QComboBox::NoInsert);
  // The editor commands offered until the user's own list is stored.
  for (const std::string& entry : DefaultEditorCommands()) {
    page.EditorCombo->addItem(QString::fromStdString(entry));
  }
  page.EditorCombo->setEditText(QString());
  page.SetEditorPathButton = MakeBrowseButton(
      tab, "SetEditorPathButton",
      QStringLiteral("Select Path to Editor (%FILE% replaced by FileName and %LINE% replaced by "
                     "error line)"));
  editor->addWidget(page.EditorCombo, 1);
  editor->addWidget(page.SetEditorPathButton);

  QHBoxLayout* updates = RowGroup(tab, layout, QStringLiteral("Software Updates"));
  page.CheckUpdatesButton = MakeButton(tab, "CheckUpdatesButton", QStringLiteral("Check Now"),
                                       QStringLiteral("Check for updates on Web Site"));
  page.CheckUpdatesButton->setEnabled(false);
  page.WebSiteButton =
      MakeButton(tab, "WebSiteButton", QStringLiteral("Web Site"), kWebSiteAddress);
  page.Support = MakeButton(tab, "Support", QStringLiteral("Support"), kSupportAddress);
  page.Version = Named(new QLabel(QStringLiteral("<Unknown>"), tab), "Version");
  updates->addWidget(page.CheckUpdatesButton);
  updates->addWidget(page.WebSiteButton);
  updates->addWidget(page.Support);
  updates->addStretch(1);
  updates->addWidget(new QLabel(QStringLiteral("Version"), tab));
  updates->addWidget(page.Version);

  layout->addStretch(1);
  return page;
}

}  // namespace vantrel
