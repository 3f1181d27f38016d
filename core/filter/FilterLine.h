#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"
#include "filter/FilterRules.h"
#include "filter/RuleMatcher.h"

namespace vantrel {

// One line of a child's output on its way through the filter: the raw 8-bit text without a line
// end, and the mark a "delete" rule sets (the filtered view hides marked lines).
struct OutputLine {
  std::string text;
  bool filtered_out = false;

  bool operator==(const OutputLine&) const = default;
};

using LineList = std::vector<OutputLine>;

// Called with the index (in FilterRules) of a rule that matched but has no action. The window
// shows "INTERNAL ERROR: Unknown action"; the caller decides how often (e.g. once per rule).
using UnknownActionHandler = std::function<void(std::size_t rule_index)>;

// What FilterLine does with a line that it only drops, keeps or hides, which most lines are:
enum class LineOutcome {
  kDropped,  // blank: removed, whatever the rules
  kKept,     // left as it is (no rule, or "keepline")
  kHidden,   // left as it is and marked filtered out ("delete")
  kOther,    // its text changes, it is joined onto the line before, or its rule has no action
};
// The outcome for a line `text` whose first matching rule is `match` (rules.First(text)). It
// needs neither the line before nor a copy of the line, so a caller can settle the usual line
// from the bytes as read and give only kOther lines to FilterLine.
inline LineOutcome OutcomeOf(const RuleMatcher& rules, std::string_view text,
                             const std::optional<RuleMatcher::Match>& match) {
  if (TrimControl(text).empty()) return LineOutcome::kDropped;
  if (!match) return LineOutcome::kKept;
  switch (rules.rules()[match->rule].Action()) {
    case FilterAction::kKeepLine:
      return LineOutcome::kKept;
    case FilterAction::kDelete:
      return LineOutcome::kHidden;
    default:
      return LineOutcome::kOther;
  }
}

// Filters the line lines[index]; 0 <= index < lines.size(). Reads and changes only lines[index]
// and lines[index - 1], and removes at most lines[index], so `lines` may be a short window (the
// last kept line and the new one) of a longer output.
//
// On return, index + 1 is the next line to filter: the caller loops
//   for (index = 0; index < size; ++index) FilterLine(rules, lines, index, handler);
//
//   1. A line that is empty after stripping every leading and trailing character <= ' ' is
//      removed and index decreases by one, whatever the rules.
//   2. Otherwise the rules are tried in order; the first match wins. p is the column (from 1)
//      of the FIRST occurrence of the search text, byte-exact and case-sensitive, in the line as
//      it stands; 0 when absent. An empty search text occurs nowhere. Position 0 matches when
//      p >= 1, position 255 when p == 0, position n (1..254) when p == n.
//   3. No match: the line is left as it is.
//   4. With L = search length, F = start column, S = length of the matching rule:
//      keepline:   nothing changes.
//      append:     lines[index - 1] becomes itself + ": " + the at most S characters of the line
//                  from column F (F = 0 counts as 1; empty beyond the end or when S is 0);
//                  lines[index] is removed and index decreases by one. The mark of
//                  lines[index - 1] is kept, so a line joined onto a deleted one stays hidden.
//                  At index 0 there is no line before: the line is then left as it is,
//                  unchanged and unmarked, so that no output is lost.
//      delete:     the line is marked filtered out; its text is kept.
//      keepafter:  the first p + L - 1 characters are removed (none when that is <= 0).
//      keepbefore: only the first p - 1 characters are kept (none when p <= 1).
//      keep:       only the at most L characters from column p (1 when p is 0) are kept.
//      no action:  `on_unknown_action` (may be empty) is called with the rule's index; the
//                  line is left unchanged and unmarked, and no later rule is tried.
// A line cut down to nothing by keepbefore/keep/keepafter stays in the list (empty).
// No allocation happens while rules are tried; only the chosen action may allocate. Removing
// lines[index] moves every line after it, so a long output should be filtered through a short
// window (move each new line in, filter it, move out the line before it once it is final): in a
// whole list, each removed line costs as much as moving every line after it.
void FilterLine(const RuleMatcher& rules, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action);
// The same for a line whose first matching rule the caller has found already (`match`, from
// rules.First on the line's text as it stands), so the line is not searched again: a caller
// that copies the line in can search it before the copy, while the bytes are at hand. The text
// of a removed line is swapped into `removed_text` when given, so that its memory can serve the
// next line.
void FilterLine(const RuleMatcher& rules, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action,
                std::optional<RuleMatcher::Match> match, std::string* removed_text = nullptr);
// The same for a single line: makes the rules ready each time, so a caller that filters many
// lines keeps a RuleMatcher instead.
void FilterLine(const FilterRules& rules, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action);

}  // namespace vantrel
