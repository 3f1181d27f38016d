/*
 * Checks FilterLine, which filters one line of a list in place: it drops a blank line, or applies
 * the first matching rule by hiding, cutting or joining the line, and moves the caller's index
 * when the line is removed. Most tests are tables whose rule text goes through ParseFilterRules
 * and whose input goes through FilterAll, the loop that calls FilterLine from index 0 on. The
 * resulting list is then compared with the expected one, hidden flags included. Other tests call
 * FilterLine directly to see the index after a single step, and the last one runs the shipped
 * filter on a compiler's output.
 */
#include "filter/FilterLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vantrel {

// Readable failure output for line lists.
void PrintTo(const OutputLine& line, std::ostream* out) {
  *out << '"' << line.text << '"' << (line.filtered_out ? " (filtered out)" : "");
}

namespace {

// What one pass over a whole output leaves behind: the lines that remain, hidden ones included,
// and the reports of rules that matched without a usable action.
struct FilterResult {
  LineList lines;
  std::vector<std::size_t> unknown_rules;  // one entry per call of the handler
};

// Filters `raw` the way delivery does: index from 0, FilterLine, then one up.
FilterResult FilterAll(const FilterRules& rules, const std::vector<std::string>& raw) {
  // The handler below holds a reference to this object, so it has to be called only while this
  // function runs.
  FilterResult result;
  // Each line starts with its text alone; a filtered_out flag seen later was set by FilterLine.
  for (const std::string& text : raw) result.lines.push_back({text});
  UnknownActionHandler handler = [&result](std::size_t rule) {
    result.unknown_rules.push_back(rule);
  };
  // The index is signed because FilterLine sets it to -1 after dropping a blank first line, and ++
  // then goes on at 0. The size is read anew on each pass since lines can disappear; a count taken
  // beforehand would run past the end.
  for (std::ptrdiff_t index = 0; index < std::ssize(result.lines); ++index) {
    FilterLine(rules, result.lines, index, handler);
  }
  return result;
}

// One table row: the rule text is parsed afresh for each row, so no rule carries over. In
// `expected`, {"abc"} is a line that shows and {"abc", true} one that stays in the list but is
// hidden.
struct Case {
  const char* name;
  const char* rules;  // the rule file's text
  std::vector<std::string> input;
  LineList expected;
};

// Runs each row under its name, so a failure tells which row broke. No row may trigger the
// handler: a misspelt action word in a table would otherwise pass unnoticed wherever the line is
// expected to stay unchanged.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterResult result = FilterAll(ParseFilterRules(c.rules), c.input);
    EXPECT_EQ(result.lines, c.expected);
    EXPECT_TRUE(result.unknown_rules.empty());
  }
}

// Blank lines go before any rule is looked at, with or without rules.
TEST(FilterLineTest, DropsBlankLines) {
  // Dropping a blank line differs from cutting one to nothing. With the rule "",255,keep the input
  // " " disappears, while "ab" is cut to its first 0 characters and stays as an entry with empty
  // text. Control bytes such as \x01 count as blanks, \xA0 does not.
  RunCases({
      {"no rules", "", {"a", "", "  \t", "\x01\x1F", "\r", "b"}, {{"a"}, {"b"}}},
      {"before a rule that would match", "\" \",0,delete\n", {"x y", "   "}, {{"x y", true}}},
      {"before an empty-search 255 rule", "\"\",255,keep\n", {" ", "ab"}, {{""}}},
      {"8-bit bytes are not blanks", "", {"\xA0", " \xFF "}, {{"\xA0"}, {" \xFF "}}},
      {"lines with blanks around text stay as they are", "", {"  a  "}, {{"  a  "}}},
  });
}

// How a rule's search text and position decide whether it matches (step 2).
TEST(FilterLineTest, MatchesByFirstOccurrenceAndPosition) {
  // Columns count from 1 and only the first occurrence is compared with them. In "xxabxxxxxab" the
  // text "ab" is at columns 3 and 10: the rule for column 10 does not match, the one for column 3
  // does and leaves "ab". Position 255 turns the test round and matches when the text is absent,
  // which is why an empty search text with 255 catches each line that reaches it.
  RunCases({
      {"no rule matches", "\"zz\",0,delete\n", {"abc"}, {{"abc"}}},
      {"anywhere", "\"b\",0,delete\n", {"abc"}, {{"abc", true}}},
      {"case-sensitive", "\"error\",0,delete\n", {"ERROR 1"}, {{"ERROR 1"}}},
      {"byte-exact 8-bit text",
       "\"\xE4\",0,delete\n",
       {"b\xE4r", "b\xC4r"},
       {{"b\xE4r", true}, {"b\xC4r"}}},
      {"position 255 matches lines without the text",
       "\"ok\",255,delete\n",
       {"ok fine", "bad"},
       {{"ok fine"}, {"bad", true}}},
      {"position -1 behaves as 255", "\"ok\",-1,delete\n", {"ok", "no"}, {{"ok"}, {"no", true}}},
      {"position 256 behaves as 0",
       "\"ok\",256,delete\n",
       {"is ok", "no"},
       {{"is ok", true}, {"no"}}},
      {"column n",
       "\"ERR\",3,delete\n",
       {"  ERR x", "ERR at 1", " ERR", "xxERR"},
       {{"  ERR x", true}, {"ERR at 1"}, {" ERR"}, {"xxERR", true}}},
      {"columns count the line's own leading blanks", "\"x\",3,delete\n", {"  x"}, {{"  x", true}}},
      {"only the first occurrence counts",
       "\"ab\",10,delete\n\"ab\",3,keep\n",
       {"xxabxxxxxab"},
       {{"ab"}}},
      {"column beyond the line", "\"ab\",200,delete\n", {"ab"}, {{"ab"}}},
      {"found after false starts on its first and last bytes",
       "\"aab\",0,keepafter\n\"ERROR \",0,keepafter\n",
       {"aaab x", "EERRORERROR ERROR y"},
       {{" x"}, {"ERROR y"}}},
      {"found at the very end of the line", "\"end\",0,keepbefore\n", {"the end"}, {{"the "}}},
      {"longer than the line",
       "\"abcd\",0,delete\n\"abcd\",255,delete\n",
       {"abc"},
       {{"abc", true}}},
      {"a one-byte text at a column", "\"x\",4,keepafter\n", {"abcxd", "xxxx"}, {{"d"}, {"xxxx"}}},
      {"empty search text with position 0 never matches", "\"\",0,delete\n", {"abc"}, {{"abc"}}},
      {"empty search text with a column never matches", "\"\",1,delete\n", {"abc"}, {{"abc"}}},
      {"the first matching rule wins", "\"a\",0,keepline\n\"a\",0,delete\n", {"abc"}, {{"abc"}}},
      {"a later rule when an earlier one does not match",
       "\"z\",0,keepline\n\"a\",0,delete\n",
       {"abc"},
       {{"abc", true}}},
      {"keeplines then an empty-search 255 delete hide all other lines",
       "\"ERROR\",0,keepline\n\"WARNING\",0,keepline\n\"\",255,delete\n",
       {"ERROR 1", "noise", "WARNING 2", "more"},
       {{"ERROR 1"}, {"noise", true}, {"WARNING 2"}, {"more", true}}},
  });
}

// The cutting actions and their column arithmetic (step 4).
TEST(FilterLineTest, CutsLines) {
  // With the match at column p and a search text of L characters, keepafter removes p + L - 1
  // characters and keepbefore leaves p - 1. "ERROR" in "abc ERROR xyz" has p = 5 and L = 5, so 9
  // go and " xyz" remains, or 4 stay as "abc ". Under 255 the expected results are those of p = 0:
  // "QQQ" removes 2 characters, an empty text removes none, and keepbefore leaves nothing.
  RunCases({
      {"delete marks and keeps the text", "\"b\",0,delete\n", {"abc"}, {{"abc", true}}},
      {"keepafter keeps its blanks", "\"ERROR\",0,keepafter\n", {"abc ERROR xyz"}, {{" xyz"}}},
      {"keepbefore keeps its blanks", "\"ERROR\",0,keepbefore\n", {"abc ERROR xyz"}, {{"abc "}}},
      {"keep leaves the search text", "\"ERROR\",0,keep\n", {"abc ERROR xyz"}, {{"ERROR"}}},
      {"keep at a column", "\"ERR\",3,keep\n", {"  ERR x"}, {{"ERR"}}},
      {"keepafter at the end of the line", "\"ERROR\",0,keepafter\n", {"abc ERROR"}, {{""}}},
      {"keepbefore at column 1 leaves an empty line", "\"ab\",0,keepbefore\n", {"abc"}, {{""}}},
      {"keepafter uses the first occurrence", "\"-\",0,keepafter\n", {"a-b-c"}, {{"b-c"}}},
      {"keepbefore uses the first occurrence", "\"-\",0,keepbefore\n", {"a-b-c"}, {{"a"}}},
      {"keep under 255 leaves the first L characters",
       "\"QQ\",255,keep\n",
       {"abcdef", "Q"},
       {{"ab"}, {"Q"}}},
      {"keep under 255 with an empty search text", "\"\",255,keep\n", {"abcdef"}, {{""}}},
      {"keepafter under 255 removes L - 1 characters",
       "\"QQQ\",255,keepafter\n",
       {"abcdef"},
       {{"cdef"}}},
      {"keepafter under 255 with an empty search text",
       "\"\",255,keepafter\n",
       {"abcdef"},
       {{"abcdef"}}},
      {"keepafter under 255 beyond the line", "\"QQQQQQQQ\",255,keepafter\n", {"abc"}, {{""}}},
      {"keepbefore under 255 leaves an empty line", "\"QQ\",255,keepbefore\n", {"abcdef"}, {{""}}},
      {"keepline changes nothing", "\"b\",0,keepline\n", {" abc "}, {{" abc "}}},
  });
}

// "append" joins a column range onto the line before and removes the line.
TEST(FilterLineTest, AppendsOntoTheLineBefore) {
  // The range is a start column and a length: 2,3 on "+bcdef" takes "bcd", and ": " goes in front
  // even when the range is empty. The line before keeps its hidden flag and is not matched again,
  // so "head: x" survives the delete rule for "x". A line with nothing before it stays whole, even
  // if a blank line was dropped ahead of it.
  RunCases({
      {"column range",
       "\"*** \",1,append,5,200\n",
       {"ERROR 1", "*** detail"},
       {{"ERROR 1: detail"}}},
      {"at most S characters", "\"+\",1,append,2,3\n", {"a", "+bcdef"}, {{"a: bcd"}}},
      {"without numbers only ': ' is joined",
       "\"more\",1,append\n",
       {"first", "more text"},
       {{"first: "}}},
      {"a single number is ignored",
       "\"more\",1,append,2\n",
       {"first", "more text"},
       {{"first: "}}},
      {"start column 0 counts as column 1", "\"..\",0,append,0,3\n", {"a", "x..y"}, {{"a: x.."}}},
      {"start column beyond the line", "\"zz\",0,append,50,10\n", {"a", "zz"}, {{"a: "}}},
      {"length 0", "\"zz\",0,append,1,0\n", {"a", "zz"}, {{"a: "}}},
      {"several in a row join onto the nearest earlier line",
       "\"+ \",1,append,3,100\n",
       {"head", "+ one", "+ two", "+ three", "next"},
       {{"head: one: two: three"}, {"next"}}},
      {"a blank line before the appended line is dropped first",
       "\"+ \",1,append,3,100\n",
       {"head", "   ", "", "+ one"},
       {{"head: one"}}},
      {"onto a deleted line stays hidden",
       "\"noise\",0,delete\n\"+ \",1,append,3,9\n",
       {"noise here", "+ x", "other"},
       {{"noise here: x", true}, {"other"}}},
      {"onto a line already cut down",
       "\"ERROR \",0,keepafter\n\"+ \",1,append,3,9\n",
       {"abc ERROR xyz", "+ more"},
       {{"xyz: more"}}},
      {"the joined line is not filtered again",
       "\"+ \",1,append,3,9\n\"x\",0,delete\n",
       {"head", "+ x"},
       {{"head: x"}}},
      {"the first line has nothing before it and stays",
       "\"+ \",1,append,3,9\n",
       {"+ lone", "b"},
       {{"+ lone"}, {"b"}}},
      {"after a blank first line, too",
       "\"+ \",1,append,3,9\n",
       {" ", "+ lone", "+ two"},
       {{"+ lone: two"}}},
  });
}

// A matching rule with no action calls the handler; the line passes and no later rule runs.
TEST(FilterLineTest, UnknownActionCallsTheHandler) {
  struct UnknownCase {
    const char* name;
    const char* rules;
    // Zero-based indexes of the rules reported, in order of the calls.
    std::vector<std::size_t> expected_rules;
  };
  // Each rule set ends in a rule, or has one, that matches "abc" without a known action. Where a
  // delete rule for "b" follows, the line must still come through visible, which shows that the
  // search stops at the first match. In the second row "z" does not match, so the report names
  // rule 1.
  const UnknownCase cases[] = {
      {"unknown word", "\"b\",0,bogus\n\"b\",0,delete\n", {0}},
      {"no action word", "\"z\",0,keep\n\"b\",0\n\"b\",0,delete\n", {1}},
      {"no closing quote", "\"b\n\"b\",0,delete\n", {0}},
      {"ends after the closing quote", "\"b\"\n", {0}},
  };
  for (const UnknownCase& c : cases) {
    SCOPED_TRACE(c.name);
    FilterResult result = FilterAll(ParseFilterRules(c.rules), {"abc"});
    EXPECT_EQ(result.lines, (LineList{{"abc"}}));
    // Comparing the whole list also checks that the handler ran exactly once for the line.
    EXPECT_EQ(result.unknown_rules, c.expected_rules);
  }
}

// The handler may be empty.
TEST(FilterLineTest, UnknownActionWithoutHandler) {
  LineList lines{{"abc"}};
  std::ptrdiff_t index = 0;
  // With no handler to call, the matching rule still ends the search: neither the text, the flag
  // nor the index changes.
  FilterLine(ParseFilterRules("\"b\",0,what\n"), lines, index, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(lines, (LineList{{"abc"}}));
}

// The index tells the caller where to go on; only lines i and i - 1 are ever touched.
TEST(FilterLineTest, MovesTheIndexAndTouchesOnlyTwoLines) {
  // The second rule would hide any line containing "d" that is filtered, so a "d" line without the
  // flag proves that FilterLine left it alone.
  const FilterRules rules = ParseFilterRules("\"+ \",1,append,3,9\n\"d\",0,delete\n");

  // A removed blank line: the index goes back by one.
  LineList lines{{"a"}, {" "}, {"d"}};
  std::ptrdiff_t index = 1;
  // "d" moves into slot 1 unfiltered. The index is now 0, so the caller's ++ lands on it; without
  // the step back it would be skipped.
  FilterLine(rules, lines, index, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(lines, (LineList{{"a"}, {"d"}}));

  // A blank first line: the index becomes -1, so the caller goes on at 0.
  lines = {{""}, {"x"}};
  index = 0;
  FilterLine(rules, lines, index, nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(lines, (LineList{{"x"}}));

  // An append: the index goes back; the line after is not filtered, the one before i - 1 kept.
  lines = {{"d0"}, {"prev"}, {"+ x"}, {"+ d"}};
  index = 2;
  // Columns 3 onwards of "+ x" give "x", joined onto "prev". "+ d" slides into slot 2 and is next
  // after the caller's ++, while "d0" shows that earlier lines are not visited.
  FilterLine(rules, lines, index, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lines, (LineList{{"d0"}, {"prev: x"}, {"+ d"}}));

  // A two-line window, as incremental delivery uses it.
  lines = {{"prev"}, {"+ y"}};
  index = 1;
  // Two lines are enough for a join, since an append needs just the current line and the one
  // before.
  FilterLine(rules, lines, index, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(lines, (LineList{{"prev: y"}}));

  // Other actions leave the index alone.
  lines = {{"a"}, {"d"}};
  index = 1;
  FilterLine(rules, lines, index, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lines, (LineList{{"a"}, {"d", true}}));
}

// The shipped default filter on a compiler run: banner hidden, continuation joined, errors kept.
TEST(FilterLineTest, DefaultKeilFilterOnCompilerOutput) {
  // Loading reports a failure through the message and gives no rules, so the test stops here
  // instead of comparing unfiltered output.
  const auto [rules, message] = LoadFilterRules("Keilv312", VANTREL_DATA_DIR "/");
  ASSERT_EQ(message, "");
  FilterResult result =
      FilterAll(rules, {
                           "C51 COMPILER V9.60.0.0 - SN: K1ABC-DEFGH",
                           "COPYRIGHT Copyright KEIL ELEKTRONIK GmbH 1987 - 2018",
                           "compiling MAIN.SRC...",
                           "ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined identifier",
                           "*** ERROR C141 IN LINE 12 OF MAIN.SRC: syntax error near ')'",
                           "",
                           "WARNING C280 IN LINE 3 OF UTIL.SRC: 'i': unreferenced local variable",
                           "MAIN.SRC - 1 Warning(s), 2 Error(s)",
                       });
  EXPECT_TRUE(result.unknown_rules.empty());
  // Eight lines become six entries: the empty line is dropped and the "*** " line is joined,
  // without its marker, onto the error before it. The two adjacent string literals form that
  // single joined text. The banner lines remain in the list, marked as hidden.
  EXPECT_EQ(result.lines,
            (LineList{
                {"C51 COMPILER V9.60.0.0 - SN: K1ABC-DEFGH", true},
                {"COPYRIGHT Copyright KEIL ELEKTRONIK GmbH 1987 - 2018", true},
                {"compiling MAIN.SRC..."},
                {"ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined identifier: "
                 "ERROR C141 IN LINE 12 OF MAIN.SRC: syntax error near ')'"},
                {"WARNING C280 IN LINE 3 OF UTIL.SRC: 'i': unreferenced local variable"},
                {"MAIN.SRC - 1 Warning(s), 2 Error(s)"},
            }));
}

}  // namespace
}  // namespace vantrel
