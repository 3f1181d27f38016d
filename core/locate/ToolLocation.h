#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "locate/LocationParser.h"

// The location parsers of single tools, each of its own shape. Files are named as the tool saw
// them (from the command's start directory) and kept as written. Each parser looks at the start
// of a line or searches it for one character before anything else, and allocates nothing for a
// line it does not claim.
namespace vantrel {

// MSVC, clang-cl, the C# compiler, MSBuild and TypeScript's plain mode:
//   C:\src\main.cpp(4): error C2065: 'y': undeclared identifier
//   main.cpp(3,7): warning C4101: 'unused': unreferenced local variable
//   main.cpp(12) : fatal error C1083: Cannot open include file: 'x.h'
//   Program.cs(10,13): error CS0103: The name 'y' does not exist [/src/app.csproj]
//   src/a.ts(1,7): error TS2322: Type 'string' is not assignable to type 'number'.
// The place is "(line)" or "(line,col)" (further numbers of a range are skipped), the severity
// word (any letter case) must follow, and an MSBuild node prefix ("1>") is not part of the file.
class MsvcLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  LineRequirement Requires() const override { return {':', false}; }
};

// rustc: the " --> file:line:col" line under a diagnostic's header, whose first word gives the
// severity ("error[E0425]: ..." or "error: ...", "warning: ...", "note:"/"help:"). The header
// itself names no place and is not claimed; an arrow without a header seen is an error. A
// " ::: file:line:col" line, a place the diagnostic refers to, is a note.
class RustcLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  // The place and every header ("error[E0425]: ", "warning: ") hold a colon.
  LineRequirement Requires() const override { return {':', false}; }

 private:
  ErrorSeverity header_ = ErrorSeverity::kError;
};

// LLVM's linker: under "ld.lld: error: undefined symbol: f()" (or "duplicate symbol"), each
// ">>> referenced by main.cpp:3 (/src/main.cpp:3)" and ">>> defined at a.cpp:1" line names a
// place of the error, by the whole path in parentheses when there is one. The severity is the
// last header's ("ld.lld: warning: ..." gives warnings); an error before any header. The ">>>"
// lines that name an object file ("/tmp/main.o:(main)") name no source line and are left alone.
class LldLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  // The places and the headers hold a colon.
  LineRequirement Requires() const override { return {':', false}; }

 private:
  ErrorSeverity header_ = ErrorSeverity::kError;
};

// Python tracebacks: each frame line `  File "x.py", line 12, in f` is a note at its place; the
// first line after the frames that does not begin with a blank (the exception,
// "ZeroDivisionError: division by zero") is the error, at the place of the last frame. A
// SyntaxError's frame comes without the "Traceback" heading and without ", in f"; it works the
// same. The parser remembers the last frame, so no line already delivered changes.
class PythonLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;

 private:
  bool in_traceback_ = false;  // a frame came, and the exception line has not yet
  std::string frame_file_;
  std::int32_t frame_line_ = 0;
};

// CMake: "CMake Error at CMakeLists.txt:12 (message):" is an error; "CMake Warning at ...",
// "CMake Warning (dev) at ..." and "CMake Deprecation Warning at ..." are warnings; any other
// kind is a note. The frames of the call stack below such a message ("  CMakeLists.txt:7
// (my_function)") are notes.
class CMakeLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  LineRequirement Requires() const override { return {':', true}; }  // "CMakeLists.txt:12"
};

// GNU make's failing recipe: "make: *** [Makefile:12: target] Error 1", also from "make[1]",
// "gmake", "/usr/bin/make" and the like, located as a note (the errors are the compiler's).
// (Make's own "Makefile:12: ..." lines are the GNU format.)
class MakeLocationParser final : public LocationParser {
 public:
  std::optional<LineLocation> Parse(std::string_view line) override;
  LineRequirement Requires() const override { return {':', true}; }  // "[Makefile:12: ..."
};

}  // namespace vantrel
