#include "output/RuleFormats.h"

namespace vantrel {

namespace {

// Why `format` gives no parser; empty when it gives one. Compiled here once to be checked, so
// that a bad pattern is told about and left out rather than stopping the whole chain.
std::string ProblemOf(const LocationFormat& format) {
  try {
    PatternLocationParser check({&format, 1});
  } catch (const PatternError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

RuleFormats FormatsOfRules(const FilterRules& rules) {
  RuleFormats found;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const FilterRule& rule = rules[i];
    if (rule.Action() != FilterAction::kLocate) continue;
    LocationFormat format{.name = "rule " + std::to_string(i + 1), .pattern = rule.search};
    if (std::string problem = ProblemOf(format); !problem.empty()) {
      found.problems.push_back(std::move(problem) + "; it locates nothing");
      continue;
    }
    found.formats.push_back(std::move(format));
  }
  return found;
}

RuleLineCheck CheckRuleLineAndPattern(std::string_view line) {
  RuleLineCheck check = CheckRuleLine(line);
  if (!check.is_rule) return check;
  const FilterRule rule = ParseRuleLine(line);
  if (rule.Action() != FilterAction::kLocate) return check;
  const LocationFormat format{.name = "The pattern", .pattern = rule.search};
  if (std::string problem = ProblemOf(format); !problem.empty()) {
    check.notes.push_back(std::move(problem) + ": the rule locates nothing.");
  }
  return check;
}

}  // namespace vantrel
