#include "ui/filter/RulePartsEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "filter/RuleLine.h"
#include "output/RuleFormats.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {
namespace {

// The entries of the position list; "at column" takes its column from the spin box beside it.
constexpr int kAtColumn = -1;

struct ActionEntry {
  FilterAction action;
  const char* hint;
};
constexpr ActionEntry kActions[] = {
    {FilterAction::kKeepLine, "Leave the line as it is (and try no later rule)"},
    {FilterAction::kAppend, "Join the columns below onto the line before, after \": \""},
    {FilterAction::kDelete, "Hide the line (the log shows it when not filtered)"},
    {FilterAction::kKeepAfter, "Keep only what follows the search text"},
    {FilterAction::kKeepBefore, "Keep only what precedes the search text"},
    {FilterAction::kKeep, "Keep only the search text"},
    {FilterAction::kLocate,
     "The search text is a pattern (PCRE2) that names the place the line points to, by its "
     "groups (?<file>...), (?<line>...) and optionally (?<column>...), (?<severity>...), "
     "(?<message>...)"},
};

QSpinBox* ByteSpin(QWidget* parent, const char* name, int minimum, const QString& hint) {
  auto* spin = Named(new QSpinBox(parent), name, hint);
  spin->setRange(minimum, 255);
  return spin;
}

}  // namespace

RulePartsEditor::RulePartsEditor(QWidget* parent)
    : QGroupBox(QStringLiteral("Filter String"), parent) {
  setObjectName(QStringLiteral("RulePartsEditor"));
  BuildLayout();
  ShowNoLine();
}

void RulePartsEditor::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  filter_string_edit_ = Named(new QLineEdit(this), "FilterStringEdit",
                              QStringLiteral("The rule line as the filter file holds it"));
  // A rule line is one line of the file: a line end pasted into it would split it in two when
  // it is written, so text holding one is refused.
  filter_string_edit_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[^\r\n]*")), filter_string_edit_));
  layout->addWidget(filter_string_edit_);

  parts_ = new QWidget(this);
  auto* grid = new QGridLayout(parts_);
  grid->setContentsMargins(0, 0, 0, 0);
  search_edit_ = Named(new QLineEdit(parts_), "SearchEdit",
                       QStringLiteral("The text to find, byte for byte and case-sensitive"));
  // A search text ends at the next double quote, so it can hold none, and lies within its line.
  search_edit_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[^\"\r\n]*")), search_edit_));
  position_combo_ = Named(new QComboBox(parts_), "PositionCombo");
  position_combo_->addItem(QStringLiteral("anywhere (0)"), 0);
  position_combo_->addItem(QStringLiteral("at column"), kAtColumn);
  position_combo_->addItem(QStringLiteral("not in the line (255)"), 255);
  position_combo_->setItemData(0, QStringLiteral("The search text may stand anywhere in the line"),
                               Qt::ToolTipRole);
  position_combo_->setItemData(
      1, QStringLiteral("The first occurrence of the search text must begin at this column"),
      Qt::ToolTipRole);
  position_combo_->setItemData(
      2, QStringLiteral("The rule matches lines that do not contain the search text"),
      Qt::ToolTipRole);
  column_spin_ = ByteSpin(parts_, "ColumnSpin", 1, QStringLiteral("Column, counted from 1"));
  column_spin_->setMaximum(254);
  action_combo_ = Named(new QComboBox(parts_), "ActionCombo");
  for (const ActionEntry& entry : kActions) {
    action_combo_->addItem(ToQt(ActionWord(entry.action)), static_cast<int>(entry.action));
    action_combo_->setItemData(action_combo_->count() - 1, QString::fromLatin1(entry.hint),
                               Qt::ToolTipRole);
  }
  start_spin_ =
      ByteSpin(parts_, "StartSpin", 0,
               QStringLiteral("First column joined onto the line before (0 counts as 1)"));
  length_spin_ = ByteSpin(parts_, "LengthSpin", 0, QStringLiteral("How many characters to join"));

  auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), parts_); };
  grid->addWidget(label("Search text"), 0, 0);
  grid->addWidget(search_edit_, 0, 1, 1, 3);
  grid->addWidget(Named(label("Position"), "PositionLabel"), 1, 0);
  grid->addWidget(position_combo_, 1, 1, 1, 2);
  grid->addWidget(column_spin_, 1, 3);
  grid->addWidget(label("Action"), 2, 0);
  grid->addWidget(action_combo_, 2, 1, 1, 3);
  grid->addWidget(label("Join from"), 3, 0);
  grid->addWidget(start_spin_, 3, 1);
  grid->addWidget(label("length"), 3, 2, Qt::AlignRight);
  grid->addWidget(length_spin_, 3, 3);
  grid->setColumnStretch(1, 1);
  layout->addWidget(parts_);

  notes_label_ = Named(new QLabel(this), "RuleNotes");
  notes_label_->setWordWrap(true);
  notes_label_->setTextFormat(Qt::PlainText);
  // Room for two lines of notes at all times, so that the fields above never move when a
  // warning comes or goes.
  notes_label_->setMinimumHeight(notes_label_->fontMetrics().lineSpacing() * 2);
  notes_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(notes_label_);

  connect(filter_string_edit_, &QLineEdit::textChanged, this, &RulePartsEditor::RawTextEdited);
  connect(search_edit_, &QLineEdit::textChanged, this, &RulePartsEditor::SearchEdited);
  for (QComboBox* box : {position_combo_, action_combo_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &RulePartsEditor::PartEdited);
  }
  for (QSpinBox* spin : {column_spin_, start_spin_, length_spin_}) {
    connect(spin, &QSpinBox::valueChanged, this, &RulePartsEditor::PartEdited);
  }
}

void RulePartsEditor::ShowLine(const std::string& line) {
  line_ = line;
  rule_ = ParseRuleLine(line_);
  filter_string_edit_->setEnabled(true);
  ShowLineText(true);
}

void RulePartsEditor::ShowNoLine() {
  line_.clear();
  rule_ = FilterRule();
  ShowLineText(true);
  filter_string_edit_->setEnabled(false);
  parts_->setEnabled(false);
  notes_label_->clear();
}

void RulePartsEditor::SelectLine() {
  filter_string_edit_->setFocus();
  filter_string_edit_->selectAll();
}

void RulePartsEditor::RawTextEdited() {
  if (showing_) return;
  line_ = FromQt(filter_string_edit_->text());
  rule_ = ParseRuleLine(line_);
  ShowLineText(false);
  emit LineEdited();
}

void RulePartsEditor::SearchEdited() {
  if (showing_) return;
  rule_.search = FromQt(search_edit_->text());
  line_ = ComposeRuleLine(rule_);
  ShowLineText(true);
  emit LineEdited();
}

void RulePartsEditor::PartEdited() {
  if (showing_) return;
  const int position = position_combo_->currentData().toInt();
  const int action = action_combo_->currentIndex() < 0 ? 0 : action_combo_->currentData().toInt();
  rule_.word = FilterRule::MakeWord(
      static_cast<std::uint8_t>(position == kAtColumn ? column_spin_->value() : position),
      static_cast<FilterAction>(action), static_cast<std::uint8_t>(start_spin_->value()),
      static_cast<std::uint8_t>(length_spin_->value()));
  line_ = ComposeRuleLine(rule_);
  ShowLineText(true);
  emit LineEdited();
}

void RulePartsEditor::ShowLineText(bool raw_too) {
  const RuleLineCheck check = CheckRuleLineAndPattern(line_);
  showing_ = true;
  if (raw_too) {
    // The cursor stays where the user typed; only a line that differs is put in.
    const QString text = ToQt(line_);
    if (filter_string_edit_->text() != text) filter_string_edit_->setText(text);
  }
  // A line that is no rule has no parts: a run never reads it.
  ShowParts(check.is_rule ? rule_ : FilterRule());
  showing_ = false;

  parts_->setEnabled(check.is_rule);
  QStringList notes;
  for (const std::string& note : check.notes) notes << ToQt(note);
  notes_label_->setText(notes.join(QLatin1Char('\n')));
  // A line that is no rule is an error; the other notes are warnings about a working rule.
  notes_label_->setStyleSheet(check.is_rule ? QString()
                                            : ProblemTextStyle(notes_label_->palette()));
}

void RulePartsEditor::ShowParts(const FilterRule& rule) {
  const QString search = ToQt(rule.search);
  if (search_edit_->text() != search) search_edit_->setText(search);
  const std::uint8_t position = rule.Position();
  const bool at_column = position != kPositionAnywhere && position != kPositionAbsent;
  position_combo_->setCurrentIndex(position_combo_->findData(at_column ? kAtColumn : position));
  if (at_column) column_spin_->setValue(position);
  column_spin_->setEnabled(at_column);
  // A rule without a known action shows none; the notes say why.
  action_combo_->setCurrentIndex(action_combo_->findData(static_cast<int>(rule.Action())));
  // The numbers are the line's own even where the action does not read them, so that no other
  // line's numbers show, and choosing "append" starts from what the line holds.
  const bool appends = rule.Action() == FilterAction::kAppend;
  start_spin_->setValue(rule.StartColumn());
  length_spin_->setValue(rule.Length());
  start_spin_->setEnabled(appends);
  length_spin_->setEnabled(appends);
}

}  // namespace vantrel
