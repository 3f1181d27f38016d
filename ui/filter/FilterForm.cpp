#include "ui/filter/FilterForm.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/AppError.h"
#include "common/Text.h"
#include "filter/FilterFiles.h"
#include "filter/FilterRules.h"
#include "filter/FilterUsers.h"
#include "filter/RuleLine.h"
#include "output/RuleFormats.h"
#include "project/ListFiles.h"
#include "project/ProjectFolder.h"
#include "ui/dialogs/UserAction.h"
#include "ui/dialogs/UserDialogs.h"
#include "ui/filter/FilterPreview.h"
#include "ui/filter/RulePartsEditor.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/NameItems.h"
#include "ui/widgets/QtText.h"

namespace vantrel {
namespace {

constexpr int kDesignedWidth = 640;
constexpr int kDesignedHeight = 600;

const QString kCaption = QStringLiteral("Edit Filter");
const QString kNewFilterCaption = QStringLiteral("New Filter");
// What "Add Rule" puts in: a rule that matches nothing until its search text is typed.
constexpr char kNewRule[] = "\"\",0,keepline";

const QColor kNotARuleText(176, 0, 0);
const QColor kWarnedRuleText(150, 90, 0);

}  // namespace

TFilterEditForm::TFilterEditForm(UserDialogs& dialogs, std::string program_dir, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), program_dir_(std::move(program_dir)) {
  setObjectName(QStringLiteral("FilterEditForm"));
  setWindowTitle(kCaption);
  setFont(WindowFont());
  BuildLayout();
  ConnectHandlers();
  ShowRules({}, {}, {});
  resize(kDesignedWidth, kDesignedHeight);
}

void TFilterEditForm::Guarded(const std::function<void()>& action) {
  RunUserAction(dialogs_, this, action);
}

void TFilterEditForm::showEvent(QShowEvent* event) {
  // Coming back from the task bar is no new showing; every showing asked for by the program is,
  // and comes back where the last one was left (the placement is restored every time).
  if (!event->spontaneous()) Guarded([this] { RestoreSettings(); });
  QDialog::showEvent(event);
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TFilterEditForm::done(int result) {
  if (result == QDialog::Accepted && Dirty()) {
    // "Ok" applies first, like "Apply" then close; when the write fails the error has been
    // shown and the dialog stays open with the changes.
    Guarded([this] { ApplyButtonClick(); });
    if (Dirty()) return;
  }
  if (result != QDialog::Accepted && !MayDiscardChanges()) return;
  Guarded([this] { StoreSettings(); });
  QDialog::done(result);
}

void TFilterEditForm::FormShow() {
  // Nothing of an earlier showing can be applied to this one's files.
  ShowRules({}, {}, {});
  created_.clear();
  preview_->SetOutput(PreviewLines);
  FillChooser();
  if (filter_combo_->count() == 0) {
    // A failed copy is not reported: the chooser then stays empty.
    SeedFilterFolder(program_dir_, FilterDir);
    FillChooser();
  }
  std::vector<std::string> names;
  for (int i = 0; i < filter_combo_->count(); ++i) names.push_back(ItemName(filter_combo_, i));
  const std::optional<std::size_t> chosen = ReselectIndex(names, CurrentFilter);
  {
    const QSignalBlocker quiet(filter_combo_);
    filter_combo_->setCurrentIndex(chosen ? static_cast<int>(*chosen) : -1);
  }
  FilterComboBoxClick();
}

void TFilterEditForm::FillChooser() {
  std::vector<std::string> names;
  ListFiles(FilterDir + "*.flt", names);
  const QSignalBlocker quiet(filter_combo_);
  filter_combo_->clear();
  for (const std::string& name : names) AddNameItem(filter_combo_, name);
}

void TFilterEditForm::FilterComboBoxClick() {
  if (new_filter_mode_) LeaveNewFilterMode(kNewFilterCaption);
  if (!MayDiscardChanges()) {
    ReselectShownFilter();
    return;
  }
  const std::string name = ItemName(filter_combo_, filter_combo_->currentIndex());
  if (filter_combo_->currentIndex() < 0 || TrimBlanks(name).empty()) {
    // No filter left to choose: nothing is shown that "Apply" could write anywhere.
    ShowRules({}, {}, {});
    return;
  }
  const std::string path = FilterFilePath(name, FilterDir);
  std::string error;
  std::optional<std::vector<std::string>> lines = ReadRuleLines(path, error);
  if (!lines) {
    // The list keeps the rules it showed, but they are not this filter's: they belong to no
    // file now, so nothing can write them under its name.
    ShowRules(std::move(rules_), {}, {});
    throw AppError("Cannot open file \"" + path + "\". " + error);
  }
  ShowRules(std::move(*lines), path, name);
}

void TFilterEditForm::FilterComboBoxChange() {
  if (!new_filter_mode_) return;
  new_filter_->setEnabled(NewNameAcceptable(filter_combo_->currentText()));
}

bool TFilterEditForm::NewNameAcceptable(const QString& typed) const {
  return NewFilterNameAcceptable(FilterDir, FromQt(typed));
}

void TFilterEditForm::ShowRules(std::vector<std::string> lines, std::string path,
                                std::string name) {
  rules_ = std::move(lines);
  saved_ = rules_;
  shown_path_ = std::move(path);
  shown_name_ = std::move(name);
  {
    const QSignalBlocker quiet(filter_list_);
    filter_list_->clear();
    for (std::size_t row = 0; row < rules_.size(); ++row) {
      filter_list_->addItem(QString());
      ShowRuleItem(static_cast<int>(row));
    }
    if (!rules_.empty()) filter_list_->setCurrentRow(0);
  }
  FilterListClick();
  apply_button_->setEnabled(Dirty());
  preview_->ShowRuleLines(rules_);
}

void TFilterEditForm::ShowRuleItem(int row) {
  const std::string& line = rules_[static_cast<std::size_t>(row)];
  QListWidgetItem* item = filter_list_->item(row);
  item->setText(ToQt(line));
  const RuleLineCheck check = CheckRuleLineAndPattern(line);
  QStringList notes;
  for (const std::string& note : check.notes) notes << ToQt(note);
  item->setToolTip(notes.join(QLatin1Char('\n')));
  QFont font = filter_list_->font();
  font.setItalic(!check.is_rule);
  item->setFont(font);
  if (!check.is_rule) {
    item->setForeground(kNotARuleText);
  } else if (!check.notes.empty()) {
    item->setForeground(kWarnedRuleText);
  } else {
    item->setData(Qt::ForegroundRole, QVariant());
  }
}

void TFilterEditForm::RulesChanged() {
  apply_button_->setEnabled(Dirty());
  preview_->FollowRuleLines(rules_);
}

bool TFilterEditForm::Dirty() const { return !shown_path_.empty() && rules_ != saved_; }

bool TFilterEditForm::MayDiscardChanges() {
  if (!Dirty()) return true;
  return dialogs_.AskYesNo(
      this, kCaption, QStringLiteral("Discard the changes to %1?").arg(ShownName(shown_name_)));
}

void TFilterEditForm::ReselectShownFilter() {
  const QSignalBlocker quiet(filter_combo_);
  for (int i = 0; i < filter_combo_->count(); ++i) {
    if (ItemName(filter_combo_, i) == shown_name_) filter_combo_->setCurrentIndex(i);
  }
}

int TFilterEditForm::SelectedRow() const {
  const QList<QListWidgetItem*> selected = filter_list_->selectedItems();
  return selected.isEmpty() ? -1 : filter_list_->row(selected.front());
}

void TFilterEditForm::FilterListClick() {
  // Rules that belong to no file cannot be edited: no edit of them could ever be written.
  const bool editable = !shown_path_.empty();
  const int row = editable ? SelectedRow() : -1;
  if (row >= 0) {
    rule_parts_->ShowLine(rules_[static_cast<std::size_t>(row)]);
  } else {
    rule_parts_->ShowNoLine();
  }
  const bool can_move_up = row > 0;
  const bool can_move_down = row >= 0 && row + 1 < filter_list_->count();
  move_up_button_->setEnabled(can_move_up);
  move_down_button_->setEnabled(can_move_down);
  move_up_action_->setEnabled(can_move_up);
  move_down_action_->setEnabled(can_move_down);
  add_rule_button_->setEnabled(editable);
  add_rule_action_->setEnabled(editable);
  delete_rule_button_->setEnabled(row >= 0);
  delete_rule_action_->setEnabled(row >= 0);
}

void TFilterEditForm::RuleLineEdited() {
  const int row = SelectedRow();
  if (row < 0 || shown_path_.empty()) return;
  rules_[static_cast<std::size_t>(row)] = rule_parts_->Line();
  ShowRuleItem(row);
  RulesChanged();
}

void TFilterEditForm::MoveSelected(int step) {
  const int row = SelectedRow();
  const int target = row + step;
  if (shown_path_.empty() || row < 0 || target < 0 || target >= filter_list_->count()) return;
  std::swap(rules_[static_cast<std::size_t>(row)], rules_[static_cast<std::size_t>(target)]);
  {
    const QSignalBlocker quiet(filter_list_);
    filter_list_->insertItem(target, filter_list_->takeItem(row));
    filter_list_->setCurrentRow(target);
  }
  FilterListClick();
  RulesChanged();
}

void TFilterEditForm::AddRuleClick() {
  if (shown_path_.empty()) return;
  const int selected = SelectedRow();
  const int row = selected < 0 ? filter_list_->count() : selected + 1;
  rules_.insert(rules_.begin() + row, kNewRule);
  {
    const QSignalBlocker quiet(filter_list_);
    filter_list_->insertItem(row, QString());
    ShowRuleItem(row);
    filter_list_->setCurrentRow(row);
  }
  FilterListClick();
  rule_parts_->SelectLine();
  RulesChanged();
}

void TFilterEditForm::DeleteRuleClick() {
  const int row = SelectedRow();
  if (shown_path_.empty() || row < 0) return;
  rules_.erase(rules_.begin() + row);
  {
    const QSignalBlocker quiet(filter_list_);
    delete filter_list_->takeItem(row);
    if (filter_list_->count() > 0)
      filter_list_->setCurrentRow(std::min(row, filter_list_->count() - 1));
  }
  FilterListClick();
  RulesChanged();
}

void TFilterEditForm::ApplyButtonClick() {
  if (shown_path_.empty()) return;
  // On failure "Apply" stays enabled, so the user can try again.
  if (!WriteRuleLines(shown_path_, rules_)) throw AppError::UnableToWrite(shown_path_);
  saved_ = rules_;
  RulesChanged();
}

void TFilterEditForm::NewFilterClick() {
  if (new_filter_mode_) {
    ConfirmNewFilter();
  } else {
    EnterNewFilterMode();
  }
}

void TFilterEditForm::EnterNewFilterMode() {
  new_filter_mode_ = true;
  {
    const QSignalBlocker quiet(filter_combo_);
    filter_combo_->setEditable(true);
    // Completion would put an existing name into the text while a new one is typed.
    filter_combo_->setCompleter(nullptr);
    filter_combo_->setEditText(kNewFilterCaption);
  }
  filter_combo_->lineEdit()->selectAll();
  filter_combo_->setFocus();
  new_filter_->setText(QStringLiteral("Confirm"));
  ok_button_->setDefault(false);
  new_filter_->setDefault(true);
  delete_button_->setEnabled(false);
  rename_button_->setEnabled(false);
  FilterComboBoxChange();
}

void TFilterEditForm::ConfirmNewFilter() {
  const QString typed = filter_combo_->currentText();
  if (!NewNameAcceptable(typed)) return;
  // The new filter is shown once made, which replaces the rule list: asked before anything is
  // made, so that "No" leaves everything as it was.
  if (!MayDiscardChanges()) return;
  // The file gets the name that was checked, so that the entry, the file and every later load
  // and write agree on it.
  const std::string name(TrimBlanks(FromQt(typed)));
  // When it cannot be made, the dialog stays in new-filter mode, so the user can change the name.
  CreateFilterFile(FilterDir, name);
  created_.push_back(name);
  LeaveNewFilterMode(QStringLiteral("New"));
  {
    const QSignalBlocker quiet(filter_combo_);
    AddNameItem(filter_combo_, name);
    filter_combo_->setCurrentIndex(filter_combo_->count() - 1);
  }
  // The old rules were let go above.
  saved_ = rules_;
  FilterComboBoxClick();
}

void TFilterEditForm::LeaveNewFilterMode(const QString& caption) {
  new_filter_mode_ = false;
  new_filter_->setText(caption);
  new_filter_->setEnabled(true);
  new_filter_->setDefault(false);
  ok_button_->setDefault(true);
  {
    const QSignalBlocker quiet(filter_combo_);
    filter_combo_->setEditable(false);
  }
  delete_button_->setEnabled(true);
  rename_button_->setEnabled(true);
}

void TFilterEditForm::DeleteButtonClick() {
  const int index = filter_combo_->currentIndex();
  if (new_filter_mode_ || index < 0) return;
  // A name that could reach outside the folder deletes nothing, and its entry stays. A failure
  // to delete is not reported; the entry stays gone until the next showing.
  const std::string name = ItemName(filter_combo_, index);
  const std::vector<FilterUser> users = CommandsUsingFilter(FilterDir, name);
  QString question = QStringLiteral("Delete the filter \"%1\"?").arg(ShownName(name));
  if (!users.empty()) {
    question = QStringLiteral(
                   "The filter \"%1\" is used by:\n\n%2\nDelete it anyway? These "
                   "commands then name a filter that is gone.")
                   .arg(ShownName(name), ToQt(FilterUsersText(users)));
  }
  if (!dialogs_.AskYesNo(this, QStringLiteral("Delete Filter"), question)) return;
  const std::optional<std::string> path = DeleteFilterFile(FilterDir, name);
  if (!path) return;
  {
    const QSignalBlocker quiet(filter_combo_);
    filter_combo_->removeItem(index);
    filter_combo_->setCurrentIndex(std::min(index, filter_combo_->count() - 1));
  }
  // The deleted filter's rules belong to no file now, even if the next filter cannot be read;
  // their pending changes went with the filter.
  if (*path == shown_path_) ShowRules({}, {}, {});
  FilterComboBoxClick();
}

std::string TFilterEditForm::ChosenFilter() const { return shown_name_; }

bool TFilterEditForm::ChosenWasCreated() const {
  return std::find(created_.begin(), created_.end(), shown_name_) != created_.end();
}

void TFilterEditForm::RenameButtonClick() {
  const int index = filter_combo_->currentIndex();
  if (new_filter_mode_ || index < 0) return;
  const std::string name = ItemName(filter_combo_, index);
  const std::optional<QString> typed = dialogs_.AskText(
      this, QStringLiteral("Rename Filter"),
      QStringLiteral("New name of the filter \"%1\":").arg(ShownName(name)), ShownName(name));
  if (!typed) return;
  const std::string target(TrimBlanks(FromQt(*typed)));
  if (target == name) return;
  if (!RenameFilterFile(FilterDir, name, target)) {
    throw AppError("Cannot rename the filter \"" + name + "\" to \"" + target +
                   "\": the name is taken or cannot name a file in the project folder.");
  }
  if (shown_name_ == name) {
    // The pending edits belong to the renamed file.
    shown_path_ = FilterFilePath(target, FilterDir);
    shown_name_ = target;
  }
  if (EqualsNoCase(CurrentFilter, name)) CurrentFilter = target;
  std::replace(created_.begin(), created_.end(), name, target);
  FillChooser();
  std::vector<std::string> names;
  for (int i = 0; i < filter_combo_->count(); ++i) names.push_back(ItemName(filter_combo_, i));
  {
    const QSignalBlocker quiet(filter_combo_);
    const std::optional<std::size_t> again = ReselectIndex(names, target);
    filter_combo_->setCurrentIndex(again ? static_cast<int>(*again) : -1);
  }
  RenameFilterInProjects(FilterDir, name, target);
}

}  // namespace vantrel
