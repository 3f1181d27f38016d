#include "ui/LogView.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/Fonts.h"
#include "ui/QtText.h"

namespace vantrel {

LogModel::LogModel(OutputLog& log, QObject* parent) : QAbstractListModel(parent), log_(log) {
  log_.SetListener(this);
}

LogModel::~LogModel() { log_.SetListener(nullptr); }

int LogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_);
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= shown_) return {};
  if (role == Qt::DisplayRole) return ToQt(log_[static_cast<std::size_t>(index.row())].text);
  if (role == Qt::SizeHintRole && row_size_.isValid()) {
    // With uniform row sizes the view asks the first row only; its answer sets the scroll range.
    return row_size_;
  }
  return {};
}

void LogModel::Rebuild() {
  if (log_.size() <= shown_) return;
  beginInsertRows(QModelIndex(), static_cast<int>(shown_), static_cast<int>(log_.size()) - 1);
  shown_ = log_.size();
  endInsertRows();
}

void LogModel::SetRowSize(QSize size) {
  if (size == row_size_) return;
  row_size_ = size;
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

void LogModel::LinesAppended(std::size_t) {
  // Shown at the next Rebuild, so that a burst of lines costs one insertion.
}

void LogModel::Cleared() {
  beginResetModel();
  shown_ = 0;
  endResetModel();
}

LogView::LogView(LogModel& model, QWidget* parent) : QListView(parent), model_(model) {
  setModel(&model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFont(DefaultLogFont());
}

void LogView::SetTextColour(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::Text, colour);
  setPalette(colours);
}

void LogView::FitScrollWidth(bool fit) {
  model_.SetRowSize(QSize());
  if (!fit || model_.rowCount() == 0) return;
  QFontMetrics metrics(font());
  int widest = 0;
  for (int row = 0; row < model_.rowCount(); ++row) {
    widest = std::max(widest, metrics.horizontalAdvance(model_.index(row, 0).data().toString()));
  }
  // The row height stays the one the delegate gives the text.
  model_.SetRowSize(QSize(widest + 10, sizeHintForRow(0)));
}

}  // namespace vantrel
