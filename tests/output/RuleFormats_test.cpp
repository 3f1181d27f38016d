// The user's own formats: "locate" rules of a filter, in a delivery as a run uses it.
#include "output/RuleFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/OutputDelivery.h"

namespace vantrel {
namespace {

struct Placed {
  std::string text;
  std::string file;
  std::int32_t line = 0;
  std::int32_t column = 0;
  ErrorSeverity severity = ErrorSeverity::kNone;
  bool hidden = false;
  bool operator==(const Placed&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "\"" << p.text << "\" " << p.file << ":" << p.line << ":" << p.column << " "
               << SeverityName(p.severity) << (p.hidden ? " hidden" : "");
  }
};

std::vector<Placed> Deliver(std::string_view rules_text, std::string_view output) {
  const FilterRules rules = ParseFilterRules(rules_text);
  OutputDelivery delivery(rules);
  delivery.Feed(output);
  delivery.Finish();
  const LineBatch lines = delivery.TakeLines();
  // A "locate" rule never matches as a filter rule (it would count as a rule without action).
  EXPECT_EQ(delivery.TakeUnknownActions(), 0u);
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TFileError error = lines[i].Error();
    placed.push_back({std::string(lines[i].text), error.SourceFile, error.SourceLine,
                      error.SourceColumn, error.Severity, error.Hidden});
  }
  return placed;
}

constexpr ErrorSeverity kError = ErrorSeverity::kError;
constexpr ErrorSeverity kWarning = ErrorSeverity::kWarning;

// A tool of the user's own, two shapes of its lines: the places are found by the rules, before
// the built-in formats, and the rules filter nothing.
TEST(RuleFormatsTest, LocateRulesPlaceTheirLines) {
  const std::vector<Placed> placed = Deliver(
      "\"^\\[(?<severity>ERR|WRN)\\] (?<file>\\S+) @ (?<line>\\d+)/(?<column>\\d+) (?<message>)\","
      "0,locate\r\n"
      "\"(?<file>q):(?<line>\\d)\",0,locate\r\n"
      "\"NOISE\",0,delete\r\n",
      "[ERR] src/a.q @ 12/4 bad thing\n"
      "[WRN] b.q @ 3/1 careful\n"
      "NOISE [ERR] c.q @ 1/1 hidden but placed? no: not at the start\n"
      "main.c:5:2: error: still the built-in format\n"
      "a rule's text (?<file>q):(?<line>\\d) is no text to find\n");
  const std::vector<Placed> expected = {
      {"[ERR] src/a.q @ 12/4 bad thing", "src/a.q", 12, 4, kError, false},
      {"[WRN] b.q @ 3/1 careful", "b.q", 3, 1, kWarning, false},
      {"NOISE [ERR] c.q @ 1/1 hidden but placed? no: not at the start", "", 0, 0,
       ErrorSeverity::kNone, true},
      {"main.c:5:2: error: still the built-in format", "main.c", 5, 2, kError, false},
      {"a rule's text (?<file>q):(?<line>\\d) is no text to find", "", 0, 0, ErrorSeverity::kNone,
       false},
  };
  EXPECT_EQ(placed, expected);
}

// A rule with only a `file` group names the file for the lines after it that a rule without
// one places.
TEST(RuleFormatsTest, AFileRuleNamesTheFileOfTheLinesBelow) {
  const std::vector<Placed> placed = Deliver(
      "\"^== (?<file>.+) ==$\",0,locate\r\n\"^  line (?<line>\\d+): (?<message>)\",0,locate\r\n",
      "  line 1: before any file\n== lib/x.q ==\n  line 7: first\n  line 9: second\n"
      "== y.q ==\n  line 2: third\n");
  const std::vector<Placed> expected = {
      {"  line 1: before any file", "", 0, 0, ErrorSeverity::kNone, false},
      {"== lib/x.q ==", "", 0, 0, ErrorSeverity::kNone, false},
      {"  line 7: first", "lib/x.q", 7, 0, kError, false},
      {"  line 9: second", "lib/x.q", 9, 0, kError, false},
      {"== y.q ==", "", 0, 0, ErrorSeverity::kNone, false},
      {"  line 2: third", "y.q", 2, 0, kError, false},
  };
  EXPECT_EQ(placed, expected);
}

// Bad patterns are named by their rule and the offset of the fault, and left out; the other
// rules still work. A pattern that backtracks without end gives up on the line.
TEST(RuleFormatsTest, BadAndPathologicalPatterns) {
  const FilterRules rules = ParseFilterRules(
      "\"x\",0,keepline\r\n"
      "\"^(?<file>[^:]+:(?<line>\\d+)$\",0,locate\r\n"
      "\"^\\w+$\",0,locate\r\n"
      "\"^(?<file>(a+)+)b:(?<line>\\d+)$\",0,locate\r\n");
  const RuleFormats formats = FormatsOfRules(rules);
  ASSERT_EQ(formats.problems.size(), 2u);
  EXPECT_TRUE(formats.problems[0].starts_with("rule 2: missing closing parenthesis at offset "))
      << formats.problems[0];
  EXPECT_TRUE(formats.problems[0].ends_with("; it locates nothing")) << formats.problems[0];
  EXPECT_TRUE(formats.problems[1].starts_with("rule 3: the pattern has neither a \"file\" nor"))
      << formats.problems[1];
  ASSERT_EQ(formats.formats.size(), 1u);
  EXPECT_EQ(formats.formats[0].name, "rule 4");

  const std::string slow = std::string(5000, 'a') + "c=1";
  const std::vector<Placed> placed =
      Deliver("\"^(?<file>(a+)+)b[:=](?<line>\\d+)$\",0,locate\r\n", slow + "\naab=3\n");
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].file, "");
  EXPECT_EQ(placed[1].file, "aa");
  EXPECT_EQ(placed[1].line, 3);

  const RuleLineCheck check = CheckRuleLineAndPattern("\"(?<line>\\d+\",0,locate");
  ASSERT_EQ(check.notes.size(), 1u);
  EXPECT_TRUE(check.notes[0].starts_with("The pattern: missing closing parenthesis at offset"))
      << check.notes[0];
  EXPECT_TRUE(CheckRuleLineAndPattern("\"(?<file>\\S+):(?<line>\\d+)\",0,locate").notes.empty());
}

}  // namespace
}  // namespace vantrel
