#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/OutputLog.h"
#include "project/ProjectFile.h"
#include "ui/dialogs/UserAction.h"
#include "ui/window/ToolFormWidgets.h"

class QTabWidget;

namespace vantrel {

class TCommandLinesForm;
class TEnvForm;
class TFilterEditForm;
class StartShownField;

// The command list and the "Edit Command" page: showing the selected command, writing every
// field and flag at once, and adding, duplicating, deleting and moving commands; with the two
// dialogs of the page, the filter editor behind the filter field's "..." and the
// environment-variable picker behind "Env.Var". The project model does the file work; this
// class keeps the controls in step with it.
//
// Running commands is the window's: it connects Run, Run All, the list's double click and the
// menu's run entries itself.
class CommandEditor {
 public:
  // `project` and the controls must outlive the editor; the two dialogs are made here as
  // children of the actions' owner. `exe_dir` holds the seed filter.
  CommandEditor(CommandColumn column, CommandMenu menu, CommandPage page, QTabWidget* pages,
                ProjectFile& project, const std::string& exe_dir, UserActions actions);

  // Shows the command list as the model has it and the selected command's values.
  void ShowSelectedCommand();
  // Lists the project folder's filters in the filter choice; the shown name stays.
  void FillFilterChoice();
  // Whether the list and the commands that add and delete entries may be used (a project is
  // loaded).
  void SetEditingEnabled(bool enabled);
  // While a command runs, the list, Run, Run All, the moves and the menu's entries but Stop are
  // disabled, and Stop is enabled; afterwards each is as the selection makes it again.
  void SetRunning(bool running);
  // The log whose last run of the selected command the filter editor previews its rules on
  // (none: the preview starts empty). It must outlive the editor.
  void SetRunLog(const OutputLog* log) { run_log_ = log; }
  // "..." beside the command line, and Shift+Enter in it: the command line's pieces, one a line,
  // in the multi-line editor; Ok stores them as the command line.
  void EditCommandLines();
  // The filter named in the filter choice ("" for "(none)").
  std::string TypedFilter() const;
  // Selects the command at `row` of the list and shows it (nothing when there is none).
  void SelectCommand(std::size_t row);
  bool IsCommandLineField(const QObject* widget) const;

 private:
  void ShowCommandList();
  void CommandListSelectionChanged();
  void CommandListClick();
  void SetCommandFieldsEnabled(bool enabled);
  // The enabled state of the column's buttons, the list and the menu, from the selection, a
  // loaded project and a run going on.
  void UpdateColumn();
  void CommandTitleEditChange();
  // Writes a field's new text or a flag unless the field is only being filled in.
  // True for the edit fields whose changes are written through as they are typed (or a part of
  // one, such as the filter choice's text field).
  bool IsCommandField(const QWidget* widget) const;
  void FieldChange(const std::function<void()>& write);
  // Runs a change of the command list and shows the list as the model has it afterwards, also
  // when the change failed half way.
  void ChangeCommands(const std::function<void()>& change);
  // Asks before a command goes, naming it; false when the answer is No or none is selected.
  bool ConfirmDeleteCommand();
  void NewCmdButtonClick();
  void DuplicateCommandClick();
  void ShowEditCommandPage();
  void SetStartDirButtonClick();
  void EditFilterButtonClick();
  void InsertEnvVarButtonClick();

  CommandColumn column_;
  CommandMenu menu_;
  CommandPage page_;
  QTabWidget* pages_;
  ProjectFile& project_;
  const UserActions actions_;
  TFilterEditForm* filter_form_;
  TEnvForm* env_form_;
  TCommandLinesForm* lines_form_;
  // Set while CommandListClick puts the selected command's values into the fields, so that the
  // fields' change handlers write nothing.
  bool LoadingCommand = false;
  // The text fields that show a command's values from their start.
  std::vector<StartShownField*> start_shown_;
  // The filter name the choice was last filled with, as its bytes: written back unchanged while
  // the shown text is its own.
  std::string shown_filter_;
  const OutputLog* run_log_ = nullptr;
  bool editing_enabled_ = true;  // a project is loaded
  bool running_ = false;
};

}  // namespace vantrel
