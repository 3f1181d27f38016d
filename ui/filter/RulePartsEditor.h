#pragma once

#include <QGroupBox>
#include <string>

#include "filter/FilterRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vantrel {

// The "Filter String" group of the filter editor: one rule line as raw text and, beside it, its
// parts (search text, position, action, and the start column and length that "append" reads),
// with what is wrong with the line said in words.
//
// It keeps true:
//  - The raw text and the parts show the same line: editing the raw text shows its parts as a
//    run reads them; editing a part writes the line anew from the parts (ComposeRuleLine).
//  - Line() is the line's bytes. A line shown and not edited keeps them exactly; a part edit
//    keeps the bytes of the parts not edited (an 8-bit search text survives a new action).
//  - A line that is no rule (it does not begin with a double quote) is said to be no rule, and
//    its parts cannot be edited until the raw text makes it one.
//  - LineEdited is emitted for the user's edits only, never for ShowLine or ShowNoLine.
class RulePartsEditor : public QGroupBox {
  Q_OBJECT
 public:
  explicit RulePartsEditor(QWidget* parent = nullptr);

  // Shows `line` (its raw text, its parts and its notes) and enables editing.
  void ShowLine(const std::string& line);
  // Shows nothing and disables editing: no rule line is selected.
  void ShowNoLine();
  // The line as it stands after the user's edits.
  const std::string& Line() const { return line_; }
  // Gives the raw text the keyboard focus with all of it selected, so typing replaces it.
  void SelectLine();

 signals:
  // The user changed the line, in the raw text or through one of its parts.
  void LineEdited();

 private:
  void BuildLayout();
  void RawTextEdited();
  void SearchEdited();
  void PartEdited();
  // Puts the line into the raw text, the parts and the notes, emitting nothing.
  void ShowLineText(bool raw_too);
  void ShowParts(const FilterRule& rule);

  std::string line_;
  FilterRule rule_;       // the line as a run reads it
  bool showing_ = false;  // the widgets are being set from the line: their signals are no edits

  QLineEdit* filter_string_edit_ = nullptr;
  QLineEdit* search_edit_ = nullptr;
  QComboBox* position_combo_ = nullptr;
  QSpinBox* column_spin_ = nullptr;
  QComboBox* action_combo_ = nullptr;
  QSpinBox* start_spin_ = nullptr;
  QSpinBox* length_spin_ = nullptr;
  QLabel* notes_label_ = nullptr;
  QWidget* parts_ = nullptr;
};

}  // namespace vantrel
