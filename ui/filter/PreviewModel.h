#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "filter/FilterPreview.h"
#include "filter/FilterRules.h"
#include "locate/LocationParser.h"

namespace vantrel {

// The lines of a filter preview for a list view: one row per PreviewLine, the text a run would
// log (or, for a line cut to nothing, the line as it came, struck through), with the look and the
// tooltip telling what the rules did to it, and the place a run would find in it (by the rules'
// "locate" patterns or a built-in format): an icon of its severity and the place in the tooltip.
class PreviewModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Filters `output` through `rules` and shows the result. `output` must stay unchanged while
  // it is shown (the tooltips quote its lines).
  void Show(const FilterRules& rules, const std::vector<std::string>& output);

  const std::vector<PreviewLine>& Lines() const { return lines_; }
  // The place found in each line, in the order of Lines(); std::nullopt where none is.
  const std::vector<std::optional<LineLocation>>& Places() const { return places_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QString ToolTip(const PreviewLine& line) const;
  QString RuleText(const PreviewLine& line) const;
  const std::optional<LineLocation>& PlaceOf(int row) const;

  FilterRules rules_;
  const std::vector<std::string>* output_ = nullptr;
  std::vector<PreviewLine> lines_;
  std::vector<std::optional<LineLocation>> places_;
};

}  // namespace vantrel
