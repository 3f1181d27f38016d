#include "filter/FilterLine.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>

#include "common/Text.h"

namespace vantrel {
namespace {

bool IsBlankLine(std::string_view text) { return TrimControl(text).empty(); }

// -1 when the rule does not match `line`; otherwise p, the column (from 1) at which the search
// text first occurs, which is 0 for a match under position 255.
std::ptrdiff_t MatchColumn(std::string_view line, const FilterRule& rule) {
  const std::string_view search = rule.search;
  const std::uint8_t position = rule.Position();
  if (position == kPositionAbsent) {
    // An empty search text occurs in no line, so the rule matches every line.
    return (search.empty() || line.find(search) == std::string_view::npos) ? 0 : -1;
  }
  if (search.empty()) return -1;
  if (position == kPositionAnywhere) {
    std::size_t found = line.find(search);
    return found == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(found) + 1;
  }
  // Column n matches only when the first occurrence starts there. Every occurrence starting at
  // or before column n lies within the first n - 1 + L characters, so searching that prefix
  // finds the first one without scanning the rest of a long line.
  const std::size_t start = position - 1u;
  std::size_t found = line.substr(0, start + search.size()).find(search);
  return found == start ? static_cast<std::ptrdiff_t>(position) : -1;
}

// The first rule that matches `line` and p for it, as FilterLine tries the rules.
struct Match {
  std::size_t rule = 0;
  std::size_t column = 0;  // p: 0 only under position 255
};

std::optional<Match> FirstMatch(const FilterRules& rules, std::string_view line) {
  for (std::size_t rule_index = 0; rule_index < rules.size(); ++rule_index) {
    const std::ptrdiff_t p = MatchColumn(line, rules[rule_index]);
    if (p >= 0) return Match{rule_index, static_cast<std::size_t>(p)};
  }
  return std::nullopt;
}

// The at most `count` characters of `text` from 0-based `offset`; empty beyond the end.
std::string_view Part(std::string_view text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.substr(offset, count);
}

}  // namespace

void FilterLine(const FilterRules& rules, LineList& lines, std::ptrdiff_t& index,
                const UnknownActionHandler& on_unknown_action) {
  assert(index >= 0 && static_cast<std::size_t>(index) < lines.size());
  const auto i = static_cast<std::size_t>(index);
  std::string& text = lines[i].text;

  if (IsBlankLine(text)) {
    lines.erase(lines.begin() + index);
    --index;
    return;
  }

  const std::optional<Match> match = FirstMatch(rules, text);
  if (!match) return;
  const FilterRule& rule = rules[match->rule];
  const std::size_t column = match->column;
  const std::size_t length = rule.search.size();  // L
  switch (rule.Action()) {
    case FilterAction::kKeepLine:
      break;
    case FilterAction::kAppend: {
      // Nothing to join onto: keep the line rather than lose it.
      if (i == 0) break;
      const std::size_t from = rule.StartColumn() == 0 ? 0 : rule.StartColumn() - 1u;
      const std::string_view part = Part(text, from, rule.Length());
      std::string& previous = lines[i - 1].text;
      previous.reserve(previous.size() + 2 + part.size());
      previous.append(": ").append(part);
      lines.erase(lines.begin() + index);
      --index;
      break;
    }
    case FilterAction::kDelete:
      lines[i].filtered_out = true;
      break;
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
    default:  // kNone, and codes no file can produce
      if (on_unknown_action) on_unknown_action(match->rule);
      break;
  }
}

std::optional<std::size_t> MatchingRule(const FilterRules& rules, std::string_view line) {
  const std::optional<Match> match = FirstMatch(rules, line);
  if (!match) return std::nullopt;
  return match->rule;
}

}  // namespace vantrel
