// The command list and the "Edit Command" page: showing the selected command, writing every
// field and flag at once, and adding, duplicating, deleting and moving commands. The project
// model does the file work; this file keeps the controls in step with it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "platform/FileSystem.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {

// The list is rebuilt with its signals blocked, so the selection handler does not run and the
// fields, buttons and menu entries need the explicit second call.
void TMakeToolForm::ShowSelectedCommand() {
  ShowCommandList();
  CommandListClick();
}

void TMakeToolForm::ShowCommandList() {
  QListWidget* list = column_.CommandList;
  // Without the blocker, clear() and setCurrentRow() would emit currentRowChanged, and
  // CommandListSelectionChanged would overwrite `project_.Selected` before it is read below.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const CommandEntry& entry : project_.Commands) list->addItem(ToQt(entry.title));
  // An index past the end counts as no selection: with 3 commands, index 3 gives row -1.
  const bool valid = project_.Selected && *project_.Selected < project_.Commands.size();
  list->setCurrentRow(valid ? static_cast<int>(*project_.Selected) : -1);
}

// Runs when the user changes the row. The model's selection is set first because CommandListClick
// reads it from there and not from the list; row -1, no current row, empties it.
void TMakeToolForm::CommandListSelectionChanged() {
  const int row = column_.CommandList->currentRow();
  if (row >= 0) {
    project_.Selected = static_cast<std::size_t>(row);
  } else {
    project_.Selected.reset();
  }
  CommandListClick();
}

void TMakeToolForm::CommandListClick() {
  // Setting a control emits the same change signals as typing, and the handlers would write
  // half-loaded values back to the project. The destructor drops the flag on every way out, also
  // when reading the command throws.
  struct Loading {
    bool& flag;
    explicit Loading(bool& f) : flag(f) { flag = true; }
    ~Loading() { flag = false; }
  } loading(LoadingCommand);

  // Checked once here, so that everything below can test `selected` alone and index `Commands`
  // within its bounds.
  const std::optional<std::size_t> selected =
      project_.Selected && *project_.Selected < project_.Commands.size() ? project_.Selected
                                                                         : std::nullopt;
  if (!selected) {
    command_.CommandTitleEdit->clear();
    command_.CommandLineEdit->clear();
    command_.StartDirEdit->clear();
    command_.FilterComboBox->setEditText(QString());
    command_.UseCommandCheckBox->setChecked(false);
    command_.IgnoreRetCodeCheckBox->setChecked(false);
  } else {
    const CommandEntry& entry = project_.Commands[*selected];
    // The title comes from the list; the other values from the file.
    const CommandValues values = project_.ReadCommand(entry.number);
    command_.CommandTitleEdit->setText(ToQt(entry.title));
    command_.CommandLineEdit->setText(ToQt(values.Command));
    command_.StartDirEdit->setText(ToQt(values.StartDir));
    command_.FilterComboBox->setEditText(ToQt(values.Filter));
    command_.UseCommandCheckBox->setChecked(values.UseCommand);
    command_.IgnoreRetCodeCheckBox->setChecked(values.IgnoreRetCode);
  }
  // With 3 commands, index 0 can only move down and index 2 only up, since 2 + 1 < 3 fails; a
  // single command can do neither.
  const bool can_move_up = selected && *selected > 0;
  const bool can_move_down = selected && *selected + 1 < project_.Commands.size();
  column_.MoveUpButton->setEnabled(can_move_up);
  column_.MoveDownButton->setEnabled(can_move_down);
  command_menu_.MoveUp->setEnabled(can_move_up);
  command_menu_.MoveDown->setEnabled(can_move_down);
  SetCommandFieldsEnabled(selected.has_value());
  column_.RunButton->setEnabled(selected.has_value());
  column_.RunAllButton->setEnabled(column_.RunButton->isEnabled());
}

void TMakeToolForm::SetCommandFieldsEnabled(bool enabled) {
  // The buttons that help fill the fields are switched with them. NewCmdButton is left out, so a
  // command can still be added when none is selected.
  for (QWidget* field : std::initializer_list<QWidget*>{
           command_.CommandTitleEdit, command_.CommandLineEdit, command_.StartDirEdit,
           command_.FilterComboBox, command_.UseCommandCheckBox, command_.IgnoreRetCodeCheckBox,
           command_.InsertEnvVarButton, command_.SetCommandLineButton, command_.SetStartDirButton,
           command_.EditFilterButton}) {
    field->setEnabled(enabled);
  }
}

// Changes the one row in place instead of calling ShowSelectedCommand, which would reload the
// field being typed in and move its cursor.
void TMakeToolForm::CommandTitleEditChange() {
  if (LoadingCommand) return;
  project_.WriteSelectedTitle(FromQt(command_.CommandTitleEdit->text()));
  if (project_.Selected) {
    if (QListWidgetItem* item = column_.CommandList->item(static_cast<int>(*project_.Selected))) {
      item->setText(command_.CommandTitleEdit->text());
    }
  }
}

// Connected to textChanged, so each keystroke is written, and so is text set from code unless
// `LoadingCommand` is up.
void TMakeToolForm::CommandLineEditChange() {
  if (LoadingCommand) return;
  project_.WriteCommandField("Command", FromQt(command_.CommandLineEdit->text()));
}

void TMakeToolForm::StartDirEditChange() {
  if (LoadingCommand) return;
  project_.WriteCommandField("StartDir", FromQt(command_.StartDirEdit->text()));
}

void TMakeToolForm::FilterComboBoxChange() {
  if (LoadingCommand) return;
  project_.WriteCommandField("Filter", FromQt(command_.FilterComboBox->currentText()));
}

void TMakeToolForm::UseCommandCheckBoxClick() {
  if (LoadingCommand) return;
  project_.WriteCommandFlag("UseCommand", command_.UseCommandCheckBox->isChecked());
}

void TMakeToolForm::IgnoreRetCodeCheckBoxClick() {
  if (LoadingCommand) return;
  project_.WriteCommandFlag("IgnoreRetCode", command_.IgnoreRetCodeCheckBox->isChecked());
}

// The controls are refreshed before the exception goes on, so they already match the model when
// the common error display reports it. Callers' later steps are then skipped: a failed NewCommand
// does not switch the page.
void TMakeToolForm::ChangeCommands(const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    ShowSelectedCommand();
    throw;
  }
  ShowSelectedCommand();
}

void TMakeToolForm::NewCmdButtonClick() {
  ChangeCommands([this] { project_.NewCommand(); });
  ShowEditCommandPage();
}

void TMakeToolForm::DuplicateCommandClick() {
  // The fields still show the command being copied; its flags are not copied.
  ChangeCommands([this] {
    project_.DuplicateCommand(
        FromQt(command_.CommandTitleEdit->text()), FromQt(command_.CommandLineEdit->text()),
        FromQt(command_.StartDirEdit->text()), FromQt(command_.FilterComboBox->currentText()));
  });
  ShowEditCommandPage();
}

// If the deletion leaves no valid selection, the refresh clears and disables the fields.
void TMakeToolForm::DeleteCmdButtonClick() {
  ChangeCommands([this] { project_.DeleteCommand(); });
}

// Reached from the column button and the popup menu alike; the refresh afterwards works out anew
// which directions remain possible.
void TMakeToolForm::MoveUpButtonClick() {
  ChangeCommands([this] { project_.MoveCommand(-1); });
}

void TMakeToolForm::MoveDownButtonClick() {
  ChangeCommands([this] { project_.MoveCommand(+1); });
}

void TMakeToolForm::ShowEditCommandPage() {
  pages_->setCurrentWidget(command_.ConfigTab);
  command_.CommandTitleEdit->setFocus();
}

void TMakeToolForm::SetStartDirButtonClick() {
  QString start = command_.StartDirEdit->text();
  // A folder that does not exist is not offered as the starting point; the picker gets an empty
  // string instead.
  if (!platform::DirectoryExists(FromQt(start))) start.clear();
  // An empty result leaves the field alone, so nothing is written.
  std::optional<QString> chosen =
      dialogs_.PickFolder(this, QStringLiteral("Select Start Directory"), start);
  // The field's own change handler writes the new folder.
  if (chosen) command_.StartDirEdit->setText(*chosen);
}

}  // namespace vantrel
