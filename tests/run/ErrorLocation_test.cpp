/*
 * Pins how LocateError rewrites a compiler line that holds the marker " IN LINE ": the file and
 * number are taken out of the text, and the number is put back at its end. A line without the
 * marker passes through unchanged, with an empty file name and number 0.
 */
#include "run/ErrorLocation.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ErrorLocationTest, TakesCompilerErrorLinesApart) {
  struct Case {
    const char* name;
    const char* line;
    const char* shown;
    const char* file;
    std::int32_t number;
  };
  const Case cases[] = {
      {"no marker: unchanged", "compiling MAIN.SRC...", "compiling MAIN.SRC...", "", 0},
      {"the classic line", "ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined identifier",
       "ERROR C202  'x': undefined identifier @ Line12", "main.src", 12},
      {"drive letter: the first colon ends the name", "A IN LINE 5 OF D:\\SRC\\X.SRC: err",
       "A \\SRC\\X.SRC: err @ Line5", "d", 5},
      {"colon before the marker", "C: IN LINE 7 OF F.C: e", "C: 7 OF F.C: e @ Line7", "", 7},
      {"no OF: number kept, line 0", "X IN LINE 42", "X 42 @ Line0", "", 0},
      {"no OF, no colon", "X IN LINE  OF ", "X  OF  @ Line0", "", 0},
      {"hex line number", "E IN LINE $1F OF A.C: e", "E  e @ Line31", "a.c", 31},
      {"marker at the start", " IN LINE 3 OF A.C:", "  @ Line3", "a.c", 3},
      {"other L's before the marker", "LL IN LINE 2 OF F.C: LINE", "LL  LINE @ Line2", "f.c", 2},
      {"only the first marker counts", "E IN LINE 1 OF A.C: and IN LINE 2 OF B.C: x",
       "E  and IN LINE 2 OF B.C: x @ Line1", "a.c", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocatedLine located = LocateError(c.line);
    EXPECT_EQ(located.text, c.shown);
    EXPECT_EQ(located.source_file, c.file);
    EXPECT_EQ(located.source_line, c.number);
  }
}

}  // namespace
}  // namespace vantrel
