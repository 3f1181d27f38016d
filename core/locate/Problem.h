#pragma once

#include <cstdint>
#include <string>

#include "locate/ErrorSeverity.h"

namespace vantrel {

// A located line of a run as it is kept after the run: where it points, how grave it is, what
// it says, and whether the command's run before did not report it.
struct Problem {
  std::string file;  // as the line names it
  std::int32_t line = 0;
  std::int32_t column = 0;  // 0: no column
  ErrorSeverity severity = ErrorSeverity::kNone;
  std::string message;  // the line's text from its message on
  bool is_new = false;

  bool operator==(const Problem&) const = default;
};

}  // namespace vantrel
