#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "locate/LocationParser.h"

namespace vantrel {

// A compiler error line taken apart: the text to show and the place it names.
struct LocatedLine {
  std::string text;         // the line as shown
  std::string source_file;  // lower case; empty when the line names none
  std::int32_t source_line = 0;
};

// Finds " IN LINE <n> OF <file>:" in a line of output, as compilers of the Keil family print it.
// Without " IN LINE " the line is returned unchanged with no place. Otherwise the marker, the
// number, " OF ", the file name and the colon are cut out of the text (one blank stays where
// they were) and " @ Line<n>" is appended; `source_file` is lower-cased (ASCII letters only).
// A malformed line never fails: whatever the positions give is taken, as in
//   "A IN LINE 42"             -> "A 42 @ Line0", no file
//   "A IN LINE 5 OF D:\X.SRC: err" -> "A \X.SRC: err @ Line5", file "d"
LocatedLine LocateError(std::string text);

// LocateError as a member of the location chain: it claims exactly the lines that hold
// " IN LINE ", which are the lines LocateError changes, and gives what LocateError gives for them.
// The file is to be looked for under the source paths only; no column is known; the line is a
// warning when "WARNING" (any letter case) stands before the marker, else an error.
// A line without the marker costs a search for its "L" and no allocation. It keeps no state.
class KeilLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
};

}  // namespace vantrel
