#include "filter/FilterLine.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>

#include "common/Text.h"

namespace vantrel {
namespace {

// Removes lines[index], its text moved to `removed_text` when given.
void RemoveLine(LineList& lines, std::ptrdiff_t index, std::string* removed_text) {
  if (removed_text) removed_text->swap(lines[static_cast<std::size_t>(index)].text);
  lines.erase(lines.begin() + index);
}

// The at most `count` characters of `text` from 0-based `offset`; empty beyond the end.
std::string_view Part(std::string_view text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.substr(offset, count);
}

}  // namespace

void FilterLine(const RuleMatcher& matcher, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action) {
  FilterLine(matcher, lines, index, on_unknown_action,
             matcher.First(lines[static_cast<std::size_t>(index)].text));
}

void FilterLine(const RuleMatcher& matcher, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action,
                std::optional<RuleMatcher::Match> match, std::string* removed_text) {
  assert(index >= 0 && static_cast<std::size_t>(index) < lines.size());
  const auto i = static_cast<std::size_t>(index);
  std::string& text = lines[i].text;

  switch (OutcomeOf(matcher, text, match)) {
    case LineOutcome::kDropped:
      RemoveLine(lines, index, removed_text);
      --index;
      return;
    case LineOutcome::kKept:
      return;
    case LineOutcome::kHidden:
      lines[i].filtered_out = true;
      return;
    case LineOutcome::kOther:
      break;
  }

  const FilterRule& rule = matcher.rules()[match->rule];
  const std::size_t column = match->column;
  const std::size_t length = rule.search.size();  // L
  switch (rule.Action()) {
    case FilterAction::kAppend: {
      // Nothing to join onto: keep the line rather than lose it.
      if (i == 0) break;
      const std::size_t from = rule.StartColumn() == 0 ? 0 : rule.StartColumn() - 1u;
      const std::string_view part = Part(text, from, rule.Length());
      std::string& previous = lines[i - 1].text;
      previous.reserve(previous.size() + 2 + part.size());
      previous.append(": ").append(part);
      RemoveLine(lines, index, removed_text);
      --index;
      break;
    }
    case FilterAction::kKeepAfter:
      // p + L - 1 is at most the line's length when the text was found, and L - 1 under 255.
      if (column + length >= 1) text.erase(0, std::min(column + length - 1, text.size()));
      break;
    case FilterAction::kKeepBefore:
      text.resize(column <= 1 ? 0 : std::min(column - 1, text.size()));
      break;
    case FilterAction::kKeep: {
      const std::size_t from = column == 0 ? 0 : column - 1;
      text.erase(0, std::min(from, text.size()));
      text.resize(std::min(length, text.size()));
      break;
    }
    default:  // kNone, and codes no file can produce (keepline and delete are settled above)
      if (on_unknown_action) on_unknown_action(match->rule);
      break;
  }
}

void FilterLine(const FilterRules& rules, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action) {
  FilterLine(RuleMatcher(rules), lines, index, on_unknown_action);
}

}  // namespace vantrel
