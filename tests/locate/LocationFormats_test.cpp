// The location chain on recorded outputs of real tools: which lines it claims, with which
// place, severity and message, and which lines it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "locate/LocationParser.h"

namespace vantrel {
namespace {

struct Located {
  std::size_t index;  // of the line in the output
  const char* file;
  std::int32_t line;
  std::int32_t column;
  ErrorSeverity severity;
  const char* message;  // the shown text from the record's message start
};

struct Case {
  const char* name;
  std::vector<std::string_view> output;
  std::vector<Located> located;  // every other line is not claimed
};

constexpr ErrorSeverity kError = ErrorSeverity::kError;
constexpr ErrorSeverity kWarning = ErrorSeverity::kWarning;
constexpr ErrorSeverity kNote = ErrorSeverity::kNote;

// Each output goes through a chain of its own, in order, as one command's output does.
void ExpectLocations(const Case& c) {
  SCOPED_TRACE(c.name);
  LocationChain chain = DefaultLocationChain();
  std::size_t next = 0;
  for (std::size_t i = 0; i < c.output.size(); ++i) {
    SCOPED_TRACE(std::string(c.output[i]));
    const std::optional<LineLocation> found = chain.Parse(c.output[i]);
    if (next == c.located.size() || c.located[next].index != i) {
      EXPECT_FALSE(found) << "claimed as " << (found ? found->source_file : "");
      continue;
    }
    const Located& want = c.located[next++];
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source_file, want.file);
    EXPECT_EQ(found->source_line, want.line);
    EXPECT_EQ(found->source_column, want.column);
    EXPECT_EQ(found->severity, want.severity);
    EXPECT_FALSE(found->source_paths_only);
    const std::string_view shown = found->shown_text ? *found->shown_text : c.output[i];
    ASSERT_LE(found->message_start, shown.size());
    EXPECT_EQ(shown.substr(found->message_start), want.message);
  }
}

TEST(LocationFormatsTest, GnuFamily) {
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
       {{0, "Makefile", 2, 0, kError, "make: *** [Makefile:2: all] Error 1"},
        {1, "sub/rules.mk", 40, 0, kError, "make[1]: *** [sub/rules.mk:40: obj/a.o] Error 2"},
        {2, "Makefile2", 2, 0, kError, "*** missing separator.  Stop."},
        {3, "Makefile", 9, 0, kWarning, "overriding recipe for target 'all'"}}},
      {"GNU make: the places under a recursive make are in the folder it entered",
       {"make -C lib", "make[1]: Entering directory '/tmp/real/mk/lib'", "gcc -c ./bad.c",
        "./bad.c:1:18: error: x undeclared", "/abs/b.c:2:1: warning: w",
        "make[2]: Entering directory `/tmp/real/mk/lib/sub'", "s.c:3:1: note: in sub",
        "make[2]: Leaving directory `/tmp/real/mk/lib/sub'",
        "make[1]: *** [Makefile:2: all] Error 1", "make[1]: Leaving directory '/tmp/real/mk/lib'",
        "make: *** [Makefile:2: all] Error 2"},
       {{3, "/tmp/real/mk/lib/bad.c", 1, 18, kError, "x undeclared"},
        {4, "/abs/b.c", 2, 1, kWarning, "w"},
        {6, "/tmp/real/mk/lib/sub/s.c", 3, 1, kNote, "in sub"},
        {8, "/tmp/real/mk/lib/Makefile", 2, 0, kError, "make[1]: *** [Makefile:2: all] Error 1"},
        {10, "Makefile", 2, 0, kError, "make: *** [Makefile:2: all] Error 2"}}},
      {"a tool's name before the place, a path with blanks before a severity word",
       {"cc1plus: /home/me/My Project/main.c:3:4: error: x",
        "C:\\src\\main.c:12:5: warning: mingw"},
       {{0, "/home/me/My Project/main.c", 3, 4, kError, "x"},
        {1, "C:\\src\\main.c", 12, 5, kWarning, "mingw"}}},
  };
  for (const Case& c : cases) ExpectLocations(c);
}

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
      {"Python warnings",
       {"t.py:3: DeprecationWarning: invalid escape sequence '\\d'"},
       {{0, "t.py", 3, 0, kWarning, "DeprecationWarning: invalid escape sequence '\\d'"}}},
      {"CMake",
       {"CMake Warning at CMakeLists.txt:3 (message):", "  careful",
        "CMake Error at /src/cmake/deps.cmake:4 (find_package):",
        "CMake Warning (dev) at CMakeLists.txt:1 (project):",
        "CMake Deprecation Warning at CMakeLists.txt:1 (cmake_minimum_required):",
        "CMake Error: The source directory \"/x\" does not exist.",
        "-- Configuring incomplete, errors occurred!"},
       {{0, "CMakeLists.txt", 3, 0, kWarning, "CMake Warning at CMakeLists.txt:3 (message):"},
        {2, "/src/cmake/deps.cmake", 4, 0, kError,
         "CMake Error at /src/cmake/deps.cmake:4 (find_package):"},
        {3, "CMakeLists.txt", 1, 0, kWarning, "CMake Warning (dev) at CMakeLists.txt:1 (project):"},
        {4, "CMakeLists.txt", 1, 0, kWarning,
         "CMake Deprecation Warning at CMakeLists.txt:1 (cmake_minimum_required):"}}},
  };
  for (const Case& c : cases) ExpectLocations(c);
}

// Lines that look a little like places but name none, next to ordinary build output.
TEST(LocationFormatsTest, LeavesOtherLinesAlone) {
  const Case c{
      "not places",
      {"12:30:45: build started", "Listening on 127.0.0.1:8080: ok",
       "localhost:8080: connection refused", "a.c:12:int x;", "see http://host:80/x",
       "at 10:30: done", "main.cpp: In function 'int f(int)':",
       "collect2: error: ld returned 1 exit status", "g++: error: x.cpp: No such file",
       "    4 |   return a + y;", "MOD1.SRC - 1 WARNING(S), 2 ERROR(S)",
       "cc51 -c -O2 -DNDEBUG -I../include src/mod1.c -o obj/mod1.obj",
       "  123      4   MOV   A,#09H    ; load the counter", "x.c:3:", "f(12)", "x(1): done",
       "Traceback (most recent call last):", "Elapsed 0:01:02", "a.c:99999999999: error: too big"},
      {}};
  ExpectLocations(c);
}

}  // namespace
}  // namespace vantrel
