#pragma once

#include <QAbstractListModel>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "locate/ErrorNavigation.h"
#include "output/OutputLog.h"
#include "output/RunProblems.h"

namespace vantrel {

// The output log as a list model of the lines the view shows: all of them, or only those not
// hidden ("Filtered"), and of those only the located ones ("Errors only": the lines that name a
// file, notes among them). It also counts the errors and warnings among the lines it shows.
//
// Lines appended to the log are taken in at once (sorted into the row sets and measured), but
// shown only at the next Rebuild, which adds them as rows in one insertion; a run asks for a
// rebuild about every 200 ms, so a burst of lines costs one insertion. A change of the row set
// and a clear of the log reset the model. The model never copies a text: rows read the log, and
// a row set other than all lines is a list of line numbers (4 bytes a line it holds).
//
// Invariants: the log lines [0, shown_) are the ones the rows show; each list holds, in order,
// the taken lines its set shows, and its first shown_in_ entries are the shown ones. A row's
// text is decoded from UTF-8 only when asked for, so an invalid byte shows as a replacement
// character and the line stays whole.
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
  // Checks only the bounds: an index is two numbers, made when asked for.
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the text; ToolTipRole: the location hint ("file @ line", with ":col" when the
  // column is known); kSeverityRole; kNewRole.
  QVariant data(const QModelIndex& index, int role) const override;

  // Shows the lines appended since the last rebuild. True when rows were added.
  bool Rebuild();
  // Shows all lines (false) or only those not hidden (true). A change resets the model.
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }
  // Shows only the located lines (true), or every line the filter leaves. A reset too.
  void SetErrorsOnly(bool errors_only);
  bool ErrorsOnly() const { return errors_only_; }

  // The log line that `row` (< rowCount()) shows, valid until the log next changes.
  OutputLog::Line Line(int row) const { return log_[LogIndex(row)]; }
  std::size_t LogIndex(int row) const;
  // The first row showing log line `log_index` or a later one; rowCount() when there is none.
  int RowAtOrAfter(std::size_t log_index) const;
  // The log the rows read.
  const OutputLog& Log() const { return log_; }

  // Measures every line taken in so far, and from now on each line as it arrives.
  void SetMeasure(Measure measure);
  // The widest shown line by the measure; 0 when no line is shown.
  int WidestShownLine() const { return widest_shown_[Set()]; }
  // The errors and warnings among the shown lines (the located lines are all of them).
  SeverityCounts ShownCounts() const {
    return filtered_ ? counts_shown_.unhidden : counts_shown_.all;
  }
  // Where kNewRole is read; none: no line is new. Must outlive the model.
  void SetProblems(const RunProblems* problems) { problems_ = problems; }

 private:
  // The row sets: every line, and three lists of line numbers.
  enum RowSet : std::uint8_t { kAll, kUnhidden, kLocated, kLocatedUnhidden, kSets };
  static constexpr std::size_t kLists = kSets - 1;
  using Widest = std::array<int, kSets>;
  struct Counts {
    SeverityCounts all;
    SeverityCounts unhidden;
  };

  RowSet Set() const {
    return errors_only_ ? (filtered_ ? kLocatedUnhidden : kLocated)
                        : (filtered_ ? kUnhidden : kAll);
  }
  // The list of a set other than kAll.
  const std::deque<std::uint32_t>& List(RowSet set) const { return lists_[set - 1]; }
  std::size_t ShownRows(RowSet set) const { return set == kAll ? shown_ : shown_in_[set - 1]; }
  // The sets other than kAll that hold a line that is, or is not, hidden and located.
  static std::array<bool, kSets> SetsOf(bool hidden, bool located);
  void Reset(const std::function<void()>& change);

  void LinesAppended(std::size_t first) override;
  void Cleared() override;
  void LineChanged(std::size_t index) override;
  // Sorts and measures the log lines [from, to), adding to `widest`; with `keep`, counts them.
  void TakeIn(std::size_t from, std::size_t to, Widest& widest, bool keep);

  OutputLog& log_;
  bool filtered_ = true;
  bool errors_only_ = false;
  // In pieces, so that they grow without moving what they hold: a long log never pauses the
  // window for a copy.
  std::array<std::deque<std::uint32_t>, kLists> lists_;
  std::size_t taken_ = 0;
  std::size_t shown_ = 0;
  std::array<std::size_t, kLists> shown_in_{};
  Widest widest_taken_{};
  Widest widest_shown_{};
  Counts counts_taken_;
  Counts counts_shown_;
  // What was counted for the last line taken in, which a version of it that replaces it (a
  // line joined onto it, a redrawn line) may change.
  ErrorSeverity last_severity_ = ErrorSeverity::kNone;
  bool last_hidden_ = false;
  Measure measure_;
  const RunProblems* problems_ = nullptr;
};

}  // namespace vantrel
