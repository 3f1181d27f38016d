#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace vantrel {

class UserDialogs;

// The filter editor ("Edit Filter"): lists the filter files of one folder, creates an empty one,
// deletes one, and lets the user change the text of the chosen filter's rule lines and their
// order and write them back. A rule line is one piece of text here; the editor never takes it
// apart. The dialog is made once and shown modally again and again; every showing reads the
// folder and the files anew.
//
// It keeps true:
//  - The rule list holds the lines of exactly one file, the one last read (`shown_path_`), with
//    the user's unapplied edits and moves; or it is empty and belongs to no file. "Apply" writes
//    that list back to that file, so the rules of one filter never land in another file.
//  - Lines the user has not edited keep their bytes exactly as read.
//  - "Apply" is enabled only by an edit or a move, and disabled by selecting a line, loading a
//    filter (also a failed load) and a successful write.
//  - No file outside `FilterDir` is created or deleted: a new name must be a safe file name, and
//    an entry whose name is not safe is never deleted.
//  - In new-filter mode the "New Filter" button (then "Confirm") is the default button, the
//    chooser is editable and "Delete" is disabled; otherwise "Ok" is the default button.
//
// Errors of reading, writing and creating files are shown through `UserDialogs::ShowError`;
// the placement and the width of `LhPanel` are kept in the settings group "FilterForm".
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

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildLayout();
  void ConnectHandlers();
  void Guarded(const std::function<void()>& action);
  void RestoreSettings();
  void StoreSettings();

  // Fills the chooser from the folder (seeding it with the default filter when it holds none),
  // chooses the entry and loads it.
  void FormShow();
  void FillChooser();
  // Loads the chosen filter; also leaves new-filter mode.
  void FilterComboBoxClick();
  // The name check while a new filter's name is typed.
  void FilterComboBoxChange();
  // The selection step: edit field, move buttons, and "Apply" disabled.
  void FilterListClick();
  void FilterStringEditChange();
  void MoveUpButtonClick() { MoveSelected(-1); }
  void MoveDownButtonClick() { MoveSelected(+1); }
  void MoveSelected(int step);
  void ApplyButtonClick();
  void NewFilterClick();
  void DeleteButtonClick();

  void EnterNewFilterMode();
  void ConfirmNewFilter();
  // Back to normal mode; `caption` is the button's caption afterwards.
  void LeaveNewFilterMode(const QString& caption);
  // Whether the typed text, without blanks at both ends, may become a new filter's name.
  bool NewNameAcceptable(const QString& typed) const;
  // Shows `lines` as the rule list of the file at `path` ("" for no file), first line selected.
  void ShowRules(std::vector<std::string> lines, std::string path);
  // The selected rule line, or -1.
  int SelectedRow() const;

  UserDialogs& dialogs_;
  const std::string program_dir_;

  // The rule lines as bytes, in step with the rows of `filter_list_`.
  std::vector<std::string> rules_;
  // The file the rule list was read from; empty when the list belongs to no file.
  std::string shown_path_;
  bool new_filter_mode_ = false;
  bool settings_restored_ = false;

  QWidget* lh_panel_ = nullptr;
  QListWidget* filter_list_ = nullptr;
  QMenu* command_popup_ = nullptr;
  QAction* move_up_action_ = nullptr;
  QAction* move_down_action_ = nullptr;
  QPushButton* move_up_button_ = nullptr;
  QPushButton* move_down_button_ = nullptr;
  QComboBox* filter_combo_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  QPushButton* new_filter_ = nullptr;
  QLineEdit* filter_string_edit_ = nullptr;
  QComboBox* position_combo_ = nullptr;
  QPushButton* apply_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace vantrel
