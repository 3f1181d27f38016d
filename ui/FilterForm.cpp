#include "ui/FilterForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/AppError.h"
#include "common/Text.h"
#include "filter/FilterFiles.h"
#include "filter/FilterRules.h"
#include "platform/qt/FormSettings.h"
#include "project/ListFiles.h"
#include "project/ProjectFolder.h"
#include "ui/Fonts.h"
#include "ui/NameItems.h"
#include "ui/QtText.h"
#include "ui/UserAction.h"
#include "ui/WidgetMaking.h"

namespace vantrel {
namespace {

constexpr int kDesignedWidth = 389;
constexpr int kDesignedHeight = 347;
constexpr int kMinRulesWidth = 185;
constexpr int kRightPanelWidth = 204;
constexpr int kHeadingHeight = 20;
constexpr int kButtonStripHeight = 41;

const QString kSettingsGroup = QStringLiteral("FilterForm");
const QString kRulesWidthKey = QStringLiteral("LhPanel.Width");
const QString kNewFilterCaption = QStringLiteral("New Filter");

// A button that presses only when clicked or when it is the default button: focus alone never
// makes it the default, so the default button always says which mode the dialog is in.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption) {
  QPushButton* button = MakeButton(parent, name, caption);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TFilterEditForm::TFilterEditForm(UserDialogs& dialogs, std::string program_dir, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), program_dir_(std::move(program_dir)) {
  setObjectName(QStringLiteral("FilterEditForm"));
  setWindowTitle(QStringLiteral("Edit Filter"));
  setFont(WindowFont());
  BuildLayout();
  ConnectHandlers();
  resize(kDesignedWidth, kDesignedHeight);
}

void TFilterEditForm::BuildLayout() {
  auto* layout = new QHBoxLayout(this);

  lh_panel_ = Named(new QWidget(this), "LhPanel");
  lh_panel_->setMinimumWidth(kMinRulesWidth);
  auto* left = new QVBoxLayout(lh_panel_);
  left->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QStringLiteral("Filter Rules"), lh_panel_);
  heading->setMinimumHeight(kHeadingHeight);
  left->addWidget(heading);
  filter_list_ = Named(new QListWidget(lh_panel_), "FilterList");
  filter_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  filter_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(filter_list_, 1);
  auto* strip = new QWidget(lh_panel_);
  strip->setMinimumHeight(kButtonStripHeight);
  auto* strip_layout = new QHBoxLayout(strip);
  strip_layout->setContentsMargins(0, 0, 0, 0);
  move_up_button_ = DialogButton(strip, "MoveUpButton", QStringLiteral("Move Up"));
  move_down_button_ = DialogButton(strip, "MoveDownButton", QStringLiteral("Move Down"));
  strip_layout->addWidget(move_up_button_);
  strip_layout->addWidget(move_down_button_);
  strip_layout->addStretch(1);
  left->addWidget(strip);

  // Only the two move entries of the rule list's menu do anything, so only they are offered.
  command_popup_ = Named(new QMenu(filter_list_), "CommandPopup");
  move_up_action_ = command_popup_->addAction(QStringLiteral("Move &Up"));
  move_up_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
  move_down_action_ = command_popup_->addAction(QStringLiteral("Move &Down"));
  move_down_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
  for (QAction* action : {move_up_action_, move_down_action_}) {
    // The shortcuts act while the rule list has the focus, as the menu belongs to it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    filter_list_->addAction(action);
  }

  auto* right = Named(new QWidget(this), "RhPanel");
  right->setMinimumWidth(kRightPanelWidth);
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);

  auto* filter_group = new QGroupBox(QStringLiteral("Filter"), right);
  auto* filter_layout = new QGridLayout(filter_group);
  filter_combo_ = Named(new QComboBox(filter_group), "FilterComboBox");
  filter_combo_->setInsertPolicy(QComboBox::NoInsert);
  delete_button_ = DialogButton(filter_group, "DeleteButton", QStringLiteral("Delete"));
  new_filter_ = DialogButton(filter_group, "NewFilter", kNewFilterCaption);
  filter_layout->addWidget(filter_combo_, 0, 0, 1, 2);
  filter_layout->addWidget(delete_button_, 1, 0);
  filter_layout->addWidget(new_filter_, 1, 1);
  right_layout->addWidget(filter_group);

  auto* string_group = new QGroupBox(QStringLiteral("Filter String"), right);
  auto* string_layout = new QGridLayout(string_group);
  filter_string_edit_ = Named(new QLineEdit(string_group), "FilterStringEdit");
  auto* position_label =
      Named(new QLabel(QStringLiteral("Position"), string_group), "PositionLabel");
  // Positions are edited as part of the rule line's text; this list is never filled.
  position_combo_ = Named(new QComboBox(string_group), "PositionCombo");
  string_layout->addWidget(filter_string_edit_, 0, 0, 1, 2);
  string_layout->addWidget(position_label, 1, 0);
  string_layout->addWidget(position_combo_, 1, 1);
  string_layout->setColumnStretch(1, 1);
  right_layout->addWidget(string_group);
  right_layout->addStretch(1);

  auto* buttons = new QGridLayout;
  apply_button_ = DialogButton(right, "ApplyButton", QStringLiteral("Apply"));
  ok_button_ = DialogButton(right, "OkButton", QStringLiteral("Ok"));
  cancel_button_ = DialogButton(right, "CancelButton", QStringLiteral("Cancel"));
  buttons->addWidget(apply_button_, 0, 1);
  buttons->addWidget(ok_button_, 1, 0);
  buttons->addWidget(cancel_button_, 1, 1);
  right_layout->addLayout(buttons);

  layout->addWidget(lh_panel_, 1);
  layout->addWidget(right, 0);

  ok_button_->setDefault(true);
  move_up_button_->setEnabled(false);
  move_down_button_->setEnabled(false);
  move_up_action_->setEnabled(false);
  move_down_action_->setEnabled(false);
  apply_button_->setEnabled(false);
}

void TFilterEditForm::Guarded(const std::function<void()>& action) {
  RunUserAction(dialogs_, this, action);
}

void TFilterEditForm::ConnectHandlers() {
  const UserActions actions(dialogs_, this);
  const auto on = [&](auto* sender, auto signal, void (TFilterEditForm::*method)()) {
    actions.Connect(sender, signal, this, method);
  };
  on(filter_list_, &QListWidget::itemSelectionChanged, &TFilterEditForm::FilterListClick);
  connect(filter_list_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { command_popup_->popup(filter_list_->viewport()->mapToGlobal(at)); });
  on(move_up_button_, &QPushButton::clicked, &TFilterEditForm::MoveUpButtonClick);
  on(move_down_button_, &QPushButton::clicked, &TFilterEditForm::MoveDownButtonClick);
  on(move_up_action_, &QAction::triggered, &TFilterEditForm::MoveUpButtonClick);
  on(move_down_action_, &QAction::triggered, &TFilterEditForm::MoveDownButtonClick);
  on(filter_combo_, &QComboBox::activated, &TFilterEditForm::FilterComboBoxClick);
  on(filter_combo_, &QComboBox::editTextChanged, &TFilterEditForm::FilterComboBoxChange);
  on(delete_button_, &QPushButton::clicked, &TFilterEditForm::DeleteButtonClick);
  on(new_filter_, &QPushButton::clicked, &TFilterEditForm::NewFilterClick);
  on(filter_string_edit_, &QLineEdit::textChanged, &TFilterEditForm::FilterStringEditChange);
  on(apply_button_, &QPushButton::clicked, &TFilterEditForm::ApplyButtonClick);
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFilterEditForm::showEvent(QShowEvent* event) {
  if (!settings_restored_) {
    settings_restored_ = true;
    Guarded([this] { RestoreSettings(); });
  }
  QDialog::showEvent(event);
  // Coming back from the task bar is no new showing; every showing asked for by the program is.
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TFilterEditForm::done(int result) {
  Guarded([this] { StoreSettings(); });
  QDialog::done(result);
}

void TFilterEditForm::RestoreSettings() {
  // The window's width beside the rule list is fixed by the right panel and the margins, so a
  // stored rule list width is a window width.
  const int beside_rules = width() - lh_panel_->width();
  platform::FormSettings settings(kSettingsGroup);
  settings.RestorePlacement(*this);
  if (std::optional<QVariant> rules_width = settings.Value(kRulesWidthKey)) {
    resize(std::max(rules_width->toInt(), kMinRulesWidth) + beside_rules, height());
  }
}

void TFilterEditForm::StoreSettings() {
  platform::FormSettings settings(kSettingsGroup);
  settings.StorePlacement(*this);
  settings.SetValue(kRulesWidthKey, lh_panel_->width());
}

void TFilterEditForm::FormShow() {
  // Nothing of an earlier showing can be applied to this one's files.
  ShowRules({}, {});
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
  const std::string name = ItemName(filter_combo_, filter_combo_->currentIndex());
  if (filter_combo_->currentIndex() < 0 || TrimBlanks(name).empty()) {
    // No filter left to choose: nothing is shown that "Apply" could write anywhere.
    ShowRules({}, {});
    const QSignalBlocker quiet(filter_string_edit_);
    filter_string_edit_->clear();
    return;
  }
  const std::string path = FilterFilePath(name, FilterDir);
  std::string error;
  std::optional<std::vector<std::string>> lines = ReadRuleLines(path, error);
  if (!lines) {
    // The list keeps the rules it showed, but they are not this filter's: they must not be
    // written under its name by a pending "Apply".
    apply_button_->setEnabled(false);
    throw AppError("Cannot open file \"" + path + "\". " + error);
  }
  ShowRules(std::move(*lines), path);
}

void TFilterEditForm::FilterComboBoxChange() {
  if (!new_filter_mode_) return;
  new_filter_->setEnabled(NewNameAcceptable(filter_combo_->currentText()));
}

bool TFilterEditForm::NewNameAcceptable(const QString& typed) const {
  return NewFilterNameAcceptable(FilterDir, FromQt(typed));
}

void TFilterEditForm::ShowRules(std::vector<std::string> lines, std::string path) {
  rules_ = std::move(lines);
  shown_path_ = std::move(path);
  {
    const QSignalBlocker quiet(filter_list_);
    filter_list_->clear();
    for (const std::string& line : rules_) filter_list_->addItem(ToQt(line));
    if (!rules_.empty()) filter_list_->setCurrentRow(0);
  }
  FilterListClick();
}

int TFilterEditForm::SelectedRow() const {
  const QList<QListWidgetItem*> selected = filter_list_->selectedItems();
  return selected.isEmpty() ? -1 : filter_list_->row(selected.front());
}

void TFilterEditForm::FilterListClick() {
  const int row = SelectedRow();
  if (row >= 0) {
    // Showing the line is no edit of it.
    const QSignalBlocker quiet(filter_string_edit_);
    filter_string_edit_->setText(filter_list_->item(row)->text());
  }
  const bool can_move_up = row > 0;
  const bool can_move_down = row >= 0 && row + 1 < filter_list_->count();
  move_up_button_->setEnabled(can_move_up);
  move_down_button_->setEnabled(can_move_down);
  move_up_action_->setEnabled(can_move_up);
  move_down_action_->setEnabled(can_move_down);
  apply_button_->setEnabled(false);
}

void TFilterEditForm::FilterStringEditChange() {
  const int row = SelectedRow();
  if (row < 0) return;
  rules_[static_cast<std::size_t>(row)] = FromQt(filter_string_edit_->text());
  filter_list_->item(row)->setText(filter_string_edit_->text());
  apply_button_->setEnabled(true);
}

void TFilterEditForm::MoveSelected(int step) {
  const int row = SelectedRow();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= filter_list_->count()) return;
  std::swap(rules_[static_cast<std::size_t>(row)], rules_[static_cast<std::size_t>(target)]);
  {
    const QSignalBlocker quiet(filter_list_);
    filter_list_->insertItem(target, filter_list_->takeItem(row));
    filter_list_->setCurrentRow(target);
  }
  FilterListClick();
  apply_button_->setEnabled(true);
}

void TFilterEditForm::ApplyButtonClick() {
  if (shown_path_.empty()) return;
  // On failure "Apply" stays enabled, so the user can try again.
  if (!WriteRuleLines(shown_path_, rules_)) throw AppError::UnableToWrite(shown_path_);
  apply_button_->setEnabled(false);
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
  FilterComboBoxChange();
}

void TFilterEditForm::ConfirmNewFilter() {
  const QString typed = filter_combo_->currentText();
  if (!NewNameAcceptable(typed)) return;
  // The file gets the name that was checked, so that the entry, the file and every later load
  // and write agree on it.
  const std::string name(TrimBlanks(FromQt(typed)));
  // When it cannot be made, the dialog stays in new-filter mode, so the user can change the name.
  CreateFilterFile(FilterDir, name);
  LeaveNewFilterMode(QStringLiteral("New"));
  {
    const QSignalBlocker quiet(filter_combo_);
    AddNameItem(filter_combo_, name);
    filter_combo_->setCurrentIndex(filter_combo_->count() - 1);
  }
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
}

void TFilterEditForm::DeleteButtonClick() {
  const int index = filter_combo_->currentIndex();
  if (new_filter_mode_ || index < 0) return;
  // A name that could reach outside the folder deletes nothing, and its entry stays. A failure
  // to delete is not reported; the entry stays gone until the next showing.
  const std::optional<std::string> path =
      DeleteFilterFile(FilterDir, ItemName(filter_combo_, index));
  if (!path) return;
  {
    const QSignalBlocker quiet(filter_combo_);
    filter_combo_->removeItem(index);
    filter_combo_->setCurrentIndex(std::min(index, filter_combo_->count() - 1));
  }
  // The deleted filter's rules belong to no file now, even if the next filter cannot be read.
  if (*path == shown_path_) ShowRules({}, {});
  FilterComboBoxClick();
}

}  // namespace vantrel
