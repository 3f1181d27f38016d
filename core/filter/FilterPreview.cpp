#include "filter/FilterPreview.h"

#include <cassert>
#include <optional>
#include <utility>

#include "common/LineSplit.h"
#include "common/Text.h"
#include "filter/FilterLine.h"

namespace vantrel {

std::vector<PreviewLine> PreviewFilter(const FilterRules& rules,
                                       const std::vector<std::string>& output) {
  std::vector<PreviewLine> shown;
  const RuleMatcher matcher(rules);
  bool unknown_action = false;
  const UnknownActionHandler note_unknown_action = [&](std::size_t) { unknown_action = true; };
  // FilterLine reads and changes only the new line and the last kept one, so a window of those
  // two gives what filtering the whole output at once gives, as in a run's delivery, without
  // moving every later line each time one is removed.
  LineList window;
  for (std::size_t source = 0; source < output.size(); ++source) {
    const std::string& raw = output[source];
    window.clear();
    const bool has_previous = !shown.empty();
    if (has_previous) window.push_back({std::move(shown.back().text), shown.back().hidden});
    window.push_back({raw, false});
    const std::size_t before = window.size();
    std::ptrdiff_t index = static_cast<std::ptrdiff_t>(before) - 1;
    unknown_action = false;
    // Searched once: the rule found is both the one FilterLine carries out and the one shown.
    const std::optional<RuleMatcher::Match> match = matcher.First(raw);
    FilterLine(matcher, window, index, note_unknown_action, match);
    if (has_previous) shown.back().text = std::move(window.front().text);

    if (window.size() < before) {
      // Gone: a blank line, or a line joined onto the one before (never the first line).
      if (!TrimControl(raw).empty()) {
        assert(has_previous);
        ++shown.back().joined;
      }
      continue;
    }
    OutputLine& line = window.back();
    PreviewLine entry;
    entry.cut = line.text != raw;
    entry.text = std::move(line.text);
    entry.source = source;
    if (match) entry.rule = match->rule;
    entry.hidden = line.filtered_out;
    entry.no_action = unknown_action;
    shown.push_back(std::move(entry));
  }
  return shown;
}

std::vector<std::string> SplitOutputLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) lines.emplace_back(NextLine(text));
  return lines;
}

}  // namespace vantrel
