// The output log in the window (ui/log/): its model and view, the delegate that draws marks and
// colours, the "View Output" page with its menu and the jump to the editor, and find in the log.
#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "locate/ErrorNavigation.h"
#include "output/OutputLog.h"
#include "output/RunProblems.h"

namespace vantrel {

// The output log as a list model, in one of two states: all lines, or filtered (the lines that
// carry no record or whose record is not Hidden). It also counts the errors and warnings among
// the lines it shows.
//
// Lines appended to the log are taken in at once (sorted into the filtered list and measured),
// but shown only at the next Rebuild, which adds them as rows in one insertion; a run asks for a
// rebuild about every 200 ms, so a burst of lines costs one insertion. A toggle of the filter and
// a clear of the log reset the model. The model never copies a text: rows read the log.
//
// Invariants: the log lines [0, shown_) are the ones the rows show; unhidden_ lists, in order,
// the taken lines that the filtered state shows, and its first shown_unhidden_ entries are the
// shown ones. A row's text is decoded from UTF-8 only when asked for, so an invalid byte shows as
// a replacement character and the line stays whole.
class LogModel : public QAbstractListModel, private OutputLog::Listener {
  Q_OBJECT
 public:
  // The pixel width of a line's text in the view's font.
  using Measure = std::function<int(std::string_view text)>;
  // The severity (an ErrorSeverity as an int) of a row whose line names a file; none for others.
  static constexpr int kSeverityRole = Qt::UserRole + 1;
  // True for a located line that its command's last run did not report (RunProblems).
  static constexpr int kNewRole = Qt::UserRole + 2;

  // Becomes the log's listener until destroyed; `log` must outlive the model. Starts filtered.
  explicit LogModel(OutputLog& log, QObject* parent = nullptr);
  ~LogModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The view asks for an index of every row at each layout; this one checks only the bounds.
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the text; ToolTipRole: the location hint ("file @ line", with ":col" when the
  // column is known); SizeHintRole: the size of every row; kSeverityRole.
  QVariant data(const QModelIndex& index, int role) const override;

  // Shows the lines appended since the last rebuild. True when rows were added.
  bool Rebuild();
  // A rebuild would add rows.
  bool HasNewRows() const {
    return (filtered_ ? unhidden_.size() - shown_unhidden_ : taken_ - shown_) > 0;
  }
  // Shows all lines (false) or only those not hidden (true). A change resets the model.
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }

  // The log line that `row` (< rowCount()) shows, valid until the log next changes.
  OutputLog::Line Line(int row) const { return log_[LogIndex(row)]; }
  std::size_t LogIndex(int row) const;
  // The first row showing log line `log_index` or a later one; rowCount() when there is none.
  int RowAtOrAfter(std::size_t log_index) const;

  // Measures every line taken in so far, and from now on each line as it arrives.
  void SetMeasure(Measure measure);
  // The widest shown line by the measure; 0 when no line is shown.
  int WidestShownLine() const;
  // The errors and warnings among the shown lines.
  SeverityCounts ShownCounts() const {
    return filtered_ ? counts_shown_.unhidden : counts_shown_.all;
  }
  // The size every row claims: its width is the view's horizontal scroll range.
  void SetRowSize(QSize size);
  // Where kNewRole is read; none: no line is new. Must outlive the model.
  void SetProblems(const RunProblems* problems) { problems_ = problems; }

 private:
  // The widest line, and the errors and warnings, of all lines and of those the filtered state
  // shows.
  struct Widest {
    int all = 0;
    int unhidden = 0;
  };
  struct Counts {
    SeverityCounts all;
    SeverityCounts unhidden;
  };

  void LinesAppended(std::size_t first) override;
  void Cleared() override;
  void LineChanged(std::size_t index) override;
  // Sorts and measures the log lines [from, to), adding to `widest`; with `keep`, counts them.
  void TakeIn(std::size_t from, std::size_t to, Widest& widest, bool keep);

  OutputLog& log_;
  bool filtered_ = true;
  // In pieces, so that it grows without moving what it holds: a long log never pauses the
  // window for a copy.
  std::deque<std::uint32_t> unhidden_;
  std::size_t taken_ = 0;
  std::size_t shown_ = 0;
  std::size_t shown_unhidden_ = 0;
  Widest widest_taken_;
  Widest widest_shown_;
  Counts counts_taken_;
  Counts counts_shown_;
  // The severity counted for the last line taken in, which a line joined onto it may change.
  ErrorSeverity last_severity_ = ErrorSeverity::kNone;
  Measure measure_;
  QSize row_size_;
  const RunProblems* problems_ = nullptr;
};

// The view over a LogModel: uniform rows, extended selection, the log's font and one text colour
// for all rows. It keeps the user's place: new lines never move the rows in view unless the view
// is scrolled to its end, where it follows them; a toggle of the filter keeps the first line in
// view, the focused line and the selected lines (those still shown).
class LogView : public QListView {
  Q_OBJECT
 public:
  // Shows `model`, which must outlive the view.
  LogView(LogModel& model, QWidget* parent = nullptr);

  // Shows the lines appended to the log since the last call; with millions of rows perhaps a
  // moment later (see ShowNewLines in the source), but always.
  void ShowNewLines();
  // Lines wait to be shown because the last layout was long.
  bool ShowingLater() const { return show_later_; }
  // Once a layout of the rows takes `slow_ms` or longer, new rows are added at most once per
  // `share` times its length (at least 1 ms). By default 20 ms and 5.
  void SetLayoutPacing(qint64 slow_ms, qint64 share) {
    slow_layout_ms_ = slow_ms;
    layout_share_ = share;
  }
  void doItemsLayout() override;
  // Shows every line, or only those not hidden.
  void SetFiltered(bool filtered);

  // Sets the horizontal scroll range to the widest shown line plus a 10 pixel margin.
  void FitScrollWidth();
  // Sets the horizontal scroll range to 0 (an emptied log).
  void ClearScrollWidth();
  int ScrollWidth() const { return scroll_width_; }

 signals:
  // Lines that waited (ShowingLater) are shown now: what is counted among the shown lines, and
  // the widest of them, may have changed.
  void NewLinesShown();

 protected:
  void changeEvent(QEvent* event) override;
  void updateGeometries() override;

 private:
  bool AtEnd() const;
  // Gives the model the measure and the row height of the current font.
  void FollowFont();
  void ApplyRowSize();

  LogModel& model_;
  int scroll_width_ = 0;
  // How long the last layout of the rows took, and the time since it ended.
  qint64 layout_ms_ = 0;
  qint64 slow_layout_ms_ = 20;
  qint64 layout_share_ = 5;
  QElapsedTimer since_layout_;
  bool show_later_ = false;  // a timer will show the new lines
  bool fit_later_ = false;   // ... and then fit the scroll width to them
  // Set when rows were added to a view at its end: the next layout scrolls to the new end.
  bool follow_end_ = false;
};

}  // namespace vantrel
