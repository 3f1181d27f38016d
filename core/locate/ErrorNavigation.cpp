#include "locate/ErrorNavigation.h"

#include <algorithm>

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
  return Nearest(count, current, forward, severity_of,
                 [](ErrorSeverity severity) { return severity == ErrorSeverity::kNote; });
}

void SeverityCounts::Count(ErrorSeverity severity) {
  if (severity == ErrorSeverity::kError) ++errors;
  if (severity == ErrorSeverity::kWarning) ++warnings;
}

void SeverityCounts::Uncount(ErrorSeverity severity) {
  if (severity == ErrorSeverity::kError && errors > 0) --errors;
  if (severity == ErrorSeverity::kWarning && warnings > 0) --warnings;
}

std::string CountsText(const SeverityCounts& counts) {
  const auto counted = [](std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return counted(counts.errors, "error") + ", " + counted(counts.warnings, "warning");
}

}  // namespace vantrel
