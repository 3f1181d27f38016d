#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/log/TextSearch.h"

namespace vantrel {

class LogModel;

// One search over the rows a LogModel shows (every line, or the filtered ones): the matches are
// counted, and one of them is the current one. Rows that arrive are searched as they are added
// (an amended last row again), so a growing log is never searched twice; a reset of the model
// (the filter toggled, the log cleared) searches what it then shows. The rows are searched in
// slices of a few milliseconds that leave the event loop between them, so typing, scrolling and
// Stop stay live over any log; a pattern that a line takes past the match limits
// (TextSearch::TooComplex) ends the search with a problem instead of freezing the window.
//
// Invariants: `hits_` lists, in row order, the log lines of the searched rows [0, searched_) that
// hold a match, each with the number of matches in the lines before it; `total_` counts all.
// The current match, when there is one, is a number below `total_`.
class LogFind : public QObject {
  Q_OBJECT
 public:
  // `model` must outlive this object.
  explicit LogFind(LogModel& model, QObject* parent = nullptr);

  // Searches the shown rows for `request` (an empty text finds nothing) and makes the first
  // match in row `from` or after it the current one (the first of all when none follows). Empty
  // when done; otherwise the reason why the regular expression cannot be used, and nothing is
  // found.
  std::string Search(const SearchRequest& request, int from);
  // Why the search ended without a result ("Pattern too complex"), else empty.
  const std::string& Problem() const { return problem_; }
  // True while rows are still waiting to be searched; the count grows meanwhile.
  bool Searching() const { return searching_; }
  // How long one slice of the search may hold the event loop (20 ms); 0 makes every batch of
  // rows a slice of its own.
  void SetSliceMs(qint64 milliseconds) { slice_ms_ = milliseconds; }
  // No search: nothing is found or highlighted.
  void Stop();

  std::size_t Total() const { return total_; }
  // The number of the current match, from 0.
  std::optional<std::size_t> Current() const { return current_; }
  // The row that shows the current match; -1 when there is none.
  int CurrentRow() const;
  // The current match's place in its row's text.
  std::optional<TextMatch> CurrentMatch() const;
  // Makes the next (or previous) match the current one, from the last to the first (and back).
  void Step(bool forward);

  // The matches in a row's text, for drawing; none without a search.
  void MatchesIn(std::string_view text, std::vector<TextMatch>& matches) const;
  // Which of the matches of log line `log_index` is the current one.
  std::optional<std::size_t> CurrentInLine(std::size_t log_index) const;

 signals:
  // The matches, their count or the current one changed.
  void Changed();
  // A search going on in slices found the match that Search made the current one.
  void CurrentChosen();

 private:
  struct Hit {
    std::uint32_t log_index;
    std::uint32_t before;  // matches in the lines before this one
  };

  // Searches the rows from `searched_` on for a slice of time, and once more after the next
  // turn of the event loop while rows are left; ends the search on a pattern too complex.
  void Continue();
  // Searches rows [first, last]; stops early (false) once `budget_ms` have passed.
  bool SearchRows(int first, int last, qint64 budget_ms);
  // Makes the first match in `wanted_line_` or after it current once it is found (or, once
  // everything is searched, the first of all).
  void ChooseWanted(bool everything_searched);
  // Searches everything shown again, keeping the current match's line when it is still shown.
  void SearchAgain();
  // Forgets the rows from `row` on, which are searched again.
  void ForgetFrom(int row);
  // Forgets every hit and the current match.
  void ForgetAll();
  // The hit that holds match number `ordinal`.
  std::vector<Hit>::const_iterator HitOf(std::size_t ordinal) const;

  LogModel& model_;
  std::optional<TextSearch> search_;
  std::vector<Hit> hits_;
  std::size_t total_ = 0;
  int searched_ = 0;
  std::optional<std::size_t> current_;
  std::optional<std::size_t> wanted_line_;
  bool searching_ = false;
  qint64 slice_ms_ = 20;
  std::string problem_;
  QTimer slice_;
};

}  // namespace vantrel
