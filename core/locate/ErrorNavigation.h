#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "locate/ErrorSeverity.h"
#include "locate/TFileError.h"

namespace vantrel {

// Where "Next Error" (forward) or "Previous Error" goes from row `current` of a view of `count`
// rows: the nearest row that way whose line is located as an error or a warning; when none is
// left that way, the nearest located as a note. `severity_of` gives a row's severity, kNone for a
// row that names no file. Without a current row, forward starts before the first row and
// backward after the last. std::nullopt when no located row is left that way.
std::optional<std::size_t> NextErrorRow(
    std::size_t count, std::optional<std::size_t> current, bool forward,
    const std::function<ErrorSeverity(std::size_t row)>& severity_of);

// The errors and warnings among a log's located lines.
struct SeverityCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;

  // Counts a line of `severity`; notes and lines without a place count nothing.
  void Count(ErrorSeverity severity);
  // Takes back a Count of the same severity (a line that changed).
  void Uncount(ErrorSeverity severity);
  bool operator==(const SeverityCounts&) const = default;
};

// "3 errors, 12 warnings", "1 error, 0 warnings"; with the new among them (NewProblems):
// "3 errors (2 new), 12 warnings".
std::string CountsText(const SeverityCounts& counts, const SeverityCounts& new_counts = {});

// A located line in the GNU format, "file:line:col: severity: message" (":col" left out when
// the column is unknown; the line's whole text when its message is empty), its file given as
// `path`: what editors and other tools read.
std::string GnuErrorLine(std::string_view text, const TFileErrorView& error, std::string_view path);

}  // namespace vantrel
