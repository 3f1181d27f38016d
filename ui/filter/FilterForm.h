// The filter editor (ui/filter/): TFilterEditForm with its layout, the editor of a rule's parts,
// and the preview of the rules on a command's output.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;

namespace vantrel {

class FilterPreview;
class RulePartsEditor;
class UserDialogs;

// The filter editor ("Edit Filter"): lists the filter files of one folder, creates an empty one,
// deletes one, and lets the user add, remove, edit (as text or by their parts) and reorder the
// chosen filter's rule lines, try them on a command's output in the preview, and write them
// back. The dialog is made once and shown modally again and again; every showing reads the
// folder and the files anew.
//
// It keeps true:
//  - The rule list holds the lines of exactly one file, the one last read (`shown_path_`), with
//    the user's unapplied edits; or it belongs to no file and cannot be edited. "Apply" writes
//    that list back to that file, so the rules of one filter never land in another file.
//  - Lines the user has not edited keep their bytes exactly as read.
//  - "Apply" is enabled exactly while the rule list differs from its file (as read or last
//    written). No pending change is dropped without the user's word: "Ok" writes it first (and
//    stays open when that fails), while "Cancel", choosing a filter and confirming a new one ask
//    "Discard the changes to <name>?" first.
//  - No file outside `FilterDir` is created or deleted: a new name must be a safe file name, and
//    an entry whose name is not safe is never deleted.
//  - In new-filter mode the "New Filter" button (then "Confirm") is the default button, the
//    chooser is editable and "Delete" is disabled; otherwise "Ok" is the default button.
//  - The preview shows `PreviewLines` (or pasted text) through the rule list as it stands.
//
// Errors of reading, writing and creating files are shown through `UserDialogs::ShowError`;
// the placement, the width of `LhPanel` and the preview's height are kept in the settings group
// "FilterForm".
class TFilterEditForm : public QDialog {
  Q_OBJECT
 public:
  // `dialogs` must outlive the dialog. `program_dir` is the program's own folder, ending with
  // the path delimiter; it holds the default filter copied into a folder without any filter.
  TFilterEditForm(UserDialogs& dialogs, std::string program_dir, QWidget* parent = nullptr);

  // The folder whose filter files the dialog works on, ending with the path delimiter. Set
  // before each showing.
  std::string FilterDir;
  // The filter chosen first when the dialog is shown (letter case ignored); when no entry has
  // this name, the first entry is chosen. Set before each showing.
  std::string CurrentFilter;
  // The output the preview shows at first: a command's raw lines as it printed them, before any
  // filter (may be empty). Set before each showing.
  std::vector<std::string> PreviewLines;

  // After a showing: the filter shown when it ended (empty when none), and whether this showing
  // created it ("New Filter").
  std::string ChosenFilter() const;
  bool ChosenWasCreated() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // FilterFormLayout.cpp
  void BuildLayout();
  QWidget* BuildRulesPanel();
  QWidget* BuildRightPanel();
  void ConnectHandlers();
  void RestoreSettings();
  void StoreSettings();

  void Guarded(const std::function<void()>& action);

  // Fills the chooser from the folder (seeding it with the default filter when it holds none),
  // chooses the entry and loads it.
  void FormShow();
  void FillChooser();
  // Loads the chosen filter; also leaves new-filter mode.
  void FilterComboBoxClick();
  // The name check while a new filter's name is typed.
  void FilterComboBoxChange();
  // The selection step: the rule's text and parts, and the buttons that act on it.
  void FilterListClick();
  // The selected rule line was edited, as text or through its parts.
  void RuleLineEdited();
  void MoveUpButtonClick() { MoveSelected(-1); }
  void MoveDownButtonClick() { MoveSelected(+1); }
  void MoveSelected(int step);
  void AddRuleClick();
  void DeleteRuleClick();
  void ApplyButtonClick();
  void NewFilterClick();
  // Asks first, naming the commands of the folder's projects that still use the filter.
  void DeleteButtonClick();
  // Asks for the new name; the file and its history copies take it, every command of the
  // folder's projects that named the filter names it now, and pending edits stay pending.
  void RenameButtonClick();

  void EnterNewFilterMode();
  void ConfirmNewFilter();
  // Back to normal mode; `caption` is the button's caption afterwards.
  void LeaveNewFilterMode(const QString& caption);
  // Whether the typed text, without blanks at both ends, may become a new filter's name.
  bool NewNameAcceptable(const QString& typed) const;
  // Shows `lines` as the rule list of filter `name` in the file at `path` ("" for no file),
  // first line selected.
  void ShowRules(std::vector<std::string> lines, std::string path, std::string name);
  // Shows rule line `row` in the list as it stands, marked when it is no rule or does not work
  // as written.
  void ShowRuleItem(int row);
  // After any change of the rule list: "Apply" and the preview follow it.
  void RulesChanged();
  // The rule list differs from its file.
  bool Dirty() const;
  // True when there is nothing pending, or the user agrees to drop it.
  bool MayDiscardChanges();
  // Chooses the entry of the filter the rule list shows again, after a choice was refused.
  void ReselectShownFilter();
  // The selected rule line, or -1.
  int SelectedRow() const;

  UserDialogs& dialogs_;
  const std::string program_dir_;

  // The rule lines as bytes, in step with the rows of `filter_list_`.
  std::vector<std::string> rules_;
  // The rule lines as the file holds them (as read or last written).
  std::vector<std::string> saved_;
  // The file the rule list was read from and its filter's name; empty when the list belongs to
  // no file.
  std::string shown_path_;
  std::string shown_name_;
  std::vector<std::string> created_;  // the filters this showing created
  bool new_filter_mode_ = false;

  QSplitter* splitter_ = nullptr;
  QWidget* lh_panel_ = nullptr;
  QListWidget* filter_list_ = nullptr;
  QMenu* command_popup_ = nullptr;
  QAction* move_up_action_ = nullptr;
  QAction* move_down_action_ = nullptr;
  QAction* add_rule_action_ = nullptr;
  QAction* delete_rule_action_ = nullptr;
  QPushButton* move_up_button_ = nullptr;
  QPushButton* move_down_button_ = nullptr;
  QPushButton* add_rule_button_ = nullptr;
  QPushButton* delete_rule_button_ = nullptr;
  QComboBox* filter_combo_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  QPushButton* new_filter_ = nullptr;
  QPushButton* rename_button_ = nullptr;
  RulePartsEditor* rule_parts_ = nullptr;
  QPushButton* apply_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  FilterPreview* preview_ = nullptr;
};

}  // namespace vantrel
