#include "locate/LocationFormats.h"

#include <vector>

namespace vantrel {
namespace {

using enum ErrorSeverity;

// A file name as tools print it: no blank, no quote, no parenthesis, no colon but a drive's.
#define VT_FILE R"~((?<file>(?:[A-Za-z]:[\\/])?[^\s:()"'<>]+))~"

const std::vector<LocationFormat>& Table() {
  static const std::vector<LocationFormat> formats = {
      // Run-time traces and test runners.
      {"java-frame", "\tat app.Main.f(Main.java:3)", "\tat ",
       R"(^\s+at [\w$.<>/]+\((?<file>[\w$.-]+\.(?:java|kt|scala|groovy|clj)):(?<line>\d+)\)$)",
       kNote},
      {"rust-backtrace-frame", "             at ./src/lib.rs:6:34",
       ".rs:", R"(^\s+at (?!/rustc/)(?<file>[^\s:]+\.rs):(?<line>\d+):(?<column>\d+)$)", kNote},
      {"node-frame", "    at inner (/tmp/cap/t.js:1:26)", "    at ",
       R"(^\s+at (?:async )?(?:.+? \()?(?:file://)?(?!node:|internal/|/rustc/)(?<file>[^\s()]+?)(?<!\.rs):(?<line>\d+):(?<column>\d+)\)?$)",
       kNote},
      {"node-thrown", "/tmp/cap/t.js:1", "js:",
       R"(^(?:file://)?(?<file>(?:/|\.{1,2}/|[A-Za-z]:\\)[^\s:]+\.(?:js|mjs|cjs)):(?<line>\d+)$)",
       kError},
      {"rust-panic", "thread 'tests::it_adds' (3574) panicked at src/lib.rs:8:20:", "panicked at ",
       R"(panicked at (?<file>[^\s:]+):(?<line>\d+):(?<column>\d+):?$)", kError},
      {"go-test", "    main_test.go:7: got 3, want 4",
       "_test.go:", R"(^\s+(?<file>[\w.-]+_test\.go):(?<line>\d+): (?<message>))", kError},
      {"go-panic-frame", "\t/src/app/main.go:12 +0x1d",
       ".go:", R"(^\t(?<file>\S+\.go):(?<line>\d+)(?: \+0x[0-9a-f]+)?$)", kNote},
      {"pytest", "test_calc.py:7: AssertionError", ".py:",
       R"(^(?<file>[^\s:]+\.py):(?<line>\d+): (?<message>\w*(?:Error|Exception|Exit)\b))", kError},
      {"pytest-short", "test_calc.py:7: in test_add",
       ".py:", R"(^(?<file>[^\s:]+\.py):(?<line>\d+): in \S+$)", kNote},
      {"perl", "bad thing at t.pl line 3.", " line ",
       R"(^(?<message>.+) at (?<file>\S+) line (?<line>\d+)(?:, <[^>]*> (?:line|chunk) \d+)?\.$)",
       kError},
      {"ruby", "t.rb:2:in 'f': boom (RuntimeError)",
       ".rb:", R"(^(?<file>[^\s:]+\.rb):(?<line>\d+):in )", kError},
      {"ruby-frame", "\tfrom t.rb:5:in '<main>'",
       ".rb:", R"(^\s+from (?<file>[^\s:]+\.rb):(?<line>\d+)(?::in |$))", kNote},
      {"php", "PHP Warning:  Undefined variable $x in /src/t.php on line 3", " on line ",
       R"((?<severity>Fatal error|Parse error|Warning|Notice|Deprecated):\s+(?<message>.*) in (?<file>\S+) on line (?<line>\d+)$)",
       kError},
      {"php-frame", "#0 /src/t.php(7): f()", ".php(",
       R"(^#\d+ (?<file>[^\s(]+\.php)\((?<line>\d+)\): )", kNote},
      {"valgrind", "==3458==    at 0x109163: main (v.c:2)", "==    at ",
       R"(^==\d+==\s+at 0x[0-9A-Fa-f]+: .+ \((?<file>[^\s():]+):(?<line>\d+)\)$)", kError},
      {"valgrind-caller", "==3458==    by 0x10915A: main (v.c:2)", "==    by ",
       R"(^==\d+==\s+by 0x[0-9A-Fa-f]+: .+ \((?<file>[^\s():]+):(?<line>\d+)\)$)", kNote},
      // Linters that name the place on a line of its own.
      {"eslint-stylish-file", "/src/app.js", ".js",
       R"(^(?<file>(?:/|[A-Za-z]:\\)\S+\.(?:js|jsx|mjs|cjs))$)", kNote},
      {"eslint-stylish-file-ts", "/src/app.ts", ".ts",
       R"(^(?<file>(?:/|[A-Za-z]:\\)\S+\.(?:ts|tsx|mts|cts))$)", kNote},
      {"eslint-stylish-error", "  1:10  error  'x' is defined but never used  no-unused-vars",
       "  error  ", R"(^  (?<line>\d+):(?<column>\d+)\s+error\s+(?<message>))", kError},
      {"eslint-stylish-warning", "  3:1  warning  Unexpected console statement  no-console",
       "  warning  ", R"(^  (?<line>\d+):(?<column>\d+)\s+warning\s+(?<message>))", kWarning},
      {"shellcheck", "In s.sh line 2:", " line ", R"(^In (?<file>.+) line (?<line>\d+):$)",
       kWarning},
      {"gfortran", "t.f90:3:6:", ".f",
       R"(^)" VT_FILE R"((?<=\.f|\.for|\.f90|\.f95|\.f03|\.f08):(?<line>\d+):(?<column>\d+):$)",
       kError},
      // Other compiler families.
      {"free-pascal", "e.pas(4,8) Error: Incompatible types: got \"Char\" expected \"SmallInt\"",
       ") ",
       R"(^(?<file>[^\s(][^(]*?)\((?<line>\d+)(?:,(?<column>\d+))?\) (?<severity>Error|Fatal|Warning|Note|Hint): (?<message>))",
       kError},
      {"open-watcom", "main.c(12): Error! E1009: Expecting ';' but found '}'", "! ",
       R"(^(?<file>[^\s(]+)\((?<line>\d+)\): (?<severity>Error|Warning|Note)! (?<message>))",
       kError},
      {"borland-error", "Error E2451 main.cpp 12: Undefined symbol 'y' in function main()",
       "Error E", R"(^Error E\d+ (?<file>\S+) (?<line>\d+): (?<message>))", kError},
      {"borland-warning", "Warning W8004 main.cpp 9: 'x' is assigned a value that is never used",
       "Warning W", R"(^Warning W\d+ (?<file>\S+) (?<line>\d+): (?<message>))", kWarning},
      {"iar", "\"main.c\",12  Error[Pe020]: identifier \"y\" is undefined", "\",",
       R"~(^"(?<file>[^"]+)",(?<line>\d+)\s+(?<severity>Fatal error|Error|Warning|Remark)\[\w+\]: (?<message>))~",
       kError},
      {"arm", "\"main.c\", line 12: Error:  #20: identifier \"y\" is undefined", "\", line ",
       R"~(^"(?<file>[^"]+)", line (?<line>\d+)(?:\.(?<column>\d+))?: (?<severity>Error|Warning|Remark|Fatal error)?:?\s*(?<message>))~",
       kError},
      {"ibm-xl", "main.c(12:5) : warning: unused variable", ") : ",
       R"(^(?<file>[^\s(]+)\((?<line>\d+):(?<column>\d+)\) : (?<severity>error|warning|informational)\b)",
       kError},
      {"ghc-span", "Main.hs:(3,1)-(4,20): error: [GHC-88464]", ":(",
       R"(^)" VT_FILE
       R"(:\((?<line>\d+),(?<column>\d+)\)-\(\d+,\d+\): (?<severity>error|warning)\b)",
       kError, true},
      {"ocaml", "File \"main.ml\", line 3, characters 8-9:", "File \"",
       R"~(^File "(?<file>[^"]+)", line (?<line>\d+)(?:-\d+)?, characters (?<column>\d+)-\d+:$)~",
       kError},
      {"maven", "[ERROR] /src/App.java:[12,5] cannot find symbol", ":[",
       R"(^\[(?<severity>ERROR|WARNING|INFO)\] )" VT_FILE
       R"(:\[(?<line>\d+),(?<column>\d+)\] (?<message>))",
       kError},
      {"kotlin", "e: file:///src/App.kt:12:5 Unresolved reference: y", ": file://",
       R"(^(?<severity>[ew]): file://)" VT_FILE R"(:(?<line>\d+):(?<column>\d+) (?<message>))",
       kError},
      {"kotlin-older", "e: /src/App.kt: (12, 5): Unresolved reference: y", ": (",
       R"(^(?<severity>[ew]): )" VT_FILE R"(: \((?<line>\d+), (?<column>\d+)\): (?<message>))",
       kError},
      {"gnu-line-dot-column", "parse.y:12.5-7: error: syntax error", ".y:",
       R"(^)" VT_FILE
       R"(:(?<line>\d+)\.(?<column>\d+)(?:-(?:\d+\.)?\d+)?: (?:(?<severity>fatal error|error|warning|note): )?(?<message>))",
       kError},
  };
  return formats;
}

#undef VT_FILE

}  // namespace

std::span<const LocationFormat> BuiltInFormats() { return Table(); }

std::vector<FormatSample> KnownFormats() {
  // The hand-written parsers of the chain, in its order.
  std::vector<FormatSample> known = {
      {"keil", "*** ERROR C202 IN LINE 12 OF SRC\\MAIN.C: 'y': undefined identifier"},
      {"python-traceback", "  File \"/src/app.py\", line 12, in f"},
      {"rustc", " --> src/main.rs:3:20"},
      {"lld", ">>> referenced by main.cpp:3 (/src/main.cpp:3)"},
      {"make", "make: *** [Makefile:4: all] Error 1"},
      {"cmake", "CMake Error at CMakeLists.txt:7 (add_executable):"},
      {"gnu", "main.cpp:4:14: error: 'y' was not declared in this scope"},
      {"msvc", "main.cpp(3,7): warning C4101: 'unused': unreferenced local variable"},
  };
  for (const LocationFormat& format : Table()) known.push_back({format.name, format.sample});
  return known;
}

}  // namespace vantrel
