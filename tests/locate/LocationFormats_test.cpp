// The location chain on recorded outputs of real tools: which lines it claims, with which
// place, severity and message, and which lines it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "locate/LocationFormats.h"
#include "locate/LocationParser.h"
#include "locate/PatternLocation.h"

namespace vantrel {
namespace {

// One claim the chain is expected to make. ExpectLocations compares each field with the
// LineLocation that Parse returns for the line at index.
struct Located {
  // Counted from 0 over the entries of output, unclaimed ones included, so inserting an output
  // line means raising the index of each expectation after it.
  std::size_t index;  // of the line in the output
  const char* file;
  std::int32_t line;
  // 0 stands for a place without a column, as in "main.cpp:1:". Pylint counts columns from 0, so
  // its 5:4 is expected as column 5, while flake8's 1:1 stays 1.
  std::int32_t column;
  // Not necessarily a word on the line itself: a rustc or ld.lld place takes it from the header
  // above, and a stack frame is a note although it carries no such word. GNU make's "[Makefile:2:
  // all] Error 1" is a note in spite of its "Error".
  ErrorSeverity severity;
  // For "x.c:7:1: remark: loop vectorized" this is "loop vectorized". Where nothing is cut off,
  // the whole line is expected, leading blanks included, as for "  src/b.ts:3:5".
  const char* message;  // the shown text from the record's message start
};

// A piece of tool output with the places in it. The views in output refer to string literals,
// which live as long as the program, so a Case may be copied or kept freely.
struct Case {
  const char* name;
  std::vector<std::string_view> output;
  // Must be sorted by rising index, because ExpectLocations goes through it once, in step with the
  // output. An entry placed after one with a higher index would never be reached. An empty list
  // means that no line may be claimed.
  std::vector<Located> located;  // every other line is not claimed
};

// Short names that keep the expectation tables below readable. kNone has none, since a place in
// these tables is an error, a warning or a note.
constexpr ErrorSeverity kError = ErrorSeverity::kError;
constexpr ErrorSeverity kWarning = ErrorSeverity::kWarning;
constexpr ErrorSeverity kNote = ErrorSeverity::kNote;

// Each output goes through a chain of its own, in order, as one command's output does.
void ExpectLocations(const Case& c) {
  // Adds the case's name to each failure message below, since the line number of a failed check is
  // the same for all cases.
  SCOPED_TRACE(c.name);
  // The chain remembers things between lines, such as the severity of a rustc header, the file of
  // an ESLint block or the last Python frame. A chain shared by two cases would let the first one
  // change what the second one gets.
  LocationChain chain = DefaultLocationChain();
  // Index of the first expectation not yet met. It moves on only when the loop reaches that
  // expectation's line.
  std::size_t next = 0;
  // Lines that should not be claimed are parsed as well, for two reasons: a false claim on them is
  // a failure, and some of them carry the context that a later line needs.
  for (std::size_t i = 0; i < c.output.size(); ++i) {
    SCOPED_TRACE(std::string(c.output[i]));
    const std::optional<LineLocation> found = chain.Parse(c.output[i]);
    // The size test comes first so that located[next] isn't read once all expectations are used
    // up. In the g++ case the indexes start 0, 1, 3: at i = 2 next is 2 and its index is 3, so the
    // "In function" line must stay unclaimed, and at i = 3 the two meet.
    if (next == c.located.size() || c.located[next].index != i) {
      // A non-fatal check, so one false claim doesn't hide the results for the rest of the output.
      // The message shows which file name was read out of the line.
      EXPECT_FALSE(found) << "claimed as " << (found ? found->source_file : "");
      continue;
    }
    // Takes the expectation and steps past it before the checks, so a wrong field on this line
    // doesn't shift the matching of the lines that follow.
    const Located& want = c.located[next++];
    // Fatal, because the checks below read through found, which must not be done on an empty
    // optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source_file, want.file);
    EXPECT_EQ(found->source_line, want.line);
    EXPECT_EQ(found->source_column, want.column);
    EXPECT_EQ(found->severity, want.severity);
    // No table here holds a line of the Keil family, whose names are looked for under the source
    // paths only, so the flag has to be off for each place.
    EXPECT_FALSE(found->source_paths_only);
    // shown_text is set when the parser wants other text shown than the line it was given; without
    // it the line itself is shown. The view points into found or into the literal, and both
    // outlive the checks below.
    const std::string_view shown = found->shown_text ? *found->shown_text : c.output[i];
    // substr throws std::out_of_range for a start beyond the end, so this has to stop the case
    // first. A start equal to the size is allowed and gives an empty message.
    ASSERT_LE(found->message_start, shown.size());
    EXPECT_EQ(shown.substr(found->message_start), want.message);
  }
}

// Places written as file:line with an optional column. One without a severity word is an error, as
// Go's "./main.go:5:2: undefined: x", unless the line only points to context, like an include
// chain or "required from here". When a line holds two places the leading one counts: "b.c:9:
// multiple definition of `x'; a.o:a.c:3: first defined here" must give b.c, with a.c left in the
// message.
TEST(LocationFormatsTest, GnuFamily) {
  // A hex escape in a literal takes in every hex digit that follows it. Text placed right after
  // one must therefore not begin with a digit or a letter from a to f, or the literal has to be
  // split there.
  const Case cases[] = {
      {"g++ 12 with an include chain",
       {"In file included from util.h:2,",
        "                 from main.cpp:1:", "deep.h: In function \xE2\x80\x98int g()\xE2\x80\x99:",
        "deep.h:2:25: error: invalid conversion from 'const char*' to 'int' [-fpermissive]",
        "    2 | static int g() { return \"x\"; }", "      |                         ^~~",
        "main.cpp:3:7: warning: unused variable 'unused' [-Wunused-variable]",
        "main.cpp:5:3:   required from here", "a.h:1:2: note: declared here"},
       {{0, "util.h", 2, 0, kNote, "In file included from util.h:2,"},
        {1, "main.cpp", 1, 0, kNote, "                 from main.cpp:1:"},
        {3, "deep.h", 2, 25, kError,
         "invalid conversion from 'const char*' to 'int' [-fpermissive]"},
        {6, "main.cpp", 3, 7, kWarning, "unused variable 'unused' [-Wunused-variable]"},
        {7, "main.cpp", 5, 3, kNote, "required from here"},
        {8, "a.h", 1, 2, kNote, "declared here"}}},
      {"include chain with columns, then a fatal error",
       {"In file included from /src/a.h:3:10,", "                 from /src/main.c:1:",
        "/src/b.h:9:10: fatal error: c.h: No such file or directory"},
       {{0, "/src/a.h", 3, 10, kNote, "In file included from /src/a.h:3:10,"},
        {1, "/src/main.c", 1, 0, kNote, "                 from /src/main.c:1:"},
        {2, "/src/b.h", 9, 10, kError, "c.h: No such file or directory"}}},
      {"clang 14",
       {"In file included from main.cpp:1:", "In file included from ./util.h:2:",
        "./deep.h:2:25: error: cannot initialize return object of type 'int'",
        "main.cpp:4:14: error: use of undeclared identifier 'y'", "2 errors generated."},
       {{0, "main.cpp", 1, 0, kNote, "In file included from main.cpp:1:"},
        {1, "./util.h", 2, 0, kNote, "In file included from ./util.h:2:"},
        {2, "./deep.h", 2, 25, kError, "cannot initialize return object of type 'int'"},
        {3, "main.cpp", 4, 14, kError, "use of undeclared identifier 'y'"}}},
      {"columns off, remark",
       {"./deep.h:2: error: cannot initialize", "x.c:7:1: remark: loop vectorized"},
       {{0, "./deep.h", 2, 0, kError, "cannot initialize"},
        {1, "x.c", 7, 1, kNote, "loop vectorized"}}},
      {"GNU ld with debug info",
       {"/usr/bin/ld: /tmp/ccWaULeW.o: in function `main':",
        "/tmp/fmt/link.cpp:2: undefined reference to `foo()'",
        "/usr/bin/ld: b.c:9: multiple definition of `x'; a.o:a.c:3: first defined here",
        "collect2: error: ld returned 1 exit status"},
       {{1, "/tmp/fmt/link.cpp", 2, 0, kError, "undefined reference to `foo()'"},
        {2, "b.c", 9, 0, kError, "multiple definition of `x'; a.o:a.c:3: first defined here"}}},
      {"GNU as",
       {"boot.s:12: Error: no such instruction: `movz'"},
       {{0, "boot.s", 12, 0, kError, "no such instruction: `movz'"}}},
      {"javac",
       {"j/Main.java:2: error: cannot find symbol",
        "  public static void main(String[] a) { int x = y; }", "  symbol:   variable y",
        "Main.java:5: warning: [deprecation] f() in A has been deprecated", "1 error"},
       {{0, "j/Main.java", 2, 0, kError, "cannot find symbol"},
        {3, "Main.java", 5, 0, kWarning, "[deprecation] f() in A has been deprecated"}}},
      {"Go",
       {"# example.com/m", "./main.go:5:2: undefined: x"},
       {{1, "./main.go", 5, 2, kError, "undefined: x"}}},
      {"TypeScript, pretty mode",
       {"src/a.ts:1:7 - error TS2322: Type 'string' is not assignable to type 'number'.",
        "1 const n: number = \"s\";", "src/b.ts:3:1 - warning TS6133: 'x' is declared"},
       {{0, "src/a.ts", 1, 7, kError, "TS2322: Type 'string' is not assignable to type 'number'."},
        {2, "src/b.ts", 3, 1, kWarning, "TS6133: 'x' is declared"}}},
      {"ESLint, unix format",
       {"/src/a.js:1:10: Missing semicolon. [Error/semi]",
        "/src/a.js:2:5: 'x' is assigned a value but never used. [Warning/no-unused-vars]",
        "2 problems"},
       {{0, "/src/a.js", 1, 10, kError, "Missing semicolon. [Error/semi]"},
        {1, "/src/a.js", 2, 5, kWarning,
         "'x' is assigned a value but never used. [Warning/no-unused-vars]"}}},
      {"GNU make",
       {"make: *** [Makefile:2: all] Error 1", "make[1]: *** [sub/rules.mk:40: obj/a.o] Error 2",
        "Makefile2:2: *** missing separator.  Stop.",
        "Makefile:9: warning: overriding recipe for target 'all'", "make: *** [all] Error 1"},
       {{0, "Makefile", 2, 0, kNote, "make: *** [Makefile:2: all] Error 1"},
        {1, "sub/rules.mk", 40, 0, kNote, "make[1]: *** [sub/rules.mk:40: obj/a.o] Error 2"},
        {2, "Makefile2", 2, 0, kError, "*** missing separator.  Stop."},
        {3, "Makefile", 9, 0, kWarning, "overriding recipe for target 'all'"}}},
      {"GNU make: the places under a recursive make keep their names (the folders go beside)",
       {"make -C lib", "make[1]: Entering directory '/tmp/real/mk/lib'", "gcc -c ./bad.c",
        "./bad.c:1:18: error: x undeclared", "/abs/b.c:2:1: warning: w",
        "make[2]: Entering directory `/tmp/real/mk/lib/sub'", "s.c:3:1: note: in sub",
        "make[2]: Leaving directory `/tmp/real/mk/lib/sub'",
        "make[1]: *** [Makefile:2: all] Error 1", "make[1]: Leaving directory '/tmp/real/mk/lib'",
        "make: *** [Makefile:2: all] Error 2"},
       {{3, "./bad.c", 1, 18, kError, "x undeclared"},
        {4, "/abs/b.c", 2, 1, kWarning, "w"},
        {6, "s.c", 3, 1, kNote, "in sub"},
        {8, "Makefile", 2, 0, kNote, "make[1]: *** [Makefile:2: all] Error 1"},
        {10, "Makefile", 2, 0, kNote, "make: *** [Makefile:2: all] Error 2"}}},
      {"a tool's name before the place, a path with blanks before a severity word",
       {"cc1plus: /home/me/My Project/main.c:3:4: error: x",
        "C:\\src\\main.c:12:5: warning: mingw"},
       {{0, "/home/me/My Project/main.c", 3, 4, kError, "x"},
        {1, "C:\\src\\main.c", 12, 5, kWarning, "mingw"}}},
  };
  // A fatal check inside ExpectLocations returns from that function alone, so the remaining cases
  // still run after a failed one.
  for (const Case& c : cases) ExpectLocations(c);
}

// The folders make and ninja say they work in go with each relatively named place, the most
// recently entered first: under make -j the sub-makes of several folders run at once.
TEST(LocationFormatsTest, FoldersOfMakeAndNinja) {
  // One chain serves the whole test, unlike in the tables, since the subject is how its set of
  // open folders grows and shrinks. The order of the statements below is therefore part of the
  // test.
  LocationChain chain = DefaultLocationChain();
  // Parses a line, with its effect on the chain, and gives back the folders of its place. "(no
  // place)" keeps an unclaimed line apart from a claimed one that has no folders, which gives an
  // empty string.
  const auto folders_of = [&](std::string_view line) {
    const std::optional<LineLocation> place = chain.Parse(line);
    return place ? place->folders : std::string("(no place)");
  };
  // The line is claimed all the same; with no folder announced yet there is just nothing to put
  // beside the name.
  EXPECT_EQ(folders_of("a.c:1:1: error: before any folder"), "");
  // An Entering line names no place to jump to, but the chain has to note the folder from it.
  EXPECT_EQ(folders_of("make[1]: Entering directory '/w/a'"), "(no place)");
  // A second folder at the same make level joins the first instead of replacing it, as two
  // sub-makes may be running side by side.
  EXPECT_EQ(folders_of("make[1]: Entering directory '/w/b'"), "(no place)");
  // Each folder is followed by a line break, the last one too. /w/b was entered after /w/a and so
  // comes first.
  EXPECT_EQ(folders_of("one.c:1:1: error: x"), "/w/b\n/w/a\n");
  // make's own lines name a file of a folder their level entered, the top make's of none.
  chain.Parse("make[2]: Entering directory '/w/b/c'");
  // The number in brackets is the make level. /w/b/c was entered by make[2] and must not be
  // offered for a line of make[1], although it is the newest open folder; the two folders that
  // make[1] entered remain.
  EXPECT_EQ(folders_of("make[1]: *** [Makefile:2: all] Error 1"), "/w/b\n/w/a\n");
  // The top make has no number and has announced no folder here, so its Makefile gets none, even
  // with three folders open below it.
  EXPECT_EQ(folders_of("make: *** [Makefile:4: a] Error 2"), "");
  // Closes the level 2 folder, which leaves /w/b and /w/a open for the next check.
  chain.Parse("make[2]: Leaving directory '/w/b/c'");
  // Shows that the empty result comes from the absolute name and not from the state, since /w/b
  // and /w/a are still open at this point.
  EXPECT_EQ(folders_of("/abs/one.c:1:1: error: absolute names need none"), "");
  chain.Parse("make[1]: Leaving directory '/w/b'");
  // Leaving takes away the folder it names and no other, so /w/a is still offered.
  EXPECT_EQ(folders_of("two.c:2:1: error: y"), "/w/a\n");
  chain.Parse("make[1]: Leaving directory '/w/a'");
  // With the last folder left, the chain is back to the state it started in.
  EXPECT_EQ(folders_of("three.c:3:1: error: z"), "");
  // Ninja's line has no level number and quotes the folder with a backtick in front. It must open
  // a folder just as make's line does.
  chain.Parse("ninja: Entering directory `build'");
  // The folder is handed on as ninja printed it, still relative, and is not joined with the ../src
  // of the file name.
  EXPECT_EQ(folders_of("../src/four.c:4:1: error: w"), "build\n");
  // The Keil family's names are looked for under the source paths only.
  EXPECT_EQ(folders_of("*** ERROR C202 IN LINE 12 OF SRC\\MAIN.C: 'y': undefined identifier"), "");
}

// Several of these tools spread one diagnostic over lines. The rustc line "error[E0425]: ..." is
// not claimed but makes the " --> m.rs:3:20" below it an error, until "warning: ..." changes that
// for the next place. An ld.lld header holds for all places under it: both "defined at" lines
// after "ld.lld: warning" are warnings. A Python exception line has no place and takes the one of
// the last frame.
TEST(LocationFormatsTest, OtherTools) {
  const Case cases[] = {
      {"MSVC, clang-cl, C#, MSBuild, TypeScript plain",
       {"C:\\src\\main.cpp(4): error C2065: 'y': undeclared identifier",
        "main.cpp(3,7): warning C4101: 'unused': unreferenced local variable",
        "main.cpp(12) : fatal error C1083: Cannot open include file: 'x.h'",
        "main.cpp(4,14): error: use of undeclared identifier 'y'",
        "Program.cs(10,13): error CS0103: The name 'y' does not exist [/src/app.csproj]",
        "1>C:\\Program Files (x86)\\a b\\x.cpp(7,1-9): note: see declaration of 'x'",
        "src/a.ts(1,7): error TS2322: Type 'string' is not assignable to type 'number'.",
        "main.obj : error LNK2019: unresolved external symbol f", "call f(1): bad"},
       {{0, "C:\\src\\main.cpp", 4, 0, kError, "C2065: 'y': undeclared identifier"},
        {1, "main.cpp", 3, 7, kWarning, "C4101: 'unused': unreferenced local variable"},
        {2, "main.cpp", 12, 0, kError, "C1083: Cannot open include file: 'x.h'"},
        {3, "main.cpp", 4, 14, kError, "use of undeclared identifier 'y'"},
        {4, "Program.cs", 10, 13, kError, "CS0103: The name 'y' does not exist [/src/app.csproj]"},
        {5, "C:\\Program Files (x86)\\a b\\x.cpp", 7, 1, kNote, "see declaration of 'x'"},
        {6, "src/a.ts", 1, 7, kError,
         "TS2322: Type 'string' is not assignable to type 'number'."}}},
      {"rustc: the severity comes from the header",
       {"error[E0425]: cannot find value `x` in this scope", " --> m.rs:3:20", "  |",
        "3 |     println!(\"{}\", x);", "warning: unused variable: `unused`", " --> w.rs:2:9",
        "  = note: `#[warn(unused_variables)]` on by default", "note: required by a bound",
        "   --> src/lib.rs:10:5", "error: aborting due to 1 previous error"},
       {{1, "m.rs", 3, 20, kError, " --> m.rs:3:20"},
        {5, "w.rs", 2, 9, kWarning, " --> w.rs:2:9"},
        {8, "src/lib.rs", 10, 5, kNote, "   --> src/lib.rs:10:5"}}},
      {"rustc: a place in another file under the same diagnostic is a note",
       {"error[E0061]: this function takes 1 argument but 0 arguments were supplied",
        " --> src/main.rs:3:5", "  |", "3 |     serde_json::to_string();",
        "  |     ^^^^^^^^^^^^^^^^^^^^^-- an argument is missing", "  |",
        "  ::: /home/u/.cargo/registry/src/serde_json-1.0.1/src/ser.rs:2205:8"},
       {{1, "src/main.rs", 3, 5, kError, " --> src/main.rs:3:5"},
        {6, "/home/u/.cargo/registry/src/serde_json-1.0.1/src/ser.rs", 2205, 8, kNote,
         "  ::: /home/u/.cargo/registry/src/serde_json-1.0.1/src/ser.rs:2205:8"}}},
      {"ld.lld: the places under an undefined or duplicate symbol, by their whole path",
       {"ld.lld: error: undefined symbol: foo", ">>> referenced by main.c:2 (/tmp/real/main.c:2)",
        ">>>               main.o:(main)",
        "clang: error: linker command failed with exit code 1 (use -v to see invocation)",
        "ld.lld: warning: duplicate symbol: f", ">>> defined at a.c:1 (/tmp/real/a.c:1)",
        ">>>            a.o:(f)", ">>> defined at b.c:7", ">>>            b.o:(.text+0x0)"},
       {{1, "/tmp/real/main.c", 2, 0, kError, "referenced by main.c:2 (/tmp/real/main.c:2)"},
        {5, "/tmp/real/a.c", 1, 0, kWarning, "defined at a.c:1 (/tmp/real/a.c:1)"},
        {7, "b.c", 7, 0, kWarning, "defined at b.c:7"}}},
      {"Python traceback: frames are notes, the exception is the error at the last frame",
       {"Traceback (most recent call last):", "  File \"/tmp/fmt/t.py\", line 5, in <module>",
        "    g()", "  File \"/tmp/fmt/t.py\", line 4, in g", "    return f(1)", "           ^^^^",
        "  File \"/tmp/fmt/t.py\", line 2, in f", "    return a / 0",
        "ZeroDivisionError: division by zero", "after: a.c:3:4 plain"},
       {{1, "/tmp/fmt/t.py", 5, 0, kNote, "File \"/tmp/fmt/t.py\", line 5, in <module>"},
        {3, "/tmp/fmt/t.py", 4, 0, kNote, "File \"/tmp/fmt/t.py\", line 4, in g"},
        {6, "/tmp/fmt/t.py", 2, 0, kNote, "File \"/tmp/fmt/t.py\", line 2, in f"},
        {8, "/tmp/fmt/t.py", 2, 0, kError, "ZeroDivisionError: division by zero"}}},
      {"Python SyntaxError and a chained traceback",
       {"  File \"s.py\", line 1", "    def f(:", "          ^", "SyntaxError: invalid syntax",
        "  File \"a.py\", line 3, in f", "KeyError: 'k: 1:2: x'",
        "During handling of the above exception, another exception occurred:",
        "Traceback (most recent call last):", "  File \"b.py\", line 9, in g", "ValueError: bad"},
       {{0, "s.py", 1, 0, kNote, "File \"s.py\", line 1"},
        {3, "s.py", 1, 0, kError, "SyntaxError: invalid syntax"},
        {4, "a.py", 3, 0, kNote, "File \"a.py\", line 3, in f"},
        {5, "a.py", 3, 0, kError, "KeyError: 'k: 1:2: x'"},
        {8, "b.py", 9, 0, kNote, "File \"b.py\", line 9, in g"},
        {9, "b.py", 9, 0, kError, "ValueError: bad"}}},
      {"python -m and -c, as captured: pseudo-files are never marked",
       {"Traceback (most recent call last):",
        "  File \"<frozen runpy>\", line 198, in _run_module_as_main",
        "  File \"<frozen runpy>\", line 88, in _run_code",
        "  File \"/tmp/npmcap/m.py\", line 4, in <module>", "    f()",
        "  File \"/tmp/npmcap/m.py\", line 3, in f", "    return 1/0", "           ~^~",
        "ZeroDivisionError: division by zero", "Traceback (most recent call last):",
        "  File \"<string>\", line 1, in <module>", "ZeroDivisionError: division by zero"},
       {{3, "/tmp/npmcap/m.py", 4, 0, kNote, "File \"/tmp/npmcap/m.py\", line 4, in <module>"},
        {5, "/tmp/npmcap/m.py", 3, 0, kNote, "File \"/tmp/npmcap/m.py\", line 3, in f"},
        {8, "/tmp/npmcap/m.py", 3, 0, kError, "ZeroDivisionError: division by zero"}}},
      {"Python warnings",
       {"t.py:3: DeprecationWarning: invalid escape sequence '\\d'"},
       {{0, "t.py", 3, 0, kWarning, "DeprecationWarning: invalid escape sequence '\\d'"}}},
      {"CMake",
       {"CMake Warning at CMakeLists.txt:3 (message):", "  careful",
        "CMake Error at /src/cmake/deps.cmake:4 (find_package):",
        "CMake Warning (dev) at CMakeLists.txt:1 (project):",
        "CMake Deprecation Warning at CMakeLists.txt:1 (cmake_minimum_required):",
        "CMake Error: The source directory \"/x\" does not exist.",
        "-- Configuring incomplete, errors occurred!",
        "CMake Error at cmake/helpers.cmake:2 (message):", "  boom",
        "Call Stack (most recent call first):", "  CMakeLists.txt:7 (my_fn)"},
       {{0, "CMakeLists.txt", 3, 0, kWarning, "CMake Warning at CMakeLists.txt:3 (message):"},
        {2, "/src/cmake/deps.cmake", 4, 0, kError,
         "CMake Error at /src/cmake/deps.cmake:4 (find_package):"},
        {3, "CMakeLists.txt", 1, 0, kWarning, "CMake Warning (dev) at CMakeLists.txt:1 (project):"},
        {4, "CMakeLists.txt", 1, 0, kWarning,
         "CMake Deprecation Warning at CMakeLists.txt:1 (cmake_minimum_required):"},
        {7, "cmake/helpers.cmake", 2, 0, kError, "CMake Error at cmake/helpers.cmake:2 (message):"},
        {10, "CMakeLists.txt", 7, 0, kNote, "  CMakeLists.txt:7 (my_fn)"}}},
      {"Python linters: pylint's letters (columns from 0), flake8's codes, mypy",
       {"t.py:3:0: C0114: Missing module docstring (missing-module-docstring)",
        "t.py:5:4: W0612: Unused variable 'x' (unused-variable)",
        "t.py:1:0: E0401: Unable to import 'foo' (import-error)",
        "t.py:9:0: R1705: Unnecessary \"else\" after \"return\" (no-else-return)",
        "t.py:1:1: F401 'os' imported but unused", "t.py:3:1: W391 blank line at end of file",
        "t.py:3: error: Incompatible types in assignment  [assignment]",
        "t.py:4: note: Revealed type is \"builtins.int\""},
       {{0, "t.py", 3, 1, kNote, "C0114: Missing module docstring (missing-module-docstring)"},
        {1, "t.py", 5, 5, kWarning, "W0612: Unused variable 'x' (unused-variable)"},
        {2, "t.py", 1, 1, kError, "E0401: Unable to import 'foo' (import-error)"},
        {3, "t.py", 9, 1, kNote, "R1705: Unnecessary \"else\" after \"return\" (no-else-return)"},
        {4, "t.py", 1, 1, kError, "F401 'os' imported but unused"},
        {5, "t.py", 3, 1, kWarning, "W391 blank line at end of file"},
        {6, "t.py", 3, 0, kError, "Incompatible types in assignment  [assignment]"},
        {7, "t.py", 4, 0, kNote, "Revealed type is \"builtins.int\""}}},
      {"GNU ld names the source after the object file; Intel's and EDG's error numbers; GNU's "
       "line without a column or severity; tsc's related place",
       {"/usr/bin/ld: /tmp/ccODCzCy.o:/tmp/ld/b.c:1: multiple definition of `x'; "
        "/tmp/ccj9vdm2.o:/tmp/ld/a.c:1: first defined here",
        "/usr/bin/ld: b.o:b.c:1: multiple definition of `x'; a.o:a.c:1: first defined here",
        "main.c(12): error #20: identifier \"y\" is undefined", "x.c:7: something bad happened",
        "src/a.ts:9:3 - error TS2741: Property 'foo' is missing", "  src/b.ts:3:5"},
       {{0, "/tmp/ld/b.c", 1, 0, kError,
         "multiple definition of `x'; /tmp/ccj9vdm2.o:/tmp/ld/a.c:1: first defined here"},
        {1, "b.c", 1, 0, kError, "multiple definition of `x'; a.o:a.c:1: first defined here"},
        {2, "main.c", 12, 0, kError, "#20: identifier \"y\" is undefined"},
        {3, "x.c", 7, 0, kError, "something bad happened"},
        {4, "src/a.ts", 9, 3, kError, "TS2741: Property 'foo' is missing"},
        {5, "src/b.ts", 3, 5, kNote, "  src/b.ts:3:5"}}},
  };
  // The order of the cases doesn't matter, but the order of the lines within one does: moving a
  // rustc header or a Python frame changes what the lines after it are expected to give.
  for (const Case& c : cases) ExpectLocations(c);
}

// Run-time traces and test runners, as captured from the tools (Ruby's and PHP's as their
// manuals print them).
TEST(LocationFormatsTest, TracesAndTestRunners) {
  // The line where the failure arose is an error and the callers are notes: valgrind's "at" line
  // against its "by" line, or pytest's "test_calc.py:7: AssertionError" against "test_calc.py:7:
  // in test_add". Frames inside the runtime, such as node:internal or /rustc/, are not claimed.
  // Two literals without a comma between them form one output line, so the first Java frame has
  // index 1, not 2.
  const Case cases[] = {
      {"Java stack frames",
       {"Exception in thread \"main\" java.lang.ArrayIndexOutOfBoundsException: Index 3 out of "
        "bounds for length 1",
        "\tat app.Main.f(Main.java:3)", "\tat app.Main.main(Main.java:4)"},
       {{1, "Main.java", 3, 0, kNote, "\tat app.Main.f(Main.java:3)"},
        {2, "Main.java", 4, 0, kNote, "\tat app.Main.main(Main.java:4)"}}},
      {"Node: the thrown line and the frames, not Node's own",
       {"/tmp/cap/t.js:1", "function inner() { throw new Error(\"boom\"); }",
        "                   ^", "Error: boom", "    at inner (/tmp/cap/t.js:1:26)",
        "    at Object.<anonymous> (/tmp/cap/t.js:3:1)",
        "    at Module._compile (node:internal/modules/cjs/loader:1521:14)",
        "    at node:internal/main/run_main_module:28:49", "    at async file:///src/app.mjs:4:3",
        "Node.js v20.20.2"},
       {{0, "/tmp/cap/t.js", 1, 0, kError, "/tmp/cap/t.js:1"},
        {4, "/tmp/cap/t.js", 1, 26, kNote, "    at inner (/tmp/cap/t.js:1:26)"},
        {5, "/tmp/cap/t.js", 3, 1, kNote, "    at Object.<anonymous> (/tmp/cap/t.js:3:1)"},
        {8, "/src/app.mjs", 4, 3, kNote, "    at async file:///src/app.mjs:4:3"}}},
      {"cargo test: the panic and the frames of the crate, not the standard library's",
       {"thread 'tests::it_adds' (3574) panicked at src/lib.rs:8:20:",
        "assertion `left == right` failed", "   2: cr::div", "             at ./src/lib.rs:1:49",
        "             at /rustc/59807616e1fa2540724bfbac14d7976d7e4a3860/library/core/src/"
        "panicking.rs:80:14"},
       {{0, "src/lib.rs", 8, 20, kError,
         "thread 'tests::it_adds' (3574) panicked at src/lib.rs:8:20:"},
        {3, "./src/lib.rs", 1, 49, kNote, "             at ./src/lib.rs:1:49"}}},
      {"go test and a panic's frames",
       {"--- FAIL: TestAdd (0.00s)", "    calc_test.go:7: got 3, want 4",
        "panic: runtime error: index out of range [3] with length 1",
        "goroutine 1 [running]:", "main.f(...)", "\t/src/app/main.go:12 +0x1d", "exit status 2"},
       {{1, "calc_test.go", 7, 0, kError, "got 3, want 4"},
        {5, "/src/app/main.go", 12, 0, kNote, "\t/src/app/main.go:12 +0x1d"}}},
      {"pytest, long and short tracebacks",
       {"    def test_add():", ">       assert add(1, 2) == 4", "E       assert 3 == 4",
        "test_calc.py:7: AssertionError", "test_calc.py:7: in test_add"},
       {{3, "test_calc.py", 7, 0, kError, "AssertionError"},
        {4, "test_calc.py", 7, 0, kNote, "test_calc.py:7: in test_add"}}},
      {"Perl's warnings and deaths",
       {"Use of uninitialized value $x in concatenation (.) or string at t.pl line 2.",
        "bad thing at t.pl line 3.", "v: "},
       {{0, "t.pl", 2, 0, kError,
         "Use of uninitialized value $x in concatenation (.) or string at t.pl line 2."},
        {1, "t.pl", 3, 0, kError, "bad thing at t.pl line 3."}}},
      {"Ruby and PHP",
       {"t.rb:2:in 'f': boom (RuntimeError)", "\tfrom t.rb:5:in '<main>'",
        "PHP Warning:  Undefined variable $x in /src/t.php on line 3", "#0 /src/t.php(7): f()"},
       {{0, "t.rb", 2, 0, kError, "t.rb:2:in 'f': boom (RuntimeError)"},
        {1, "t.rb", 5, 0, kNote, "\tfrom t.rb:5:in '<main>'"},
        {2, "/src/t.php", 3, 0, kWarning, "Undefined variable $x in /src/t.php on line 3"},
        {3, "/src/t.php", 7, 0, kNote, "#0 /src/t.php(7): f()"}}},
      {"valgrind: the error's place and its callers, not the frames without a source",
       {"==3458== Invalid read of size 4", "==3458==    at 0x109163: main (v.c:2)",
        "==3458==  Address 0x4a43048 is 4 bytes after a block of size 4 alloc'd",
        "==3458==    at 0x48417B4: malloc (in "
        "/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)",
        "==3458==    by 0x10915A: main (v.c:2)"},
       {{1, "v.c", 2, 0, kError, "==3458==    at 0x109163: main (v.c:2)"},
        {4, "v.c", 2, 0, kNote, "==3458==    by 0x10915A: main (v.c:2)"}}},
  };
  // Frames keep their leading tab or blanks in the expected message, so a parser that trims them
  // would fail here.
  for (const Case& c : cases) ExpectLocations(c);
}

// Linters that name the place on a line of its own: ESLint's default output names the file on
// a line before its places.
TEST(LocationFormatsTest, PlacesOnALineOfTheirOwn) {
  const Case cases[] = {
      {"ESLint 8 stylish, as captured",
       {"/tmp/npmcap/src/app.js",
        "  1:7   error    'x' is assigned a value but never used  no-unused-vars",
        "  2:1   warning  Unexpected console statement            no-console",
        "  2:17  warning  Missing semicolon                       semi",
        "  3:23  error    'y' is not defined                      no-undef",
        "\xE2\x9C\x96 4 problems (2 errors, 2 warnings)",
        "  0 errors and 1 warning potentially fixable with the `--fix` option."},
       {{1, "/tmp/npmcap/src/app.js", 1, 7, kError,
         "'x' is assigned a value but never used  no-unused-vars"},
        {2, "/tmp/npmcap/src/app.js", 2, 1, kWarning,
         "Unexpected console statement            no-console"},
        {3, "/tmp/npmcap/src/app.js", 2, 17, kWarning,
         "Missing semicolon                       semi"},
        {4, "/tmp/npmcap/src/app.js", 3, 23, kError,
         "'y' is not defined                      no-undef"}}},
      {"tsc 5 --pretty, as captured (the log takes the colours out first)",
       {"src/a.ts:2:18 - error TS2322: Type 'string' is not assignable to type 'number'.",
        "2 const b: Bar = { foo: \"s\" };", "                   ~~~", "  src/a.ts:1:17",
        "    1 interface Bar { foo: number }", "                      ~~~",
        "    The expected type comes from property 'foo' which is declared here on type 'Bar'",
        "Found 2 errors in the same file, starting at: src/a.ts:2"},
       {{0, "src/a.ts", 2, 18, kError, "TS2322: Type 'string' is not assignable to type 'number'."},
        {3, "src/a.ts", 1, 17, kNote, "  src/a.ts:1:17"}}},
      {"ESLint stylish places before any file are not claimed",
       {"  1:10  error  'x' is defined but never used  no-unused-vars"},
       {}},
      {"shellcheck",
       {"In s.sh line 2:", "echo $1",
        "     ^-- SC2086 (info): Double quote to prevent globbing and word splitting."},
       {{0, "s.sh", 2, 0, kWarning, "In s.sh line 2:"}}},
      {"gfortran",
       {"t.f90:3:6:", "    3 |   x = \"a\"", "      |      1",
        "Error: Cannot convert CHARACTER(1) to INTEGER(4) at (1)"},
       {{0, "t.f90", 3, 6, kError, "t.f90:3:6:"}}},
  };
  for (const Case& c : cases) ExpectLocations(c);
}

// Compiler families beside GCC's and Microsoft's.
TEST(LocationFormatsTest, OtherCompilerFamilies) {
  const Case cases[] = {
      {"Free Pascal",
       {"Compiling e.pas",
        "e.pas(4,8) Error: Incompatible types: got \"Char\" expected \"SmallInt\"",
        "e.pas(7) Fatal: There were 2 errors compiling module, stopping",
        "Fatal: Compilation aborted"},
       {{1, "e.pas", 4, 8, kError, "Incompatible types: got \"Char\" expected \"SmallInt\""},
        {2, "e.pas", 7, 0, kError, "There were 2 errors compiling module, stopping"}}},
      {"Open Watcom, Borland, IAR, ARM, IBM XL",
       {"main.c(12): Error! E1009: Expecting ';' but found '}'",
        "Error E2451 main.cpp 12: Undefined symbol 'y' in function main()",
        "Warning W8004 main.cpp 9: 'x' is assigned a value that is never used",
        "\"main.c\",12  Error[Pe020]: identifier \"y\" is undefined",
        "\"main.c\", line 12: Error:  #20: identifier \"y\" is undefined",
        "main.c(12:5) : warning: unused variable"},
       {{0, "main.c", 12, 0, kError, "E1009: Expecting ';' but found '}'"},
        {1, "main.cpp", 12, 0, kError, "Undefined symbol 'y' in function main()"},
        {2, "main.cpp", 9, 0, kWarning, "'x' is assigned a value that is never used"},
        {3, "main.c", 12, 0, kError, "identifier \"y\" is undefined"},
        {4, "main.c", 12, 0, kError, "#20: identifier \"y\" is undefined"},
        {5, "main.c", 12, 5, kWarning, "main.c(12:5) : warning: unused variable"}}},
      {"GHC's spans, OCaml, Maven, Kotlin, Bison",
       {"Main.hs:(3,1)-(4,20): error: [GHC-88464]", "File \"main.ml\", line 3, characters 8-9:",
        "[ERROR] /src/App.java:[12,5] cannot find symbol",
        "e: file:///src/App.kt:12:5 Unresolved reference: y",
        "w: /src/App.kt: (3, 9): Variable 'x' is never used",
        "parse.y:12.5-7: error: syntax error"},
       {{0, "Main.hs", 3, 1, kError, "Main.hs:(3,1)-(4,20): error: [GHC-88464]"},
        {1, "main.ml", 3, 8, kError, "File \"main.ml\", line 3, characters 8-9:"},
        {2, "/src/App.java", 12, 5, kError, "cannot find symbol"},
        {3, "/src/App.kt", 12, 5, kError, "Unresolved reference: y"},
        {4, "/src/App.kt", 3, 9, kWarning, "Variable 'x' is never used"},
        {5, "parse.y", 12, 5, kError, "syntax error"}}},
  };
  for (const Case& c : cases) ExpectLocations(c);
}

// Every format's own sample (what --formats lists) is located by the chain as a whole.
TEST(LocationFormatsTest, EverySampleIsLocated) {
  // Walks the list of known formats itself, so a newly added format is tested through its sample
  // without a change here, unless its lines depend on an earlier one.
  for (const FormatSample& format : KnownFormats()) {
    SCOPED_TRACE(format.name);
    // A new chain for each sample, so that none is located merely thanks to context left by the
    // sample before it.
    LocationChain chain = DefaultLocationChain();
    // A format that only names the file for the lines below is followed by one of them.
    if (format.name.starts_with("eslint-stylish-file")) {
      // Naming a file is not yet a place: the line must be remembered without being claimed.
      EXPECT_FALSE(chain.Parse(format.sample));
      // This branch has to come first and leave the loop body, because "eslint-stylish" below is
      // also a prefix of "eslint-stylish-file".
      continue;
    }
    // The places below such a line take its file.
    if (format.name.starts_with("eslint-stylish")) chain.Parse("/src/app.js");
    // Requires that some parser of the chain claims the sample, not that the format it belongs to
    // does. The exact file, line and severity are checked in the tables above.
    EXPECT_TRUE(chain.Parse(format.sample)) << format.sample;
  }
}

// How grave the words of the tools are: pylint's convention and refactoring messages are not
// errors.
TEST(LocationFormatsTest, SeverityWords) {
  // The single capitals are the message classes of the Python linters. "Fatal" is listed with a
  // capital as Free Pascal prints it, and "at" stands for a word that says nothing about severity
  // and must give kNone.
  const std::pair<const char*, ErrorSeverity> words[] = {{"error", kError},
                                                         {"Fatal", kError},
                                                         {"E", kError},
                                                         {"F", kError},
                                                         {"W", kWarning},
                                                         {"warning", kWarning},
                                                         {"C", kNote},
                                                         {"R", kNote},
                                                         {"note", kNote},
                                                         {"info", kNote},
                                                         {"remark", kNote},
                                                         {"hint", kNote},
                                                         {"at", ErrorSeverity::kNone}};
  for (const auto& [word, severity] : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(SeverityOfWord(word), severity);
  }
}

// A pattern that does not compile is refused with its format's name and the place of the fault;
// one that would backtrack without end gives up on a line instead of stalling.
TEST(LocationFormatsTest, BadAndPathologicalPatterns) {
  // The file group is opened and never closed: the one closing bracket in the pattern ends the
  // line group. The last bracket before the quote belongs to the raw string's delimiter, not to
  // the pattern.
  const LocationFormat broken{"mine", "", R"(^(?<file>[^:]+:(?<line>\d+)$)", kError};
  // Written with try and catch instead of EXPECT_THROW because the text of the exception is
  // checked too.
  try {
    // The parser takes a run of formats, given here as a pointer and a count of one. Patterns are
    // compiled in the constructor, so a bad one is reported before any line is parsed.
    PatternLocationParser parser({&broken, 1});
    // Reached only when the constructor returns normally; without it the test would pass although
    // nothing was thrown.
    FAIL() << "a pattern with an open group was taken";
  } catch (const PatternError& error) {
    // A user with many patterns has to see which one is at fault, so the message must open with
    // the format's name.
    EXPECT_TRUE(std::string(error.what()).starts_with("mine: ")) << error.what();
    EXPECT_NE(std::string(error.what()).find("at offset"), std::string::npos) << error.what();
  }
  // A valid regular expression, but without the named groups file and line there is nothing to
  // build a place from, so it has to be refused when the parser is made.
  const LocationFormat groupless{"plain", "", R"(^\w+$)", kError};
  EXPECT_THROW(PatternLocationParser({&groupless, 1}), PatternError);

  // The nested repetition lets a run of n letters be split in 2 to the power n - 1 ways. A
  // backtracking matcher may try all of them before it gives up on a line that doesn't fit.
  const LocationFormat slow{"slow", "", R"(^(?<file>(a+)+)b:(?<line>\d+)$)", kError};
  PatternLocationParser parser({&slow, 1});
  // 40 letters allow 2 to the power 39 splits, about 550 billion, and each fails because a "c"
  // stands where the pattern wants a "b". The parser must come back with no place, neither
  // throwing nor running on.
  EXPECT_FALSE(parser.Parse(std::string(40, 'a') + "c:1"));
  // The same parser then takes a line that fits, which shows that the pattern itself works and
  // that giving up on one line doesn't switch it off for later ones.
  EXPECT_TRUE(parser.Parse("aab:3"));
}

// Lines that look a little like places but name none, next to ordinary build output.
TEST(LocationFormatsTest, LeavesOtherLinesAlone) {
  // Many of these are near misses of lines claimed above: "a.c:12:int x;" lacks the blank that
  // "x.c:7: something bad happened" has after the colon, and "localhost:8080: connection refused"
  // has a port where a line number would be. 99999999999 is beyond 2147483647, the largest value
  // of the 32-bit line number, so that line must be left alone rather than given a wrapped number.
  const Case c{
      "not places",
      {"12:30:45: build started", "Listening on 127.0.0.1:8080: ok",
       "localhost:8080: connection refused", "a.c:12:int x;", "see http://host:80/x",
       "at 10:30: done", "main.cpp: In function 'int f(int)':",
       "collect2: error: ld returned 1 exit status", "g++: error: x.cpp: No such file",
       "    4 |   return a + y;", "MOD1.SRC - 1 WARNING(S), 2 ERROR(S)",
       "cc51 -c -O2 -DNDEBUG -I../include src/mod1.c -o obj/mod1.obj",
       "  123      4   MOV   A,#09H    ; load the counter", "x.c:3:", "f(12)", "x(1): done",
       "Traceback (most recent call last):", "Elapsed 0:01:02", "a.c:99999999999: error: too big",
       // The progress and summary lines of the tools whose places are located above.
       "2026-12-18T02:05:35Z INFO started", "[::1]:8080 listening", "fe80::1%eth0 up",
       "aspect 16:9", "make[1]: Entering directory '/src'", "   Compiling cr v0.1.0 (/src/cr)",
       "test result: FAILED. 0 passed; 2 failed; 0 ignored", "=== RUN   TestAdd",
       "ok  \tgithub.com/x/y\t0.004s", "Ran 3 tests in 0.001s", "==3458== HEAP SUMMARY:",
       "see https://example.org:443/a for more", "node:internal/modules/cjs/loader:1521",
       "at the end of line 3.", "Compiling e.pas", "Elapsed: 00:00:01.5",
       "version 12.5.3:", "    at Module._load (node:internal/modules/cjs/loader:1091:12)",
       "db.example.com:5432: connection timed out", "proxy.local:3128: refused",
       "Call Stack (most recent call first):", "  see (details)", "  x:12 (not a frame)",
       "             at /rustc/abc/library/std/src/panicking.rs:689:5", "/src", "In total 3:"},
      {}};
  // All the lines go through one chain, so headers such as "Traceback", "Call Stack" and "Entering
  // directory" are in effect for the lines after them. This also checks that remembered context
  // doesn't turn an ordinary line into a place. Since the order matters, a line added in the
  // middle can change how the later ones are read.
  ExpectLocations(c);
}

}  // namespace
}  // namespace vantrel
