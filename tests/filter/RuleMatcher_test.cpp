/*
 * Checks the rule matcher against a slow reference that tries each rule in turn with a plain
 * string search. Some cases are written by hand with the rule index they expect; others are random
 * rule sets and lines, for which the reference alone gives the answer. Both go through one
 * comparison of rule index and column, so the matcher may scan a line as it likes, but not pick
 * another rule.
 */
#include "filter/RuleMatcher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

// The rule a line matches, found the plain way: each rule in turn, the first that matches wins;
// p is the column of the first occurrence of its text (0 when absent).
std::optional<RuleMatcher::Match> FirstByEachRule(const FilterRules& rules, std::string_view line) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const FilterRule& rule = rules[i];
    // An empty text counts as absent. Without this test, find would report it at offset 0, as if
    // it stood in column 1 of the line.
    const std::size_t found = rule.search.empty() ? std::string_view::npos : line.find(rule.search);
    const std::size_t p = found == std::string_view::npos ? 0 : found + 1;
    const std::uint8_t position = rule.Position();
    // Any position other than anywhere or absent needs the first occurrence at exactly that
    // column. For "ab" at position 3 and the line "abab", p is 1, so the rule fails although the
    // text also stands at column 3. An empty text has p 0 and so never meets a column rule.
    if ((position == kPositionAnywhere && p >= 1) || (position == kPositionAbsent && p == 0) ||
        (position != kPositionAnywhere && position != kPositionAbsent && p == position)) {
      return RuleMatcher::Match{i, p};
    }
  }
  return std::nullopt;
}

FilterRule Rule(std::string search, std::uint8_t position) {
  return {std::move(search), FilterRule::MakeWord(position, FilterAction::kKeepLine, 0, 0)};
}

void ExpectSameAsEachRule(const FilterRules& rules, const std::string& line) {
  const auto expected = FirstByEachRule(rules, line);
  const auto got = RuleMatcher(rules).First(line);
  ASSERT_EQ(got.has_value(), expected.has_value()) << "line \"" << line << '"';
  if (expected) {
    EXPECT_EQ(got->rule, expected->rule) << "line \"" << line << '"';
    EXPECT_EQ(got->column, expected->column) << "line \"" << line << '"';
  }
}

struct Case {
  const char* name;
  FilterRules rules;
  std::string line;
  std::optional<std::size_t> rule;  // expected rule; the column is checked against the plain way
};

TEST(RuleMatcherTest, FindsTheFirstRuleInRuleOrder) {
  // Forty letters fill more than two 16-byte blocks: in the first case A stands at column 41 and B
  // at 82, yet rule 0, B, must win.
  const std::string long_prefix(40, 'x');
  const Case cases[] = {
      {"a later rule found first in the line loses to an earlier one found after it",
       {Rule("B", 0), Rule("A", 0)},
       long_prefix + "A" + long_prefix + "B",
       0},
      {"text in the last byte of a line longer than a block",
       {Rule("Z", 0)},
       std::string(37, 'y') + "Z",
       0},
      {"text across the boundary of two blocks",
       {Rule("ERROR ", 0)},
       std::string(13, 'E') + "ERROR x",
       0},
      {"text longer than what is left of the line",
       {Rule("ERRORS", 0)},
       std::string(20, '.') + "ERROR",
       std::nullopt},
      {"bytes above 127 in text and line",
       {Rule("\xC3\xA9t\xC3\xA9", 0)},
       std::string(20, '\xC3') + "\xC3\xA9t\xC3\xA9",
       0},
      {"more first bytes than are looked for together",
       {Rule("a1", 0), Rule("b1", 0), Rule("c1", 0), Rule("d1", 0), Rule("e1", 0), Rule("f1", 0),
        Rule("g1", 0), Rule("h1", 0), Rule("i1", 0), Rule("j1", 0)},
       std::string(30, 'j') + "j1 i1",
       8},
      {"a column rule before the anywhere rule that matches wins",
       {Rule("*** ", 1), Rule("ERROR", 0)},
       "*** ERROR in here",
       0},
      {"a column rule matches only at the first occurrence",
       {Rule("ab", 3), Rule("b", 0)},
       "abab",
       1},
      {"an anywhere rule before a column rule that matches wins",
       {Rule("ERROR", 0), Rule("*** ", 1)},
       "*** ERROR in here",
       0},
      {"empty text anywhere never matches; absent with empty text always does",
       {Rule("", 0), Rule("", 255)},
       "anything",
       1},
      {"absent text matches the line without it",
       {Rule("ERROR", 0), Rule("WARNING", 255)},
       std::string(50, 'w'),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = RuleMatcher(c.rules).First(c.line);
    ASSERT_EQ(got.has_value(), c.rule.has_value());
    if (got) {
      EXPECT_EQ(got->rule, *c.rule);
    }
    ExpectSameAsEachRule(c.rules, c.line);
  }
}

// Many rule sets and lines of a few letters, so that texts overlap, repeat, share first bytes
// and straddle the 16-byte blocks the matcher reads at once: every answer is the plain one.
TEST(RuleMatcherTest, AgreesWithTryingEachRuleInTurn) {
  std::mt19937 random(20261216);
  const std::string letters = "ABCDEFGHIab \xE9";
  const auto pick = [&](std::size_t count) {
    // Both ends are included, so picking an index passes the size minus 1, and picking a length
    // can give 0.
    return std::uniform_int_distribution<std::size_t>(0, count)(random);
  };
  const auto text = [&](std::size_t max_size) {
    std::string out(pick(max_size), ' ');
    for (char& c : out) c = letters[pick(letters.size() - 1)];
    return out;
  };
  // Four of the nine entries are 0, which makes anywhere rules the commonest; 17 is the first
  // column past 16 bytes.
  const std::uint8_t positions[] = {0, 0, 0, 0, 255, 1, 2, 3, 17};
  for (int set = 0; set < 300; ++set) {
    FilterRules rules;
    const std::size_t count = 1 + pick(11);
    for (std::size_t i = 0; i < count; ++i) {
      rules.push_back(Rule(text(3), positions[pick(std::size(positions) - 1)]));
    }
    for (int n = 0; n < 40; ++n) {
      ExpectSameAsEachRule(rules, text(70));
      // A failed ASSERT in the helper returns only from the helper, so the loops have to look for
      // the failure themselves and stop at the first bad line.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vantrel
