#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterRules.h"

// One rule line as text: how the engine splits it into fields, how a rule's parts are written
// back as a line, and what a user should be told about a line that does not mean what it seems
// to. ParseRuleLine reads the fields split here, so the editor and a run never disagree on what
// a line means.
namespace vantrel {

// The fields of a rule line as they stand in the text, before any of them is read.
struct RuleFields {
  std::string_view search;
  // A closing double quote was found. Without it the search text runs to the end of the line
  // and there are no further fields.
  bool closed = false;
  std::optional<std::string_view> position;
  std::optional<std::string_view> action;
  std::optional<std::string_view> start_column;
  std::optional<std::string_view> length;
  // A single number after the action word with no comma after it: never read.
  std::optional<std::string_view> ignored;
};

// Splits a rule line (no line end) the way ParseRuleLine reads it: the opening quote (if any) is
// dropped; the search text runs to the next double quote; the remainder, stripped of characters
// <= ' ' at both ends and of one leading comma, is split at commas into position, action word,
// start column and length (the length keeps any further commas). With a closing quote the
// position is always there (maybe empty); the action word only after a comma; start column and
// length only together.
RuleFields SplitRuleLine(std::string_view line);

// The word of an action as rule lines spell it ("keepline", ...); empty for kNone and for codes
// that have no word.
std::string_view ActionWord(FilterAction action);
// The action a word names, ignoring ASCII letter case and nothing else; kNone for any other word.
FilterAction ActionFromWord(std::string_view word);

// Writes a rule's parts as a rule line: the search text in double quotes, the position, the
// action word, and the start column and length only for "append" (the one action that reads
// them); a rule without an action gets no action word. `rule.search` must hold no double quote.
// ParseRuleLine gives the rule back, with start column and length 0 unless it appends.
std::string ComposeRuleLine(const FilterRule& rule);

// What a line of a filter's rule list means, said for the user.
struct RuleLineCheck {
  // The line begins with a double quote. Any other line is no rule: a run ignores it.
  bool is_rule = false;
  // Sentences on what does not work as the line seems to say; empty for a sound rule line.
  std::vector<std::string> notes;
};

// Checks one line of a rule list: no rule at all (the first field must start with a double
// quote), no closing quote, an empty search text, a number field that does not read as written
// (not a number, or outside 0..255 and so taken modulo 256), a missing or unknown action word,
// and a single number after "append" (ignored).
RuleLineCheck CheckRuleLine(std::string_view line);

}  // namespace vantrel
