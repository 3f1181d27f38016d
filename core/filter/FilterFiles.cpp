#include "filter/FilterFiles.h"

#include <system_error>

#include "common/AppError.h"
#include "common/LineSplit.h"
#include "common/SeedFiles.h"
#include "common/Text.h"
#include "filter/FilterRules.h"
#include "platform/FileSystem.h"

namespace vantrel {

std::optional<std::vector<std::string>> ReadRuleLines(const std::string& path, std::string& error) {
  std::error_code code;
  std::optional<std::string> content = platform::ReadWholeFile(path, code);
  if (!content) {
    error = code.message();
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::string_view rest = *content;
  while (!rest.empty()) {
    std::string_view line = NextLine(rest);
    if (TrimControl(line).empty() || line.starts_with('#')) continue;
    lines.emplace_back(line);
  }
  return lines;
}

bool WriteRuleLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string content(kFilterFileHeader);
  content += "\r\n";
  for (const std::string& line : lines) content.append(line).append("\r\n");
  return platform::ReplaceFileContent(path, content);
}

bool IsSafeFilterName(std::string_view name) { return platform::IsPlainFileName(name); }

bool NewFilterNameAcceptable(std::string_view folder, std::string_view typed_text) {
  std::string_view name = TrimBlanks(typed_text);
  return !name.empty() && IsSafeFilterName(name) &&
         !platform::FileExists(FilterFilePath(name, folder));
}

void SeedFilterFolder(std::string_view program_dir, std::string_view folder) {
  std::string from(program_dir);
  std::string to(folder);
  from.append(kSeedFilter);
  to.append(kSeedFilter);
  platform::CopyFileNoOverwrite(from, to);
}

std::string CreateFilterFile(std::string_view folder, std::string_view name) {
  std::string path = FilterFilePath(name, folder);
  if (std::optional<std::string> reason = platform::CreateEmptyFile(path)) {
    throw AppError::CannotCreate(path, *reason);
  }
  return path;
}

std::optional<std::string> DeleteFilterFile(std::string_view folder, std::string_view name) {
  if (!IsSafeFilterName(name)) return std::nullopt;
  std::string path = FilterFilePath(name, folder);
  platform::DeleteFileQuietly(path);
  return path;
}

}  // namespace vantrel
