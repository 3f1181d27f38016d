#include "filter/FilterRules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <utility>

#include "common/ItemFile.h"
#include "common/LineSplit.h"
#include "common/NumberText.h"
#include "common/Text.h"
#include "platform/FileSystem.h"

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

// A number field by the program's number rule (0 when it does not read), kept to its low 8 bits.
std::uint8_t ByteField(std::string_view field) {
  return static_cast<std::uint8_t>(NumberOr(field, 0));
}

FilterAction ActionFromWord(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, FilterAction>, 6> kWords = {{
      {"keepline", FilterAction::kKeepLine},
      {"append", FilterAction::kAppend},
      {"delete", FilterAction::kDelete},
      {"keepafter", FilterAction::kKeepAfter},
      {"keepbefore", FilterAction::kKeepBefore},
      {"keep", FilterAction::kKeep},
  }};
  for (const auto& [known, action] : kWords) {
    if (EqualsNoCase(word, known)) return action;
  }
  return FilterAction::kNone;
}

}  // namespace

FilterRule ParseRuleLine(std::string_view line) {
  FilterRule rule;
  if (!line.empty() && line.front() == kQuote) line.remove_prefix(1);

  std::size_t closing = line.find(kQuote);
  if (closing == std::string_view::npos) {
    rule.search = std::string(line);
    return rule;
  }
  rule.search = std::string(line.substr(0, closing));

  std::string_view rest = TrimControl(line.substr(closing + 1));
  if (rest.starts_with(',')) rest.remove_prefix(1);

  std::optional<std::string_view> position_field = TakeUpToComma(rest);
  if (!position_field) {
    // No comma: all of the remainder is the position, and there is no action.
    rule.word = FilterRule::MakeWord(ByteField(rest), FilterAction::kNone, 0, 0);
    return rule;
  }
  std::uint8_t position = ByteField(*position_field);

  std::optional<std::string_view> action_word = TakeUpToComma(rest);
  if (!action_word) {
    rule.word = FilterRule::MakeWord(position, ActionFromWord(rest), 0, 0);
    return rule;
  }
  FilterAction action = ActionFromWord(*action_word);

  // A single number after the action word (no comma after it) is ignored.
  std::optional<std::string_view> start_field = TakeUpToComma(rest);
  if (!start_field) {
    rule.word = FilterRule::MakeWord(position, action, 0, 0);
    return rule;
  }
  // The length field is everything after that comma, further commas included.
  rule.word = FilterRule::MakeWord(position, action, ByteField(*start_field), ByteField(rest));
  return rule;
}

FilterRules ParseFilterRules(std::string_view file_content) {
  FilterRules rules;
  while (!file_content.empty()) {
    std::string_view line = NextLine(file_content);
    if (line.starts_with(kQuote)) rules.push_back(ParseRuleLine(line));
  }
  return rules;
}

std::string FilterFileName(std::string_view filter_name) {
  std::string file(filter_name);
  if (!(filter_name.size() >= kFilterExtension.size() &&
        EqualsNoCase(filter_name.substr(filter_name.size() - kFilterExtension.size()),
                     kFilterExtension))) {
    file.append(kFilterExtension);
  }
  return file;
}

std::string FilterFilePath(std::string_view filter_name, std::string_view project_dir) {
  const std::string file = FilterFileName(filter_name);
  const std::string_view stem =
      std::string_view(file).substr(0, file.size() - kFilterExtension.size());
  const std::string folder(project_dir);
  if (platform::FileExists(folder + file)) return folder + file;
  return folder + FindItemFile(folder, stem, kFilterExtension).value_or(file);
}

LoadedFilter LoadFilterRules(std::string_view filter_name, std::string_view project_dir) {
  if (filter_name.empty()) return {};
  std::string path = FilterFilePath(filter_name, project_dir);

  std::error_code error;
  std::optional<std::string> content = platform::ReadWholeFile(path, error);
  if (!content) {
    bool missing =
        error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    return {{}, (missing ? "Can't find filter: " : "Can't read filter: ") + path};
  }
  return {ParseFilterRules(*content), {}};
}

bool HasAppendRule(const FilterRules& rules) {
  return std::ranges::any_of(
      rules, [](const FilterRule& rule) { return rule.Action() == FilterAction::kAppend; });
}

}  // namespace vantrel
