// The output log in the window (ui/log/): its model and view, the delegate that draws marks and
// colours, the "View Output" page with its menu and the jump to the editor, and find in the log.
#pragma once

#include <QAbstractItemView>
#include <cstddef>
#include <functional>

#include "ui/log/LogModel.h"

namespace vantrel {

// The view over a LogModel, built so that nothing it does costs in proportion to the log: rows
// are one line of text high and scrolled by whole rows, so a row's place is arithmetic on its
// number; only the rows in view are asked for and painted, from the log's own storage; adding
// rows, and changing the row set, only set the scroll range. (A QListView lays out every row
// again at each insertion: half a second at ten million lines.)
//
// It keeps the user's place: new lines never move the rows in view unless the view is scrolled
// to its end, where it follows them; a change of the row set (Filtered, Errors only) keeps the
// first line in view, the focused line and the selected lines (those still shown).
//
// With soft wrap a row is as many text rows high as its line needs at the view's width (the
// delegate says how many); it stays one row for selection, find and double click. With times
// a margin left of the rows shows when each line came, counted from its command's start.
class LogView : public QAbstractItemView {
  Q_OBJECT
 public:
  // Shows `model`, which must outlive the view.
  LogView(LogModel& model, QWidget* parent = nullptr);

  // Shows the lines appended to the log since the last call.
  void ShowNewLines();
  // Shows every line, or only those not hidden.
  void SetFiltered(bool filtered);
  // Shows only the lines that name a file, or every line.
  void SetErrorsOnly(bool errors_only);
  // Wraps long lines at the view's width instead of scrolling sideways.
  void SetWrap(bool wrap);
  bool Wrap() const { return wrap_; }
  // Shows each line's time since its command started in a margin.
  void SetTimes(bool times);
  bool Times() const { return times_; }

  // Sets the horizontal scroll range to the widest shown line plus a 10 pixel margin.
  void FitScrollWidth();
  // Sets the horizontal scroll range to 0 (an emptied log).
  void ClearScrollWidth();
  int ScrollWidth() const { return scroll_width_; }
  // The row at the top of the view.
  int TopRow() const;
  // The height of one text row: every row's without wrap.
  int LineHeight() const { return line_height_; }

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  // Typing in the view searches nothing: the find bar does, without a pass over every row.
  void keyboardSearch(const QString& search) override { (void)search; }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override {
    (void)index;
    return false;
  }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                   const QList<int>& roles = QList<int>()) override;
  void changeEvent(QEvent* event) override;

 private:
  bool AtEnd() const;
  // Changes the row set with `change`, keeping the user's place by log line.
  void KeepPlace(const std::function<void()>& change);
  // The option every row is drawn with, before its own rectangle and state.
  QStyleOptionViewItem RowOption() const;
  // The height of `row`: one text row, or with wrap as many as its line needs.
  int RowHeight(int row) const;
  int RowHeight(int row, const QStyleOptionViewItem& option) const;
  // The top of `row` in the viewport; rows far outside it are placed as if one text row high.
  int RowY(int row) const;
  // The row at viewport height `y` (rowCount() below the last; negative above the first).
  int RowAtY(int y) const;
  // The top row that shows `row` whole at the bottom of the view (as far as it fits), and the
  // one that shows it in the middle.
  int TopForBottom(int row) const;
  int TopForCenter(int row) const;
  // The width of the time margin; 0 without times.
  int MarginWidth() const;
  // The width every row is drawn with: the scroll range, never narrower than the view.
  int RowWidth() const;
  // Gives the model the measure of the current font, and takes its row height.
  void FollowFont();

  LogModel& model_;
  int scroll_width_ = 0;
  int line_height_ = 1;
  bool wrap_ = false;
  bool times_ = false;
};

}  // namespace vantrel
