#include "locate/ErrorLocation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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

// The parser takes a line of the usual shape apart in one pass and leaves every other line to
// LocateError: on lines made of the pieces that move the cut (the marker, " OF", colons, digits,
// drive letters) in any order, it must give exactly what LocateError gives.
TEST(ErrorLocationTest, ParserAgreesWithLocateErrorOnAnyShape) {
  const char* const pieces[] = {" IN LINE ",  " OF ",    " OF", "OF ", ":",
                                "D:",         "12",      "$1F", " ",   "MOD.SRC",
                                "ERROR C202", "WARNING", "x",   "L",   "'x'"};
  std::mt19937 random(1216);
  KeilLocationParser parser;
  int located = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int count = 1 + static_cast<int>(random() % 9);
    for (int piece = 0; piece < count; ++piece) line += pieces[random() % std::size(pieces)];
    if (i % 2 == 0) line = "ERROR C202 IN LINE " + line;  // so that half of them hold the marker
    const std::optional<LineLocation> place = parser.Parse(line);
    const LocatedLine expected = LocateError(line);
    if (!place) {
      ASSERT_EQ(expected.text, line) << line;
      continue;
    }
    ++located;
    ASSERT_EQ(place->shown_text, expected.text) << line;
    ASSERT_EQ(place->source_file, expected.source_file) << line;
    ASSERT_EQ(place->source_line, expected.source_line) << line;
  }
  EXPECT_GT(located, 10000);  // the marker was in every other line at least
}

}  // namespace
}  // namespace vantrel
