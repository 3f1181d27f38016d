#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "filter/FilterPreview.h"
#include "filter/FilterRules.h"

namespace vantrel {

// The lines of a filter preview for a list view: one row per PreviewLine, the text a run would
// log (or, for a line cut to nothing, the line as it came, struck through), with the look and the
// tooltip telling what the rules did to it.
class PreviewModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Filters `output` through `rules` and shows the result. `output` must stay unchanged while
  // it is shown (the tooltips quote its lines).
  void Show(const FilterRules& rules, const std::vector<std::string>& output);

  const std::vector<PreviewLine>& Lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QString ToolTip(const PreviewLine& line) const;
  QString RuleText(const PreviewLine& line) const;

  FilterRules rules_;
  const std::vector<std::string>* output_ = nullptr;
  std::vector<PreviewLine> lines_;
};

}  // namespace vantrel
