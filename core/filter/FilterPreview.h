#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterRules.h"

// The filter editor's preview: a command's output put through a filter's rules the way a run
// puts it, with what the rules did to each line, so that a user can try rules before saving.
namespace vantrel {

// One line of the log a run would write, and how it came about.
struct PreviewLine {
  // The text a run logs, lines joined onto it included. Empty when the rules cut it down to
  // nothing: a run then logs no line for it.
  std::string text;
  std::size_t source = 0;           // index in the output of the line it comes from
  std::optional<std::size_t> rule;  // index in the rules of the rule that matched that line
  bool hidden = false;              // marked by "delete": the filtered log leaves it out
  bool cut = false;                 // its rule changed its text (keep, keepafter, keepbefore)
  bool no_action = false;  // its rule has no action: a run warns "INTERNAL ERROR: Unknown action"
  std::size_t joined = 0;  // later lines that "append" joined onto it
};

// Puts `output` (a command's lines without line ends, before any filter) through `rules` as a
// run does (FilterLine on each line in order): blank lines are dropped, and a line joined onto
// the line before by "append" is no line of its own. One entry for every other line, in output
// order; the texts of the non-empty entries are the run's log lines.
std::vector<PreviewLine> PreviewFilter(const FilterRules& rules,
                                       const std::vector<std::string>& output);

// The lines of a pasted text, split as a run splits output: CR LF, LF and a lone CR each end a
// line, and a text ending with a line end has no empty line after it.
std::vector<std::string> SplitOutputLines(std::string_view text);

}  // namespace vantrel
