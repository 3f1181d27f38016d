#include "filter/FilterRules.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "common/ItemFile.h"
#include "common/LineSplit.h"
#include "common/NumberText.h"
#include "common/Text.h"
#include "filter/RuleLine.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

constexpr char kQuote = '"';

// A number field by the program's number rule (0 when it does not read), kept to its low 8 bits.
std::uint8_t ByteField(std::string_view field) {
  return static_cast<std::uint8_t>(NumberOr(field, 0));
}

}  // namespace

FilterRule ParseRuleLine(std::string_view line) {
  const RuleFields fields = SplitRuleLine(line);
  FilterRule rule;
  rule.search = std::string(fields.search);
  if (!fields.closed) return rule;
  // A missing action word gives no action; a single number after it (no comma after that
  // number) is ignored, so start column and length stay 0.
  const FilterAction action = fields.action ? ActionFromWord(*fields.action) : FilterAction::kNone;
  const std::uint8_t start = fields.start_column ? ByteField(*fields.start_column) : 0;
  const std::uint8_t length = fields.length ? ByteField(*fields.length) : 0;
  rule.word = FilterRule::MakeWord(ByteField(fields.position.value_or("")), action, start, length);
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
  if (!platform::IsPlainFileName(filter_name)) {
    // A name that would reach another folder ("../x") or cut the path short (a NUL) names no
    // filter of this project; it is reported like a missing one.
    std::string shown = std::string(project_dir) + FilterFileName(filter_name);
    std::replace(shown.begin(), shown.end(), '\0', '?');
    return {{}, "Can't find filter: " + shown};
  }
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
