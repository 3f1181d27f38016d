#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// True when the line holds " IN LINE ", so that LocateError would change it.
bool HasErrorMarker(std::string_view text);

}  // namespace vantrel
