/*
 * Splits a rule line into text fields, maps action words to codes and back, writes a rule as a
 * line, and notes where a line reads otherwise than it looks. The split yields views into the
 * caller's line, so that text must outlive the fields. The check takes raw text from the split and
 * values from ParseRuleLine, which uses the same split, so its notes follow what a run reads. One
 * word table serves both directions, so a written action word reads back as the same action.
 */
#include "filter/RuleLine.h"

#include <array>
#include <cstdint>
#include <utility>

#include "common/NumberText.h"
#include "common/Text.h"

namespace vantrel {
namespace {

constexpr char kQuote = '"';

// Splits `text` at its first comma: gives the part before it and leaves the part after it in
// `text`. std::nullopt (and `text` unchanged) when there is no comma.
std::optional<std::string_view> TakeUpToComma(std::string_view& text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view head = text.substr(0, comma);
  text.remove_prefix(comma + 1);
  return head;
}

// Words are compared whole, so "keep" may stand after "keepline" without clashing. kNone has no
// row, which is what makes ActionWord return an empty word for it; an action added without a row
// would be written with no word and could not be read from a file.
constexpr std::array<std::pair<std::string_view, FilterAction>, 7> kWords = {{
    {"keepline", FilterAction::kKeepLine},
    {"append", FilterAction::kAppend},
    {"delete", FilterAction::kDelete},
    {"keepafter", FilterAction::kKeepAfter},
    {"keepbefore", FilterAction::kKeepBefore},
    {"keep", FilterAction::kKeep},
    {"locate", FilterAction::kLocate},
}};

constexpr std::string_view kUnknownActionWarning =
    "a run warns \"INTERNAL ERROR: Unknown action\" when this rule matches.";

// A note when a number field does not give the number it shows: not a number (it counts as 0),
// or outside 0..255 (only its low 8 bits count). An empty field is a plain 0.
void CheckNumberField(std::string_view label, std::string_view field,
                      std::vector<std::string>& notes) {
  if (field.empty()) return;
  // ParseNumber tells an unreadable field from a written 0, which the NumberOr used by
  // ParseRuleLine does not.
  const std::optional<std::int32_t> value = ParseNumber(field);
  if (!value) {
    notes.push_back(std::string(label) + " \"" + std::string(field) +
                    "\" is not a number: it counts as 0.");
  } else if (*value < 0 || *value > 255) {
    // The cast keeps the same low 8 bits as the rule word: 260 is noted as 4.
    notes.push_back(std::string(label) + " " + std::to_string(*value) + " counts as " +
                    std::to_string(static_cast<std::uint8_t>(*value)) + ".");
  }
}

}  // namespace

RuleFields SplitRuleLine(std::string_view line) {
  RuleFields fields;
  if (!line.empty() && line.front() == kQuote) line.remove_prefix(1);

  // The opening quote has to be gone by now, or this search would find it and every search text
  // would be empty.
  const std::size_t closing = line.find(kQuote);
  if (closing == std::string_view::npos) {
    fields.search = line;
    return fields;
  }
  fields.search = line.substr(0, closing);
  fields.closed = true;

  // Only the two ends are stripped, so blanks around inner commas stay in the fields: after "err"
  // in quotes, the remainder " , 0, delete" gives position " 0" and action " delete", which
  // matches no word.
  std::string_view rest = TrimControl(line.substr(closing + 1));
  // Just one comma goes. A second one leaves an empty position: ",,delete" still reads as the
  // action "delete".
  if (rest.starts_with(',')) rest.remove_prefix(1);

  fields.position = TakeUpToComma(rest);
  if (!fields.position) {
    // May be an empty view, but it is set, and CheckRuleLine dereferences it for each closed line.
    fields.position = rest;  // no comma: all of the remainder is the position
    return fields;
  }
  fields.action = TakeUpToComma(rest);
  if (!fields.action) {
    fields.action = rest;
    return fields;
  }
  fields.start_column = TakeUpToComma(rest);
  if (!fields.start_column) {
    fields.ignored = rest;  // a single number after the action word
    return fields;
  }
  // The remainder "0,append,5,3,9" gives start column "5" and length "3,9"; "0,append,5" ends
  // above with "5" in `ignored`.
  fields.length = rest;  // everything after that comma, further commas included
  return fields;
}

std::string_view ActionWord(FilterAction action) {
  for (const auto& [word, known] : kWords) {
    if (known == action) return word;
  }
  return {};
}

FilterAction ActionFromWord(std::string_view word) {
  for (const auto& [known, action] : kWords) {
    if (EqualsNoCase(word, known)) return action;
  }
  return FilterAction::kNone;
}

std::string ComposeRuleLine(const FilterRule& rule) {
  std::string line;
  line.append(1, kQuote).append(rule.search).append(1, kQuote);
  line.append(",").append(std::to_string(rule.Position()));
  const std::string_view word = ActionWord(rule.Action());
  if (word.empty()) return line;
  line.append(",").append(word);
  // Both numbers are written even when they are 0, since a single one would be ignored on reading.
  // Start column 5 and length 3 at position 0 end the line with ",0,append,5,3".
  if (rule.Action() == FilterAction::kAppend) {
    line.append(",").append(std::to_string(rule.StartColumn()));
    line.append(",").append(std::to_string(rule.Length()));
  }
  return line;
}

RuleLineCheck CheckRuleLine(std::string_view line) {
  RuleLineCheck check;
  if (!line.starts_with(kQuote)) {
    check.notes.emplace_back(
        "Not a rule: a rule line begins with a double quote (\"). A run ignores this line.");
    return check;
  }
  check.is_rule = true;
  const RuleFields fields = SplitRuleLine(line);
  // This return must come before the field checks below, because an unclosed line has no position
  // to dereference.
  if (!fields.closed) {
    check.notes.emplace_back(
        "No closing double quote: the rest of the line is the search text, and the rule has no "
        "action; " +
        std::string(kUnknownActionWarning));
    return check;
  }
  const FilterRule rule = ParseRuleLine(line);
  if (fields.search.empty()) {
    check.notes.emplace_back(rule.Position() == kPositionAbsent
                                 ? "The search text is empty: under position 255 the rule "
                                   "matches every line."
                                 : "The search text is empty: an empty text occurs in no line, "
                                   "so the rule never matches.");
  }
  CheckNumberField("Position", *fields.position, check.notes);
  // A missing and an unknown word both read as kNone; the raw field tells them apart. A trailing
  // comma after the position counts as an unknown, empty word.
  if (!fields.action) {
    check.notes.push_back("No action: " + std::string(kUnknownActionWarning));
  } else if (rule.Action() == FilterAction::kNone) {
    check.notes.push_back("Unknown action \"" + std::string(*fields.action) +
                          "\": " + std::string(kUnknownActionWarning));
  }
  if (fields.start_column) CheckNumberField("Start column", *fields.start_column, check.notes);
  if (fields.length) CheckNumberField("Length", *fields.length, check.notes);
  // The number matters only to append, so other actions get no note. `ignored` is also set, but
  // empty, when the line ends with a comma after the action word, and nothing is lost then.
  if (fields.ignored && !fields.ignored->empty() && rule.Action() == FilterAction::kAppend) {
    check.notes.emplace_back(
        "A single number after append is ignored: give both the start column and the length.");
  }
  return check;
}

}  // namespace vantrel
