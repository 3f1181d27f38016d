/*
 * Walks the rows of a log by severity, keeps tallies of errors and warnings, and turns tallies and
 * located lines into text. No log is held here: rows are reached through a count and a callback,
 * and line text is passed in. The only state kept between calls is the tallies in a
 * SeverityCounts.
 */
#include "locate/ErrorNavigation.h"

#include <algorithm>

#include "common/Text.h"

namespace vantrel {
namespace {

// The nearest row after (forward) or before `current` whose severity `wanted` accepts.
template <class Wanted>
std::optional<std::size_t> Nearest(std::size_t count, std::optional<std::size_t> current,
                                   bool forward,
                                   const std::function<ErrorSeverity(std::size_t)>& severity_of,
                                   Wanted wanted) {
  if (forward) {
    for (std::size_t row = current ? *current + 1 : 0; row < count; ++row) {
      if (wanted(severity_of(row))) return row;
    }
  } else {
    // `row` is one past the row tested, so the unsigned index stops at 0 without wrapping: from
    // current 3 the rows tested are 2, 1, 0. The min keeps a stale `current` beyond the end from
    // asking for rows that do not exist.
    for (std::size_t row = current ? std::min(*current, count) : count; row > 0; --row) {
      if (wanted(severity_of(row - 1))) return row - 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> NextErrorRow(
    std::size_t count, std::optional<std::size_t> current, bool forward,
    const std::function<ErrorSeverity(std::size_t row)>& severity_of) {
  if (std::optional<std::size_t> row =
          Nearest(count, current, forward, severity_of, [](ErrorSeverity severity) {
            return severity == ErrorSeverity::kError || severity == ErrorSeverity::kWarning;
          })) {
    return row;
  }
  // Reached only when no error or warning is left that way, so a nearer note never hides a farther
  // error.
  return Nearest(count, current, forward, severity_of,
                 [](ErrorSeverity severity) { return severity == ErrorSeverity::kNote; });
}

void SeverityCounts::Count(ErrorSeverity severity) {
  if (severity == ErrorSeverity::kError) ++errors;
  if (severity == ErrorSeverity::kWarning) ++warnings;
}

void SeverityCounts::Uncount(ErrorSeverity severity) {
  // The counts are unsigned; taking one from 0 would wrap to a huge number.
  if (severity == ErrorSeverity::kError && errors > 0) --errors;
  if (severity == ErrorSeverity::kWarning && warnings > 0) --warnings;
}

std::string CountsText(const SeverityCounts& counts, const SeverityCounts& new_counts) {
  const auto counted = [](std::size_t n, std::size_t fresh, const char* word) {
    std::string text = std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    if (fresh > 0) text += " (" + std::to_string(fresh) + " new)";
    return text;
  };
  return counted(counts.errors, new_counts.errors, "error") + ", " +
         counted(counts.warnings, new_counts.warnings, "warning");
}

std::string GnuErrorLine(std::string_view text, const TFileErrorView& error,
                         std::string_view path) {
  std::string line(path);
  line += ':';
  line += std::to_string(error.SourceLine);
  if (error.SourceColumn > 0) line += ':' + std::to_string(error.SourceColumn);
  line += ": ";
  line += SeverityName(error.Severity);
  line += ": ";
  // substr throws when its start is past the end, so a MessageStart at or beyond the end gives an
  // empty message instead.
  std::string_view message = TrimBlanks(
      error.MessageStart < text.size() ? text.substr(error.MessageStart) : std::string_view());
  // A line whose message is its place alone (rustc's " --> file:line:col") keeps its text.
  line += message.empty() ? TrimBlanks(text) : message;
  return line;
}

}  // namespace vantrel
