#pragma once

#include <cstdint>
#include <string_view>

namespace vantrel {

// How grave a located line is, as its tool says. Lines that name no place have kNone.
enum class ErrorSeverity : std::uint8_t { kNone, kError, kWarning, kNote };

// "error", "warning", "note"; empty for kNone. The words of the GNU format, so that other tools
// can read what the console runner prints.
constexpr std::string_view SeverityName(ErrorSeverity severity) {
  switch (severity) {
    case ErrorSeverity::kError:
      return "error";
    case ErrorSeverity::kWarning:
      return "warning";
    case ErrorSeverity::kNote:
      return "note";
    case ErrorSeverity::kNone:
      break;
  }
  return {};
}

}  // namespace vantrel
