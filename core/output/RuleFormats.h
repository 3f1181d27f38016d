#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterRules.h"
#include "filter/RuleLine.h"
#include "locate/PatternLocation.h"

namespace vantrel {

// The formats of a filter's "locate" rules, in rule order, and what is wrong with the rules that
// give none. A rule's search text is its pattern (PCRE2, see LocationFormat); the rule is named
// "rule N" (N from 1, among the filter's rules) in every message about it.
struct RuleFormats {
  std::vector<LocationFormat> formats;
  // One line for each "locate" rule whose pattern does not compile or lacks the groups it
  // needs: "rule 2: missing closing parenthesis at offset 9; it locates nothing".
  std::vector<std::string> problems;
};
RuleFormats FormatsOfRules(const FilterRules& rules);

// CheckRuleLine, and for a "locate" rule also why its pattern gives no format (PCRE2's reason
// and the offset in the pattern), so that the filter editor says it before a run does.
RuleLineCheck CheckRuleLineAndPattern(std::string_view line);

}  // namespace vantrel
