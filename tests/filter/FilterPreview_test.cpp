#include "filter/FilterPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/FilterLine.h"

namespace vantrel {
namespace {

// The log lines a run gives: the whole output through FilterLine, lines cut to nothing left out.
std::vector<OutputLine> RunLog(const FilterRules& rules, const std::vector<std::string>& output) {
  LineList lines;
  for (const std::string& text : output) lines.push_back({text});
  for (std::ptrdiff_t index = 0; index < std::ssize(lines); ++index) {
    FilterLine(rules, lines, index, {});
  }
  std::erase_if(lines, [](const OutputLine& line) { return line.text.empty(); });
  return lines;
}

std::vector<OutputLine> Logged(const std::vector<PreviewLine>& preview) {
  std::vector<OutputLine> lines;
  for (const PreviewLine& line : preview) {
    if (!line.text.empty()) lines.push_back({line.text, line.hidden});
  }
  return lines;
}

// A compact picture of one preview entry for comparisons.
struct Seen {
  std::string text;
  std::size_t source;
  int rule;  // -1: none matched
  bool hidden, cut, no_action;
  std::size_t joined;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << '"' << s.text << "\" from " << s.source << " rule " << s.rule
       << (s.hidden ? " hidden" : "") << (s.cut ? " cut" : "") << (s.no_action ? " no-action" : "")
       << " joined " << s.joined;
}

std::vector<Seen> Picture(const std::vector<PreviewLine>& preview) {
  std::vector<Seen> seen;
  for (const PreviewLine& l : preview) {
    seen.push_back({l.text, l.source, l.rule ? static_cast<int>(*l.rule) : -1, l.hidden, l.cut,
                    l.no_action, l.joined});
  }
  return seen;
}

// Each line tells what happened to it: kept, hidden, cut, cut to nothing, joined onto, matched
// by a rule without an action; blank and joined lines have no entry of their own.
TEST(PreviewFilterTest, TellsWhatEachRuleDid) {
  const FilterRules rules = ParseFilterRules(
      "\"noise\",0,delete\n"      // 0
      "\"ERROR \",0,keepafter\n"  // 1
      "\"+ \",1,append,3,20\n"    // 2
      "\"gone\",1,keepbefore\n"   // 3
      "\"odd\",0,kept\n"          // 4
      "\"fine\",0,keepline\n");   // 5
  const std::vector<std::string> output = {
      "noise 1",    // 0 hidden
      "+ tail",     // 1 joined onto the hidden line, which stays hidden
      "",           // 2 blank: dropped
      "a ERROR b",  // 3 cut to what follows the search text
      "gone here",  // 4 cut to nothing
      "+ back",     // 5 joined onto the emptied line, which shows again
      "odd one",    // 6 no action
      "fine",       // 7 kept by keepline
      "plain",      // 8 no rule
  };
  const std::vector<Seen> expected = {
      {"noise 1: tail", 0, 0, true, false, false, 1}, {"b", 3, 1, false, true, false, 0},
      {": back", 4, 3, false, true, false, 1},        {"odd one", 6, 4, false, false, true, 0},
      {"fine", 7, 5, false, false, false, 0},         {"plain", 8, -1, false, false, false, 0},
  };
  const std::vector<PreviewLine> preview = PreviewFilter(rules, output);
  EXPECT_EQ(Picture(preview), expected);
  EXPECT_EQ(Logged(preview), RunLog(rules, output));
}

// A line cut to nothing with nothing joined onto it stays an entry with empty text (the run logs
// nothing for it); "append" on the first line has nothing to join onto and keeps the line.
TEST(PreviewFilterTest, EmptiedLinesAndAppendAtTheStart) {
  const FilterRules rules = ParseFilterRules("\"x\",1,keepbefore\n\"+\",1,append,2,9\n");
  const std::vector<PreviewLine> preview = PreviewFilter(rules, {"+first", "x only", "  ", "y"});
  EXPECT_EQ(Picture(preview), (std::vector<Seen>{{"+first", 0, 1, false, false, false, 0},
                                                 {"", 1, 0, false, true, false, 0},
                                                 {"y", 3, -1, false, false, false, 0}}));
}

// On the shipped filter and a compiler's output the preview logs what a run logs.
TEST(PreviewFilterTest, LogsWhatARunLogs) {
  const auto [rules, message] = LoadFilterRules("Keilv312", VANTREL_DATA_DIR "/");
  ASSERT_EQ(message, "");
  const std::vector<std::string> output = {
      "C51 COMPILER V9.60.0.0 - SN: K1ABC-DEFGH",
      "COPYRIGHT Copyright KEIL ELEKTRONIK GmbH 1987 - 2018",
      "compiling MAIN.SRC...",
      "ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined identifier",
      "*** ERROR C141 IN LINE 12 OF MAIN.SRC: syntax error near ')'",
      "",
      "*** second continuation",
      "WARNING C280 IN LINE 3 OF UTIL.SRC: 'i': unreferenced local variable",
      "MAIN.SRC - 1 Warning(s), 2 Error(s)",
  };
  const std::vector<PreviewLine> preview = PreviewFilter(rules, output);
  EXPECT_EQ(Logged(preview), RunLog(rules, output));
  ASSERT_EQ(preview.size(), 6u);
  EXPECT_EQ(preview[3].joined, 2u);
  EXPECT_TRUE(preview[0].hidden);
}

// Pasted text is split into lines as a run splits output.
TEST(SplitOutputLinesTest, SplitsAtEveryLineEnd) {
  EXPECT_EQ(SplitOutputLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitOutputLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitOutputLines("").empty());
}

}  // namespace
}  // namespace vantrel
