#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "locate/ErrorNavigation.h"
#include "locate/Problem.h"
#include "output/NewProblems.h"
#include "output/OutputLog.h"

namespace vantrel {

// The located lines of the log, kept up as lines arrive (the log's observer): for the problems
// list, for the "new" marks of the log and the runner's JSON, and for the run history, which
// takes each command's problems when the command ends.
//
// A line is new when the command's run before did not report it (NewProblems); the command the
// lines belong to is the one BeginCommand named last. A log that keeps no lines (the console
// runner) numbers its lines afresh with each batch: then only the entries of the batch being told
// are kept, while the command's own tally goes on.
class RunProblems : public OutputLog::Listener {
 public:
  // At most this many problems of a command are kept for the history; counts go on beyond.
  static constexpr std::size_t kKeptPerCommand = 2000;

  struct Entry {
    std::size_t line;  // the log line
    ErrorSeverity severity;
    bool is_new;
    bool hidden;  // a filter's "delete" rule hides the line
  };

  // What a command has reported.
  struct CommandTally {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
    std::vector<Problem> problems;  // the first kKeptPerCommand
    bool complete = true;           // every problem is in `problems`
  };

  // Told after the entries change, on the log's thread.
  class Listener {
   public:
    virtual ~Listener() = default;
    // Entries [from, size) are new; entries that stood at `from` and after before were replaced
    // (the log's last line changed) and are gone.
    virtual void ProblemsChanged(std::size_t from) = 0;
    virtual void ProblemsCleared() = 0;
  };

  explicit RunProblems(const OutputLog& log) : log_(log) {}

  // The lines that come next belong to a command whose run before is `baseline`.
  void BeginCommand(NewProblems baseline);
  // The command's tally so far, which starts again empty.
  CommandTally TakeCommand();

  // In pieces, so that a long list grows without copying or doubling what it holds.
  const std::deque<Entry>& Entries() const { return entries_; }
  // The index of the entry of log line `line`, if it names a file.
  std::optional<std::size_t> EntryOf(std::size_t line) const;
  bool IsNew(std::size_t line) const {
    const std::optional<std::size_t> entry = EntryOf(line);
    return entry && entries_[*entry].is_new;
  }
  // The new errors and warnings of the log: of every line, or of those no filter hides.
  SeverityCounts NewCounts(bool unhidden_only) const {
    return unhidden_only ? new_unhidden_ : new_all_;
  }

  // At most one listener; nullptr removes it.
  void SetListener(Listener* listener) { listener_ = listener; }

  void LinesAppended(std::size_t first) override;
  void Cleared() override;
  void LineChanged(std::size_t index) override;

 private:
  void Add(std::size_t line);
  // Takes back the last entry (its line changed).
  void DropLast();

  const OutputLog& log_;
  std::deque<Entry> entries_;
  NewProblems baseline_;
  CommandTally command_;
  // The last entry's problem is command_.problems.back(), so that a change of its line can take
  // it back.
  bool last_kept_ = false;
  SeverityCounts new_all_;
  SeverityCounts new_unhidden_;
  Listener* listener_ = nullptr;
};

}  // namespace vantrel
