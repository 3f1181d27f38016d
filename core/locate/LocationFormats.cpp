/*
 * Describes, as data, the line formats that are recognised by a regular expression, and hands them
 * out in three forms: the raw descriptions, their compiled counterparts and a plain list of names
 * with sample lines. All three draw on one table, built on first use and unchanged from then on.
 * An entry joins a pattern, whose named groups pick out file, line, column, severity and message,
 * with gates that are simpler to test than the pattern. The order of the entries carries meaning,
 * because some lines fit more than one pattern, and the compiled list keeps that order.
 */
#include "locate/LocationFormats.h"

#include <vector>

namespace vantrel {
namespace {

using enum ErrorSeverity;

// A file name as tools print it: no blank, no quote, no parenthesis, no colon but a drive's.
#define VT_FILE R"~((?<file>(?:[A-Za-z]:[\\/])?[^\s:()"'<>]+))~"
// A plain list of characters for the gates, not a regular expression class. The compiler joins
// neighbouring string literals, so a gate can extend it: `VT_DIGITS "abcdef"` becomes
// "0123456789abcdef", which go-panic-frame needs because its line may end in a hexadecimal offset
// such as "+0x1d". In the same way node-frame puts ")" before it, since its pattern ends in an
// optional parenthesis and a frame without one ends in the column's last digit.
#define VT_DIGITS "0123456789"
// The opening characters for formats whose pattern begins with `^\s+`, where the indent may be
// tabs (java-frame's sample) or spaces (node-frame's). Formats whose pattern asks for one exact
// character name just that one: go-panic-frame has "\t", and the eslint-stylish messages, which
// begin with two spaces, have " ".
#define VT_BLANKS " \t"
// What a file name may begin with when it stands first on its line: a letter (a drive's too), a
// digit, a dot or a slash.
#define VT_NAME_START                                          \
  "/.\\_-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" \
  "0123456789"

// The gates of each format (see LocationFormat) are what every line of it holds,
// chosen so that most lines of a build pass no gate at all.
const std::vector<LocationFormat>& Table() {
  // A gate must hold for every line its pattern accepts, or such lines are lost before the pattern
  // is tried; change the two together. For example, eslint-stylish-file ends in js, jsx, mjs or
  // cjs, so its `ends` is "sx". An entry sets `severity` only when its pattern has no severity
  // group. Designated initialisers must follow the order in which LocationFormat declares its
  // fields, and those left out take their defaults. Patterns that contain `)"` need the `R"~(`
  // form, because a plain raw string would end there.
  static const std::vector<LocationFormat> formats = {
      // Run-time traces and test runners.
      {.name = "java-frame",
       .sample = "\tat app.Main.f(Main.java:3)",
       .pattern =
           R"(^\s+at [\w$.<>/]+\((?<file>[\w$.-]+\.(?:java|kt|scala|groovy|clj)):(?<line>\d+)\)$)",
       .severity = kNote,
       .literal = "at ",
       .starts = VT_BLANKS,
       .first = "a",
       .ends = ")",
       .place = PlaceIn::kLastWord},
      {.name = "rust-backtrace-frame",
       .sample = "             at ./src/lib.rs:6:34",
       .pattern = R"(^\s+at (?!/rustc/)(?<file>[^\s:]+\.rs):(?<line>\d+):(?<column>\d+)$)",
       .severity = kNote,
       .literal = ".rs:",
       .starts = VT_BLANKS,
       .first = "a",
       .ends = VT_DIGITS,
       .place = PlaceIn::kLastWord},
      {.name = "node-frame",
       .sample = "    at inner (/tmp/cap/t.js:1:26)",
       .pattern =
           R"(^\s+at (?:async )?(?:.+? \()?(?:file://)?(?!node:|internal/|/rustc/)(?<file>[^\s()]+?)(?<!\.rs):(?<line>\d+):(?<column>\d+)\)?$)",
       .severity = kNote,
       .literal = "at ",
       .starts = VT_BLANKS,
       .first = "a",
       .ends = ")" VT_DIGITS,
       .place = PlaceIn::kLastWord},
      {.name = "node-thrown",
       .sample = "/tmp/cap/t.js:1",
       .pattern =
           R"(^(?:file://)?(?<file>(?:/|\.{1,2}/|[A-Za-z]:\\)[^\s:]+\.(?:js|mjs|cjs)):(?<line>\d+)$)",
       .literal = "js:",
       .ends = VT_DIGITS,
       .place = PlaceIn::kFirstWord},
      {.name = "rust-panic",
       .sample = "thread 'tests::it_adds' (3574) panicked at src/lib.rs:8:20:",
       .pattern = R"(panicked at (?<file>[^\s:]+):(?<line>\d+):(?<column>\d+):?$)",
       .literal = "panicked at ",
       .ends = ":" VT_DIGITS,
       .place = PlaceIn::kLastWord},
      {.name = "go-test",
       .sample = "    main_test.go:7: got 3, want 4",
       .pattern = R"(^\s+(?<file>[\w.-]+_test\.go):(?<line>\d+): (?<message>))",
       .literal = "_test.go:",
       .starts = VT_BLANKS,
       .place = PlaceIn::kFirstWord},
      {.name = "go-panic-frame",
       .sample = "\t/src/app/main.go:12 +0x1d",
       .pattern = R"(^\t(?<file>\S+\.go):(?<line>\d+)(?: \+0x[0-9a-f]+)?$)",
       .severity = kNote,
       .literal = ".go:",
       .starts = "\t",
       .ends = VT_DIGITS "abcdef",
       .place = PlaceIn::kFirstWord},
      {.name = "pytest",
       .sample = "test_calc.py:7: AssertionError",
       .pattern =
           R"(^(?<file>[^\s:]+\.py):(?<line>\d+): (?<message>\w*(?:Error|Exception|Exit)\b))",
       .literal = ".py:",
       .place = PlaceIn::kFirstWord},
      {.name = "pytest-short",
       .sample = "test_calc.py:7: in test_add",
       .pattern = R"(^(?<file>[^\s:]+\.py):(?<line>\d+): in \S+$)",
       .severity = kNote,
       .literal = ".py:",
       .place = PlaceIn::kFirstWord},
      {.name = "perl",
       .sample = "bad thing at t.pl line 3.",
       .pattern =
           R"(^(?<message>.+) at (?<file>\S+) line (?<line>\d+)(?:, <[^>]*> (?:line|chunk) \d+)?\.$)",
       .literal = " line ",
       .ends = ".",
       .place = PlaceIn::kLineWord},
      {.name = "ruby",
       .sample = "t.rb:2:in 'f': boom (RuntimeError)",
       .pattern = R"(^(?<file>[^\s:]+\.rb):(?<line>\d+):in )",
       .literal = ".rb:",
       .place = PlaceIn::kFirstWord},
      {.name = "ruby-frame",
       .sample = "\tfrom t.rb:5:in '<main>'",
       .pattern = R"(^\s+from (?<file>[^\s:]+\.rb):(?<line>\d+)(?::in |$))",
       .severity = kNote,
       .literal = ".rb:",
       .starts = VT_BLANKS,
       .first = "f"},
      {.name = "php",
       .sample = "PHP Warning:  Undefined variable $x in /src/t.php on line 3",
       .pattern =
           R"((?<severity>Fatal error|Parse error|Warning|Notice|Deprecated):\s+(?<message>.*) in (?<file>\S+) on line (?<line>\d+)$)",
       .literal = " on line ",
       .ends = VT_DIGITS,
       .place = PlaceIn::kLineWord},
      {.name = "php-frame",
       .sample = "#0 /src/t.php(7): f()",
       .pattern = R"(^#\d+ (?<file>[^\s(]+\.php)\((?<line>\d+)\): )",
       .severity = kNote,
       .starts = "#"},
      {.name = "valgrind",
       .sample = "==3458==    at 0x109163: main (v.c:2)",
       .pattern = R"(^==\d+==\s+at 0x[0-9A-Fa-f]+: .+ \((?<file>[^\s():]+):(?<line>\d+)\)$)",
       .starts = "=",
       .ends = ")",
       .place = PlaceIn::kLastWord},
      {.name = "valgrind-caller",
       .sample = "==3458==    by 0x10915A: main (v.c:2)",
       .pattern = R"(^==\d+==\s+by 0x[0-9A-Fa-f]+: .+ \((?<file>[^\s():]+):(?<line>\d+)\)$)",
       .severity = kNote,
       .starts = "=",
       .ends = ")",
       .place = PlaceIn::kLastWord},
      // Linters that name the place on a line of its own.
      {.name = "eslint-stylish-file",
       .sample = "/src/app.js",
       .pattern = R"(^(?<file>(?:/|[A-Za-z]:\\)\S+\.(?:js|jsx|mjs|cjs))$)",
       .severity = kNote,
       .literal = ".js",
       .starts = VT_NAME_START,
       .ends = "sx"},
      {.name = "eslint-stylish-file-ts",
       .sample = "/src/app.ts",
       .pattern = R"(^(?<file>(?:/|[A-Za-z]:\\)\S+\.(?:ts|tsx|mts|cts))$)",
       .severity = kNote,
       .literal = ".ts",
       .starts = VT_NAME_START,
       .ends = "sx"},
      {.name = "eslint-stylish-error",
       .sample = "  1:10  error  'x' is defined but never used  no-unused-vars",
       .pattern = R"(^  (?<line>\d+):(?<column>\d+)\s+error\s+(?<message>))",
       .literal = "  error  ",
       .starts = " ",
       .first = VT_DIGITS,
       .place = PlaceIn::kFirstWord},
      {.name = "eslint-stylish-warning",
       .sample = "  3:1  warning  Unexpected console statement  no-console",
       .pattern = R"(^  (?<line>\d+):(?<column>\d+)\s+warning\s+(?<message>))",
       .severity = kWarning,
       .literal = "  warning  ",
       .starts = " ",
       .first = VT_DIGITS,
       .place = PlaceIn::kFirstWord},
      {.name = "shellcheck",
       .sample = "In s.sh line 2:",
       .pattern = R"(^In (?<file>.+) line (?<line>\d+):$)",
       .severity = kWarning,
       .starts = "I",
       .ends = ":",
       .place = PlaceIn::kLineWord},
      {.name = "gfortran",
       .sample = "t.f90:3:6:",
       .pattern =
           R"(^)" VT_FILE R"((?<=\.f|\.for|\.f90|\.f95|\.f03|\.f08):(?<line>\d+):(?<column>\d+):$)",
       .literal = ".f",
       .ends = ":",
       .place = PlaceIn::kFirstWord},
      // Other compiler families.
      {.name = "free-pascal",
       .sample = "e.pas(4,8) Error: Incompatible types: got \"Char\" expected \"SmallInt\"",
       .pattern =
           R"(^(?<file>[^\s(][^(]*?)\((?<line>\d+)(?:,(?<column>\d+))?\) (?<severity>Error|Fatal|Warning|Note|Hint): (?<message>))",
       .literal = ") ",
       .place = PlaceIn::kFirstWord},
      {.name = "open-watcom",
       .sample = "main.c(12): Error! E1009: Expecting ';' but found '}'",
       .pattern =
           R"(^(?<file>[^\s(]+)\((?<line>\d+)\): (?<severity>Error|Warning|Note)! (?<message>))",
       .literal = "! ",
       .place = PlaceIn::kFirstWord},
      {.name = "borland-error",
       .sample = "Error E2451 main.cpp 12: Undefined symbol 'y' in function main()",
       .pattern = R"(^Error E\d+ (?<file>\S+) (?<line>\d+): (?<message>))",
       .literal = "Error E",
       .starts = "E"},
      {.name = "borland-warning",
       .sample = "Warning W8004 main.cpp 9: 'x' is assigned a value that is never used",
       .pattern = R"(^Warning W\d+ (?<file>\S+) (?<line>\d+): (?<message>))",
       .severity = kWarning,
       .literal = "Warning W",
       .starts = "W"},
      {.name = "iar",
       .sample = "\"main.c\",12  Error[Pe020]: identifier \"y\" is undefined",
       .pattern =
           R"~(^"(?<file>[^"]+)",(?<line>\d+)\s+(?<severity>Fatal error|Error|Warning|Remark)\[\w+\]: (?<message>))~",
       .starts = "\""},
      {.name = "arm",
       .sample = "\"main.c\", line 12: Error:  #20: identifier \"y\" is undefined",
       .pattern =
           R"~(^"(?<file>[^"]+)", line (?<line>\d+)(?:\.(?<column>\d+))?: (?<severity>Error|Warning|Remark|Fatal error)?:?\s*(?<message>))~",
       .starts = "\""},
      {.name = "ibm-xl",
       .sample = "main.c(12:5) : warning: unused variable",
       .pattern =
           R"(^(?<file>[^\s(]+)\((?<line>\d+):(?<column>\d+)\) : (?<severity>error|warning|informational)\b)",
       .literal = ") : ",
       .place = PlaceIn::kFirstWord},
      {.name = "ghc-span",
       .sample = "Main.hs:(3,1)-(4,20): error: [GHC-88464]",
       .pattern = R"(^)" VT_FILE
                  R"(:\((?<line>\d+),(?<column>\d+)\)-\(\d+,\d+\): (?<severity>error|warning)\b)",
       .literal = ":(",
       .place = PlaceIn::kFirstWord},
      {.name = "ocaml",
       .sample = "File \"main.ml\", line 3, characters 8-9:",
       .pattern =
           R"~(^File "(?<file>[^"]+)", line (?<line>\d+)(?:-\d+)?, characters (?<column>\d+)-\d+:$)~",
       .starts = "F",
       .ends = ":"},
      {.name = "maven",
       .sample = "[ERROR] /src/App.java:[12,5] cannot find symbol",
       .pattern = R"(^\[(?<severity>ERROR|WARNING|INFO)\] )" VT_FILE
                  R"(:\[(?<line>\d+),(?<column>\d+)\] (?<message>))",
       .literal = ":[",
       .starts = "["},
      {.name = "kotlin",
       .sample = "e: file:///src/App.kt:12:5 Unresolved reference: y",
       .pattern =
           R"(^(?<severity>[ew]): file://)" VT_FILE R"(:(?<line>\d+):(?<column>\d+) (?<message>))",
       .literal = ": file://",
       .starts = "ew"},
      {.name = "kotlin-older",
       .sample = "e: /src/App.kt: (12, 5): Unresolved reference: y",
       .pattern =
           R"(^(?<severity>[ew]): )" VT_FILE R"(: \((?<line>\d+), (?<column>\d+)\): (?<message>))",
       .literal = ": (",
       .starts = "ew"},
      {.name = "gnu-line-dot-column",
       .sample = "parse.y:12.5-7: error: syntax error",
       .pattern =
           R"(^)" VT_FILE
           R"(:(?<line>\d+)\.(?<column>\d+)(?:-(?:\d+\.)?\d+)?: (?:(?<severity>fatal error|error|warning|note): )?(?<message>))",
       .place = PlaceIn::kFirstWord},
      {.name = "tsc-related",
       .sample = "  src/b.ts:3:5",
       .pattern =
           R"(^  (?<file>[^\s:]+\.(?:ts|tsx|mts|cts|js|jsx|mjs|cjs)):(?<line>\d+):(?<column>\d+)$)",
       .severity = kNote,
       .starts = " ",
       .ends = VT_DIGITS,
       .place = PlaceIn::kFirstWord},
      // Last of all: GNU's "file:line: message" with neither a column nor a severity word, which
      // every other format may mean more exactly ("t.py:7: in test_add" is pytest's frame). The
      // name needs an extension, and not a host's ("db.example.com:5432: timeout").
      {.name = "gnu-line-only",
       .sample = "x.c:7: something bad happened",
       .pattern =
           R"~(^(?<file>[^\s:()"'<>]*[^\s:()"'<>/\\]\.[A-Za-z][A-Za-z0-9_+-]{0,9})(?<!\.com|\.org|\.net|\.io|\.dev|\.local|\.lan|\.internal):(?<line>\d+): (?<message>\S))~",
       .place = PlaceIn::kFirstWord},
  };
  // Returned by reference, so every caller sees the same vector and nothing is copied. It is const
  // and never grows after it is built, which keeps spans and references to its entries valid until
  // the program's static objects are destroyed.
  return formats;
}

#undef VT_NAME_START
#undef VT_BLANKS
#undef VT_DIGITS
#undef VT_FILE

}  // namespace

// The span only points into the static table and owns nothing. That works because Table() returns
// a reference; if it returned the vector by value, the span would be left pointing at destroyed
// entries as soon as this function returned. Entries come in table order, with the broad
// gnu-line-only at the end, so a caller that wants the most exact meaning of a line has to try
// them from the front.
std::span<const LocationFormat> BuiltInFormats() { return Table(); }

// Compiles the table on the first call and gives out the same objects on each later one, so the
// cost of compiling is paid once per process. The span is a view of a static vector, while the
// shared_ptr elements let a caller copy single formats into a list of its own and share ownership
// of them.
std::span<const std::shared_ptr<const CompiledFormat>> CompiledBuiltInFormats() {
  // The lambda is called at once, so the vector can be filled in a loop and still be const. Being
  // a static local, it is initialised once even when several threads arrive together: the others
  // wait for the first to finish. Should an exception leave the lambda, the vector does not count
  // as initialised and the next call starts again from the beginning.
  static const std::vector<std::shared_ptr<const CompiledFormat>> compiled = [] {
    std::vector<std::shared_ptr<const CompiledFormat>> made;
    // One element is pushed per entry, in table order, so the element at index i here belongs to
    // entry i of BuiltInFormats(). Skipping or sorting entries in this loop would break that match
    // and could let a broad format come before a more exact one.
    for (const LocationFormat& format : Table()) made.push_back(CompileFormat(format));
    return made;
  }();
  return compiled;
}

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
  // The table's formats follow the hand-written parsers in table order. Name and sample come
  // straight from each entry, so a format added to the table is listed without any change here.
  for (const LocationFormat& format : Table()) known.push_back({format.name, format.sample});
  return known;
}

}  // namespace vantrel
