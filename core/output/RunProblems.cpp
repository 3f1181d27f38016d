/*
 * Picks the lines that name a file out of an OutputLog and keeps an entry for each, with running
 * counts of the new ones and a tally for the current command. The log's notices drive it: appended
 * lines go through Add, and a changed line is dropped and added afresh. BeginCommand sets the
 * baseline that decides which problems are new, so it has to come before the command's lines;
 * TakeCommand hands the tally over and leaves an empty one.
 */
#include "output/RunProblems.h"

#include <algorithm>
#include <utility>

#include "common/Text.h"

namespace vantrel {
namespace {

void CountInto(RunProblems::CommandTally& tally, ErrorSeverity severity, int step) {
  std::size_t* count = nullptr;
  if (severity == ErrorSeverity::kError) count = &tally.errors;
  if (severity == ErrorSeverity::kWarning) count = &tally.warnings;
  if (severity == ErrorSeverity::kNote) count = &tally.notes;
  if (!count) return;
  if (step > 0) ++*count;
  // Stops at zero, since an unsigned count would wrap: a line amended after TakeCommand was
  // counted in the tally already handed over.
  if (step < 0 && *count > 0) --*count;
}

}  // namespace

void RunProblems::BeginCommand(NewProblems baseline) {
  baseline_ = std::move(baseline);
  command_ = {};
  last_kept_ = false;
}

RunProblems::CommandTally RunProblems::TakeCommand() {
  CommandTally taken = std::move(command_);
  command_ = {};
  last_kept_ = false;
  return taken;
}

std::optional<std::size_t> RunProblems::EntryOf(std::size_t line) const {
  // Lines are added in ascending order, which this binary search relies on.
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), line,
                       [](const Entry& entry, std::size_t at) { return entry.line < at; });
  if (found == entries_.end() || found->line != line) return std::nullopt;
  return static_cast<std::size_t>(found - entries_.begin());
}

void RunProblems::Add(std::size_t line) {
  const OutputLog::Line text = log_[line];
  const TFileErrorView& place = *text.error;
  // A MessageStart past the end of the text gives an empty message; without the clamp substr would
  // throw.
  const std::string_view message =
      text.text.substr(std::min<std::size_t>(place.MessageStart, text.text.size()));
  const bool is_new = baseline_.Take(place.SourceFile, message);
  entries_.push_back({line, place.Severity, is_new, place.Hidden});
  if (is_new) {
    new_all_.Count(place.Severity);
    if (!place.Hidden) new_unhidden_.Count(place.Severity);
  }
  CountInto(command_, place.Severity, 1);
  // Beyond kKeptPerCommand a problem is counted but not listed. DropLast reads this flag to know
  // whether the list's last problem belongs to the last entry.
  last_kept_ = command_.problems.size() < kKeptPerCommand;
  if (last_kept_) {
    command_.problems.push_back({std::string(place.SourceFile), place.SourceLine,
                                 place.SourceColumn, place.Severity,
                                 std::string(TrimBlanks(message)), is_new});
  } else {
    command_.complete = false;
  }
}

void RunProblems::DropLast() {
  const Entry entry = entries_.back();
  entries_.pop_back();
  if (entry.is_new) {
    new_all_.Uncount(entry.severity);
    if (!entry.hidden) new_unhidden_.Uncount(entry.severity);
  }
  CountInto(command_, entry.severity, -1);
  if (last_kept_ && !command_.problems.empty()) {
    const Problem& problem = command_.problems.back();
    if (!problem.is_new) baseline_.GiveBack(problem.file, problem.message);
    command_.problems.pop_back();
  }
  last_kept_ = false;
}

void RunProblems::LinesAppended(std::size_t first) {
  // A log that keeps no lines numbers each batch from where its stored lines end: entries of
  // earlier batches name lines that are gone.
  if (!log_.RetainsLines()) entries_.clear();
  // Read after the clear above, so it is 0 for a log that keeps no lines.
  const std::size_t from = entries_.size();
  const std::size_t end = log_.size();
  for (std::size_t line = first; line < end; ++line) {
    if (log_.Located(line)) Add(line);
  }
  if (listener_ && entries_.size() > from) listener_->ProblemsChanged(from);
}

void RunProblems::LineChanged(std::size_t index) {
  const std::size_t before = entries_.size();
  if (!entries_.empty() && entries_.back().line == index) DropLast();
  const std::size_t from = entries_.size();
  if (log_.Located(index)) Add(index);
  // The size alone would miss a replacement: with 5 entries, a drop and an add end at 5 again, but
  // from is 4.
  if (listener_ && (entries_.size() != before || from != before)) {
    listener_->ProblemsChanged(from);
  }
}

// The current command's tally and baseline stay as they are.
void RunProblems::Cleared() {
  entries_.clear();
  new_all_ = {};
  new_unhidden_ = {};
  if (listener_) listener_->ProblemsCleared();
}

}  // namespace vantrel
