#include "ui/window/CommandEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

#include "common/ScopedFlag.h"
#include "common/Text.h"
#include "output/LastRunLines.h"
#include "project/ListFiles.h"
#include "run/CommandPieces.h"
#include "ui/dialogs/CommandLinesForm.h"
#include "ui/dialogs/EnvVar.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/filter/FilterForm.h"
#include "ui/widgets/ContextMenuKey.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/StartShownField.h"

namespace vantrel {
namespace {

// The filter choice's entry for no filter.
const QString kNoFilter = QStringLiteral("(none)");

}  // namespace

CommandEditor::CommandEditor(CommandColumn column, CommandMenu menu, CommandPage page,
                             QTabWidget* pages, ProjectFile& project, const std::string& exe_dir,
                             UserActions actions)
    : column_(column),
      menu_(menu),
      page_(page),
      pages_(pages),
      project_(project),
      actions_(actions),
      filter_form_(new TFilterEditForm(actions.dialogs(), exe_dir, actions.owner())),
      env_form_(new TEnvForm(actions.owner())),
      lines_form_(new TCommandLinesForm(actions.owner())) {
  actions.Connect(column_.CommandList, &QListWidget::currentRowChanged,
                  [this] { CommandListSelectionChanged(); });
  QObject::connect(column_.CommandList, &QWidget::customContextMenuRequested, column_.CommandList,
                   [this](QPoint at) {
                     menu_.CommandPopup->popup(column_.CommandList->viewport()->mapToGlobal(at));
                   });
  // Shift+F10 opens the menu as the Menu key and a right click do, at the selected command.
  AddContextMenuKey(column_.CommandList);
  // A click on the command already selected reads it again: another program may have changed
  // the file, and the next keystroke would otherwise write the stale fields back.
  actions.Connect(column_.CommandList, &QListWidget::itemClicked, [this] { CommandListClick(); });
  // A disabled list passes a right click on to its column.
  QObject::connect(
      column_.LhPanel, &QWidget::customContextMenuRequested, column_.LhPanel,
      [this](QPoint at) { menu_.CommandPopup->popup(column_.LhPanel->mapToGlobal(at)); });
  const auto move_up = [this] { ChangeCommands([this] { project_.MoveCommand(-1); }); };
  const auto move_down = [this] { ChangeCommands([this] { project_.MoveCommand(+1); }); };
  const auto remove = [this] {
    if (ConfirmDeleteCommand()) ChangeCommands([this] { project_.DeleteCommand(); });
  };
  actions.Connect(column_.MoveUpButton, &QPushButton::clicked, move_up);
  actions.Connect(column_.MoveDownButton, &QPushButton::clicked, move_down);
  actions.Connect(menu_.MoveUp, &QAction::triggered, move_up);
  actions.Connect(menu_.MoveDown, &QAction::triggered, move_down);
  actions.Connect(menu_.AddCommand, &QAction::triggered, [this] { NewCmdButtonClick(); });
  actions.Connect(menu_.DeleteCommand, &QAction::triggered, remove);
  actions.Connect(menu_.DuplicateCommand, &QAction::triggered, [this] { DuplicateCommandClick(); });
  actions.Connect(page_.NewCmdButton, &QPushButton::clicked, [this] { NewCmdButtonClick(); });
  actions.Connect(page_.DeleteCmdButton, &QPushButton::clicked, remove);

  actions.Connect(page_.CommandTitleEdit, &QLineEdit::textChanged,
                  [this] { CommandTitleEditChange(); });
  actions.Connect(page_.CommandLineEdit, &QLineEdit::textChanged, [this] {
    FieldChange(
        [this] { project_.WriteCommandField("Command", FromQt(page_.CommandLineEdit->text())); });
  });
  actions.Connect(page_.StartDirEdit, &QLineEdit::textChanged, [this] {
    FieldChange(
        [this] { project_.WriteCommandField("StartDir", FromQt(page_.StartDirEdit->text())); });
  });
  actions.Connect(page_.EnvironmentEdit, &QLineEdit::textChanged, [this] {
    FieldChange([this] {
      project_.WriteCommandField("Environment", FromQt(page_.EnvironmentEdit->text()));
    });
  });
  actions.Connect(page_.FilterComboBox, &QComboBox::editTextChanged, [this] {
    FieldChange([this] { project_.WriteCommandField("Filter", TypedFilter()); });
  });
  // "(none)" is a choice, not a name: the field shows nothing (and its hint says "(none)").
  actions.Connect(page_.FilterComboBox, &QComboBox::activated, [this] {
    if (page_.FilterComboBox->currentIndex() == 0) page_.FilterComboBox->setEditText(QString());
  });
  page_.FilterComboBox->lineEdit()->setPlaceholderText(kNoFilter);
  actions.Connect(page_.UseCommandCheckBox, &QCheckBox::toggled, [this] {
    FieldChange(
        [this] { project_.WriteCommandFlag("UseCommand", page_.UseCommandCheckBox->isChecked()); });
  });
  actions.Connect(page_.IgnoreRetCodeCheckBox, &QCheckBox::toggled, [this] {
    FieldChange([this] {
      project_.WriteCommandFlag("IgnoreRetCode", page_.IgnoreRetCodeCheckBox->isChecked());
    });
  });
  actions.Connect(page_.SetStartDirButton, &QPushButton::clicked,
                  [this] { SetStartDirButtonClick(); });
  // Entering a field starts an editing burst: its first change takes the backup, its further
  // keystrokes only write through.
  QObject::connect(qApp, &QApplication::focusChanged, column_.CommandList,
                   [this](QWidget*, QWidget* now) {
                     if (IsCommandField(now)) project_.BeginFieldEditing();
                   });

  for (QLineEdit* field :
       {page_.CommandTitleEdit, page_.CommandLineEdit, page_.StartDirEdit, page_.EnvironmentEdit}) {
    start_shown_.push_back(new StartShownField(field));
  }

  // A click on "Env.Var" leaves the focus in the command line, which would otherwise lose its
  // selection, the text that the inserted name is to replace.
  page_.InsertEnvVarButton->setFocusPolicy(Qt::TabFocus);
  actions.Connect(page_.EditFilterButton, &QPushButton::clicked,
                  [this] { EditFilterButtonClick(); });
  actions.Connect(page_.InsertEnvVarButton, &QPushButton::clicked,
                  [this] { InsertEnvVarButtonClick(); });
  actions.Connect(page_.SetCommandLineButton, &QPushButton::clicked,
                  [this] { EditCommandLines(); });
}

void CommandEditor::ShowSelectedCommand() {
  ShowCommandList();
  CommandListClick();
}

void CommandEditor::ShowCommandList() {
  QListWidget* list = column_.CommandList;
  const QSignalBlocker quiet(list);
  list->clear();
  for (const CommandEntry& entry : project_.Commands) list->addItem(ToQt(entry.title));
  const bool valid = project_.Selected && *project_.Selected < project_.Commands.size();
  list->setCurrentRow(valid ? static_cast<int>(*project_.Selected) : -1);
}

void CommandEditor::FillFilterChoice() {
  std::vector<std::string> names;
  ListFiles(project_.ProjectDir + "*.flt", names);
  QComboBox* box = page_.FilterComboBox;
  // Listing the choices changes no command: the shown filter name stays and nothing is written.
  const QSignalBlocker quiet(box);
  const QString shown = box->currentText();
  box->clear();
  box->addItem(kNoFilter);
  for (const std::string& name : names) AddNameItem(box, name);
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

void CommandEditor::SetEditingEnabled(bool enabled) {
  editing_enabled_ = enabled;
  page_.NewCmdButton->setEnabled(enabled);
  page_.DeleteCmdButton->setEnabled(enabled);
  UpdateColumn();
}

void CommandEditor::SetRunning(bool running) {
  running_ = running;
  UpdateColumn();
}

void CommandEditor::UpdateColumn() {
  const std::optional<std::size_t> selected =
      project_.Selected && *project_.Selected < project_.Commands.size() ? project_.Selected
                                                                         : std::nullopt;
  const bool idle = !running_;
  const bool can_move_up = idle && selected && *selected > 0;
  const bool can_move_down = idle && selected && *selected + 1 < project_.Commands.size();
  column_.CommandList->setEnabled(idle && editing_enabled_);
  column_.MoveUpButton->setEnabled(can_move_up);
  column_.MoveDownButton->setEnabled(can_move_down);
  menu_.MoveUp->setEnabled(can_move_up);
  menu_.MoveDown->setEnabled(can_move_down);
  // Run All runs every command, whichever is selected; both need one to be there.
  column_.RunButton->setEnabled(idle && selected.has_value());
  column_.RunAllButton->setEnabled(idle && selected.has_value());
  menu_.RunCommand->setEnabled(idle);
  menu_.RunAllCommands->setEnabled(idle);
  for (QAction* action : {menu_.AddCommand, menu_.DeleteCommand, menu_.DuplicateCommand}) {
    action->setEnabled(idle && editing_enabled_);
  }
  column_.StopButton->setEnabled(running_);
  menu_.StopCommand->setEnabled(running_);
}

void CommandEditor::CommandListSelectionChanged() {
  const int row = column_.CommandList->currentRow();
  if (row >= 0) {
    project_.Selected = static_cast<std::size_t>(row);
  } else {
    project_.Selected.reset();
  }
  CommandListClick();
}

void CommandEditor::CommandListClick() {
  const ScopedFlag loading(LoadingCommand);
  // Edits of the command now shown start a new burst, with a backup of their own.
  project_.BeginFieldEditing();
  const std::optional<std::size_t> selected =
      project_.Selected && *project_.Selected < project_.Commands.size() ? project_.Selected
                                                                         : std::nullopt;
  if (!selected) {
    page_.CommandTitleEdit->clear();
    page_.CommandLineEdit->clear();
    page_.StartDirEdit->clear();
    page_.EnvironmentEdit->clear();
    shown_filter_.clear();
    page_.FilterComboBox->setEditText(QString());
    page_.UseCommandCheckBox->setChecked(false);
    page_.IgnoreRetCodeCheckBox->setChecked(false);
  } else {
    const CommandEntry& entry = project_.Commands[*selected];
    // The title comes from the list; the other values from the file.
    const CommandValues values = project_.ReadCommand(entry.number);
    page_.CommandTitleEdit->setText(ToQt(entry.title));
    page_.CommandLineEdit->setText(ToQt(values.Command));
    page_.StartDirEdit->setText(ToQt(values.StartDir));
    page_.EnvironmentEdit->setText(ToQt(values.Environment));
    shown_filter_ = values.Filter;
    page_.FilterComboBox->setEditText(ShownName(values.Filter));
    page_.UseCommandCheckBox->setChecked(values.UseCommand);
    page_.IgnoreRetCodeCheckBox->setChecked(values.IgnoreRetCode);
    // A long command line shows its start, where the program's name is.
    for (StartShownField* field : start_shown_) field->ShowStart();
  }
  SetCommandFieldsEnabled(selected.has_value());
  UpdateColumn();
}

void CommandEditor::SetCommandFieldsEnabled(bool enabled) {
  for (QWidget* field : std::initializer_list<QWidget*>{
           page_.CommandTitleEdit, page_.CommandLineEdit, page_.StartDirEdit, page_.EnvironmentEdit,
           page_.FilterComboBox, page_.UseCommandCheckBox, page_.IgnoreRetCodeCheckBox,
           page_.InsertEnvVarButton, page_.SetCommandLineButton, page_.SetStartDirButton,
           page_.EditFilterButton}) {
    field->setEnabled(enabled);
  }
}

bool CommandEditor::IsCommandField(const QWidget* widget) const {
  for (const QWidget* field : std::initializer_list<const QWidget*>{
           page_.CommandTitleEdit, page_.CommandLineEdit, page_.StartDirEdit, page_.EnvironmentEdit,
           page_.FilterComboBox}) {
    if (widget && (widget == field || field->isAncestorOf(widget))) return true;
  }
  return false;
}

void CommandEditor::FieldChange(const std::function<void()>& write) {
  if (!LoadingCommand) write();
}

void CommandEditor::CommandTitleEditChange() {
  if (LoadingCommand) return;
  project_.WriteSelectedTitle(FromQt(page_.CommandTitleEdit->text()));
  if (project_.Selected) {
    if (QListWidgetItem* item = column_.CommandList->item(static_cast<int>(*project_.Selected))) {
      item->setText(page_.CommandTitleEdit->text());
    }
  }
}

void CommandEditor::ChangeCommands(const std::function<void()>& change) {
  ChangeThenShow(change, [this] { ShowSelectedCommand(); });
}

bool CommandEditor::ConfirmDeleteCommand() {
  if (!project_.Selected || *project_.Selected >= project_.Commands.size()) return false;
  const std::string& title = project_.Commands[*project_.Selected].title;
  return actions_.dialogs().AskYesNo(actions_.owner(), QStringLiteral("Delete Command"),
                                     QStringLiteral("Delete the command \"%1\" of project \"%2\"?")
                                         .arg(ToQt(title), ToQt(project_.ProjectName)));
}

void CommandEditor::NewCmdButtonClick() {
  ChangeCommands([this] { project_.NewCommand(); });
  ShowEditCommandPage();
}

void CommandEditor::DuplicateCommandClick() {
  // The fields still show the command being copied; its flags are not copied.
  ChangeCommands([this] {
    project_.DuplicateCommand(FromQt(page_.CommandTitleEdit->text()),
                              FromQt(page_.CommandLineEdit->text()),
                              FromQt(page_.StartDirEdit->text()), TypedFilter());
  });
  ShowEditCommandPage();
}

void CommandEditor::ShowEditCommandPage() {
  pages_->setCurrentWidget(page_.ConfigTab);
  // The proposed title ("NewCommand", "Copy of ...") is selected, so typing replaces it.
  page_.CommandTitleEdit->setFocus();
  page_.CommandTitleEdit->selectAll();
}

void CommandEditor::SetStartDirButtonClick() {
  QString start = page_.StartDirEdit->text();
  if (!QFileInfo(start).isDir()) start.clear();
  std::optional<QString> chosen = actions_.dialogs().PickFolder(
      actions_.owner(), QStringLiteral("Select Start Directory"), start);
  // The field's own change handler writes the new folder.
  if (chosen) page_.StartDirEdit->setText(*chosen);
}

void CommandEditor::EditFilterButtonClick() {
  filter_form_->CurrentFilter = TypedFilter();
  filter_form_->PreviewLines.clear();
  if (run_log_ && project_.Selected && *project_.Selected < project_.Commands.size()) {
    filter_form_->PreviewLines =
        LastRunLines(*run_log_, project_.Commands[*project_.Selected].title);
  }
  filter_form_->FilterDir = project_.ProjectDir;
  const bool accepted = filter_form_->exec() == QDialog::Accepted;
  // Filters may have been created or deleted before either button: the choice lists what is
  // on disk now, or a run would meet a filter that is gone.
  FillFilterChoice();
  if (!accepted) return;
  // A filter made here from this command's "..." is set on it by Ok; a filter only looked at
  // or edited leaves the command's choice alone.
  if (project_.Selected && filter_form_->ChosenWasCreated()) {
    project_.WriteCommandField("Filter", filter_form_->ChosenFilter());
  }
  CommandListClick();
}

std::string CommandEditor::TypedFilter() const {
  if (page_.FilterComboBox->currentText() == kNoFilter) return {};
  return TypedName(page_.FilterComboBox, shown_filter_);
}

void CommandEditor::SelectCommand(std::size_t row) {
  if (row >= project_.Commands.size()) return;
  column_.CommandList->setCurrentRow(static_cast<int>(row));
}

bool CommandEditor::IsCommandLineField(const QObject* widget) const {
  return widget == page_.CommandLineEdit;
}

void CommandEditor::EditCommandLines() {
  if (!page_.CommandLineEdit->isEnabled()) return;
  lines_form_->SetPieces(SplitCommandPieces(FromQt(page_.CommandLineEdit->text())));
  if (lines_form_->exec() != QDialog::Accepted) return;
  // The field's change handler stores the new command line, as for any typed change.
  page_.CommandLineEdit->setText(ToQt(JoinCommandPieces(lines_form_->Pieces())));
  page_.CommandLineEdit->setFocus();
}

void CommandEditor::InsertEnvVarButtonClick() {
  QLineEdit* line = page_.CommandLineEdit;
  // Where the reference goes, taken before the picker has the focus: over the selection, else at
  // the caret.
  const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  const int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
  if (env_form_->exec() != QDialog::Accepted) return;
  const std::optional<std::string> name = env_form_->SelectedName();
  if (!name || TrimControl(*name).empty()) return;
  const QString reference = ToQt("%" + *name + "%");
  QString text = line->text();
  text.replace(start, length, reference);
  // The field's change handler stores the new command line, as for any typed change.
  line->setText(text);
  line->setCursorPosition(start + static_cast<int>(reference.size()));
  line->setFocus();
}

}  // namespace vantrel
