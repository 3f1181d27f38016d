#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <cstddef>

#include "run/OutputLog.h"

namespace vantrel {

// The output log as a list model. Appends are not shown one by one: the model follows the log
// at each Rebuild (a run asks for one about every 200 ms), so a batch of lines costs one
// insertion. A clear of the log empties the model at once.
//
// Invariant: rowCount() never exceeds the log's size; rows [0, rowCount()) are the log's first
// lines, in order.
class LogModel : public QAbstractListModel, private OutputLog::Listener {
  Q_OBJECT
 public:
  // Becomes the log's listener until destroyed; `log` must outlive the model.
  explicit LogModel(OutputLog& log, QObject* parent = nullptr);
  ~LogModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Shows every line appended to the log since the last rebuild.
  void Rebuild();
  // The size every row claims, so that the view's horizontal scroll range covers the widest
  // line; an invalid size lets rows take their own text's size.
  void SetRowSize(QSize size);

 private:
  void LinesAppended(std::size_t first) override;
  void Cleared() override;

  OutputLog& log_;
  std::size_t shown_ = 0;
  QSize row_size_;
};

// The view over a LogModel: uniform row heights, several rows selectable, the log's font.
class LogView : public QListView {
  Q_OBJECT
 public:
  // Shows `model`, which must outlive the view's use of it.
  LogView(LogModel& model, QWidget* parent = nullptr);

  // The text colour of the whole view.
  void SetTextColour(const QColor& colour);
  // Sets the horizontal scroll range to the widest shown line plus a 10 pixel margin, or to 0
  // when `fit` is false (an emptied log).
  void FitScrollWidth(bool fit);

 private:
  LogModel& model_;
};

}  // namespace vantrel
