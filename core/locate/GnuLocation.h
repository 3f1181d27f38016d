#pragma once

#include <optional>
#include <string_view>

#include "locate/LocationParser.h"

namespace vantrel {

// The GNU format, "file:line:col: severity: message" or "file:line: severity: message", as GCC,
// Clang, the GNU linker and assembler, Go, javac, ESLint's unix format, TypeScript's pretty mode
// and GNU make print it. The file is named as the tool saw it (from the command's start
// directory) and kept as written. A line is claimed when it takes one of these shapes:
//
//   main.cpp:4:14: error: 'y' was not declared    the severity word (any letter case): "error",
//   main.cpp:4: warning: unused variable           "fatal error", "warning", "note", "remark",
//   Main.java:2: error: cannot find symbol         "info"; the column may be missing
//   src/a.ts:1:7 - error TS2322: Type ...          TypeScript's pretty mode
//   ./main.go:5:2: undefined: x                    a column and no severity word: an error
//   /src/a.js:2:5: 'x' is unused. [Warning/x]      ... unless ESLint's "[Warning/" ends it
//   main.cpp:5:3:   required from here             a message set in by more than one blank:
//                                                  a note (GCC's context lines)
//   /src/link.cpp:2: undefined reference to `f'    the linker ("multiple definition of" too)
//   Makefile:2: *** missing separator.  Stop.      GNU make
//   t.py:3: DeprecationWarning: invalid escape     Python's warnings: a warning
//   In file included from util.h:2,                the include chain (notes), also with a
//                    from main.cpp:1:              column and with the ":" Clang ends it with;
//                                                  an indented "from" line ending so is one too
//
// The file begins at the start of the line (leading blanks aside) or after the last ": " before
// the place, so that a tool's name may come first ("/usr/bin/ld: x.c:2: ..."). It must hold a
// letter, and a file with a blank in its name is taken only before a severity word. Anything
// else (a time of day, "host:8080", grep's "a.c:12:text") is not claimed.
//
// A line without a colon followed by a digit costs one search for ":" and no allocation.
class GnuLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  // Every shape, the include chain included, has a colon before its line number.
  LineRequirement Requires() const override { return {':', true}; }
};

}  // namespace vantrel
