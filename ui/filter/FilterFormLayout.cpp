// The filter editor's controls, their connections and its stored settings.
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "platform/qt/FormSettings.h"
#include "ui/dialogs/UserAction.h"
#include "ui/filter/FilterForm.h"
#include "ui/filter/FilterPreview.h"
#include "ui/filter/RulePartsEditor.h"
#include "ui/widgets/ContextMenuKey.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// The floor for the rule list's width: the panel's minimum size in BuildRulesPanel, and the least
// value RestoreSettings accepts for a stored width.
constexpr int kMinRulesWidth = 185;
constexpr int kRightPanelWidth = 270;
constexpr int kHeadingHeight = 20;

// The group and the two keys under which StoreSettings saves and RestoreSettings looks. Changing
// one of them makes the values already stored for users unreachable, and the dialog then opens
// with its built-in sizes.
const QString kSettingsGroup = QStringLiteral("FilterForm");
const QString kRulesWidthKey = QStringLiteral("LhPanel.Width");
const QString kSplitterKey = QStringLiteral("PreviewSplitter.State");

// A button that presses only when clicked or when it is the default button: focus alone never
// makes it the default, so the default button always says which mode the dialog is in.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption) {
  QPushButton* button = MakeButton(parent, name, caption);
  button->setAutoDefault(false);
  return button;
}

// A menu entry whose shortcut acts while `list` (to which the menu belongs) has the focus.
QAction* ListAction(QMenu* menu, QWidget* list, const QString& caption, const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setShortcut(keys);
  // With Qt's default window context, Delete or Ctrl+A would act on the rule list even while
  // another control, such as a button, has the focus.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The menu owns the action, but the list has to hold it too: its shortcut is tied to the focus
  // of the widget it was added to, and so works while the menu is closed.
  list->addAction(action);
  return action;
}

}  // namespace

// Puts the two panels side by side above the preview. The rules panel has stretch 1 and the right
// panel 0, so extra window width goes to the rule list; RestoreSettings relies on this. The
// control pointers are null until this has run, so ConnectHandlers and RestoreSettings must come
// after it.
void TFilterEditForm::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  splitter_ = Named(new QSplitter(Qt::Vertical, this), "PreviewSplitter");
  auto* top = new QWidget(splitter_);
  auto* top_layout = new QHBoxLayout(top);
  top_layout->setContentsMargins(0, 0, 0, 0);
  top_layout->addWidget(BuildRulesPanel(), 1);
  top_layout->addWidget(BuildRightPanel(), 0);
  preview_ = new FilterPreview(splitter_);
  // The order matters: the panels become splitter index 0 and the preview index 1. The stretch
  // factors below and the stored splitter state refer to the parts by these positions.
  splitter_->addWidget(top);
  splitter_->addWidget(preview_);
  splitter_->setChildrenCollapsible(false);
  // A taller window gives its extra height to the preview, while the panels keep theirs.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_);

  // Possible only here, since BuildRightPanel creates the button. Buttons made by DialogButton
  // never become the default by focus, so the default must be set explicitly.
  ok_button_->setDefault(true);
}

QWidget* TFilterEditForm::BuildRulesPanel() {
  lh_panel_ = Named(new QWidget(this), "LhPanel");
  lh_panel_->setMinimumWidth(kMinRulesWidth);
  auto* left = new QVBoxLayout(lh_panel_);
  left->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QStringLiteral("Filter Rules"), lh_panel_);
  heading->setMinimumHeight(kHeadingHeight);
  left->addWidget(heading);
  filter_list_ = Named(new QListWidget(lh_panel_), "FilterList");
  // Moving, deleting and editing a rule each act on one line, the one SelectedRow reports.
  filter_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Makes the list emit customContextMenuRequested, which ConnectHandlers answers by opening
  // `command_popup_`, instead of handling the menu itself.
  filter_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(filter_list_, 1);

  auto* strip = new QGridLayout;
  add_rule_button_ = DialogButton(lh_panel_, "AddRuleButton", QStringLiteral("Add Rule"));
  delete_rule_button_ = DialogButton(lh_panel_, "DeleteRuleButton", QStringLiteral("Delete Rule"));
  move_up_button_ = DialogButton(lh_panel_, "MoveUpButton", QStringLiteral("Move Up"));
  move_down_button_ = DialogButton(lh_panel_, "MoveDownButton", QStringLiteral("Move Down"));
  strip->addWidget(add_rule_button_, 0, 0);
  strip->addWidget(delete_rule_button_, 0, 1);
  strip->addWidget(move_up_button_, 1, 0);
  strip->addWidget(move_down_button_, 1, 1);
  left->addLayout(strip);

  // The same four commands as the buttons above. ConnectHandlers ties each button and its menu
  // entry to one method, so a new command needs both connections, and code that enables or
  // disables one has to do the same for the other.
  command_popup_ = Named(new QMenu(filter_list_), "CommandPopup");
  move_up_action_ = ListAction(command_popup_, filter_list_, QStringLiteral("Move &Up"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
  move_down_action_ = ListAction(command_popup_, filter_list_, QStringLiteral("Move &Down"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
  command_popup_->addSeparator();
  add_rule_action_ = ListAction(command_popup_, filter_list_, QStringLiteral("Add Rule"),
                                QKeySequence(Qt::CTRL | Qt::Key_A));
  delete_rule_action_ = ListAction(command_popup_, filter_list_, QStringLiteral("Delete Rule"),
                                   QKeySequence(Qt::Key_Delete));
  AddContextMenuKey(filter_list_);
  return lh_panel_;
}

QWidget* TFilterEditForm::BuildRightPanel() {
  auto* right = Named(new QWidget(this), "RhPanel");
  // Fixed, not just preferred: RestoreSettings turns a rule list width into a window width by
  // adding a constant remainder, which holds only while this panel cannot grow.
  right->setFixedWidth(kRightPanelWidth);
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);

  auto* filter_group = new QGroupBox(QStringLiteral("Filter"), right);
  auto* filter_layout = new QGridLayout(filter_group);
  filter_combo_ = Named(new QComboBox(filter_group), "FilterComboBox");
  // In new-filter mode the chooser is editable, and by default Enter would add the typed text as
  // an entry, although no such filter file may exist.
  filter_combo_->setInsertPolicy(QComboBox::NoInsert);
  delete_button_ = DialogButton(filter_group, "DeleteButton", QStringLiteral("Delete"));
  new_filter_ = DialogButton(filter_group, "NewFilter", QStringLiteral("New Filter"));
  rename_button_ = DialogButton(filter_group, "RenameButton", QStringLiteral("Rename..."));
  filter_layout->addWidget(filter_combo_, 0, 0, 1, 2);
  filter_layout->addWidget(delete_button_, 1, 0);
  filter_layout->addWidget(new_filter_, 1, 1);
  filter_layout->addWidget(rename_button_, 2, 0);
  right_layout->addWidget(filter_group);

  rule_parts_ = new RulePartsEditor(right);
  right_layout->addWidget(rule_parts_);
  right_layout->addStretch(1);

  auto* buttons = new QGridLayout;
  apply_button_ = DialogButton(right, "ApplyButton", QStringLiteral("Apply"));
  ok_button_ = DialogButton(right, "OkButton", QStringLiteral("Ok"));
  cancel_button_ = DialogButton(right, "CancelButton", QStringLiteral("Cancel"));
  buttons->addWidget(apply_button_, 0, 1);
  buttons->addWidget(ok_button_, 1, 0);
  buttons->addWidget(cancel_button_, 1, 1);
  right_layout->addLayout(buttons);
  return right;
}

// Joins the controls to the form's methods, mostly through UserActions. The methods take no
// parameters, so what a signal carries is dropped: FilterComboBoxClick, for one, is not told the
// index that `activated` reports.
void TFilterEditForm::ConnectHandlers() {
  const UserActions actions(dialogs_, this);
  const auto on = [&](auto* sender, auto signal, void (TFilterEditForm::*method)()) {
    actions.Connect(sender, signal, this, method);
  };
  // Emitted for keyboard and mouse, and also when code changes the selection, so FilterListClick
  // can run in the middle of a method that refills or reselects the list.
  on(filter_list_, &QListWidget::itemSelectionChanged, &TFilterEditForm::FilterListClick);
  // For a scrolling view the reported point is relative to the viewport, not the list's frame, so
  // the viewport must do the mapping. `popup` returns at once; the chosen entry arrives later
  // through its own `triggered`.
  connect(filter_list_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { command_popup_->popup(filter_list_->viewport()->mapToGlobal(at)); });
  on(move_up_button_, &QPushButton::clicked, &TFilterEditForm::MoveUpButtonClick);
  on(move_down_button_, &QPushButton::clicked, &TFilterEditForm::MoveDownButtonClick);
  on(move_up_action_, &QAction::triggered, &TFilterEditForm::MoveUpButtonClick);
  on(move_down_action_, &QAction::triggered, &TFilterEditForm::MoveDownButtonClick);
  on(add_rule_button_, &QPushButton::clicked, &TFilterEditForm::AddRuleClick);
  on(add_rule_action_, &QAction::triggered, &TFilterEditForm::AddRuleClick);
  on(delete_rule_button_, &QPushButton::clicked, &TFilterEditForm::DeleteRuleClick);
  on(delete_rule_action_, &QAction::triggered, &TFilterEditForm::DeleteRuleClick);
  // `activated` comes only from the user's choice, even of the entry already shown. Code that sets
  // the index has to call FilterComboBoxClick itself to load the filter. `editTextChanged` below
  // differs: it also follows text set by code while the chooser is editable.
  on(filter_combo_, &QComboBox::activated, &TFilterEditForm::FilterComboBoxClick);
  on(filter_combo_, &QComboBox::editTextChanged, &TFilterEditForm::FilterComboBoxChange);
  on(delete_button_, &QPushButton::clicked, &TFilterEditForm::DeleteButtonClick);
  on(new_filter_, &QPushButton::clicked, &TFilterEditForm::NewFilterClick);
  on(rename_button_, &QPushButton::clicked, &TFilterEditForm::RenameButtonClick);
  on(rule_parts_, &RulePartsEditor::LineEdited, &TFilterEditForm::RuleLineEdited);
  on(apply_button_, &QPushButton::clicked, &TFilterEditForm::ApplyButtonClick);
  // Both `accept` and `reject` end in `done`, which the form overrides, so Ok, Cancel and the
  // Escape key pass through that one place before the dialog closes.
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFilterEditForm::RestoreSettings() {
  // The window's width beside the rule list is fixed by the right panel and the margins, so a
  // stored rule list width is a window width.
  const int beside_rules = width() - lh_panel_->width();
  platform::FormSettings settings(kSettingsGroup);
  settings.RestorePlacement(*this);
  // Comes after the placement, so the stored list width decides the window's width and the
  // placement its height. With a window of 640 and a list of 350, 290 lies beside the list: a
  // stored 400 gives a window of 690, while a stored 100 is raised to 185 and gives 475. A value
  // that is no number reads as 0 and is raised likewise.
  if (std::optional<QVariant> rules_width = settings.Value(kRulesWidthKey)) {
    resize(std::max(rules_width->toInt(), kMinRulesWidth) + beside_rules, height());
  }
  // Last, so that the heights are shared out in the window's final size. Data that QSplitter does
  // not recognise is refused and leaves the present division.
  if (std::optional<QVariant> state = settings.Value(kSplitterKey)) {
    splitter_->restoreState(state->toByteArray());
  }
}

// The counterpart of RestoreSettings, with the same group and keys. The splitter state holds sizes
// by position, so another part in the splitter or another order would make states stored earlier
// fit badly.
void TFilterEditForm::StoreSettings() {
  platform::FormSettings settings(kSettingsGroup);
  settings.StorePlacement(*this);
  settings.SetValue(kRulesWidthKey, lh_panel_->width());
  settings.SetValue(kSplitterKey, splitter_->saveState());
}

}  // namespace vantrel
