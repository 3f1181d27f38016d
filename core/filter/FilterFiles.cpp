/*
 * Turns a filter's rule file into a list of text lines and back, and makes, copies, renames and
 * removes such files in a folder. Reading drops blank and "#" lines and writing emits only the
 * header and the given lines, so a read followed by a write loses other comments. Paths are built
 * by plain concatenation, with no separator added here.
 */
#include "filter/FilterFiles.h"

#include <system_error>

#include "common/AppError.h"
#include "common/HistoryCopy.h"
#include "common/ItemFile.h"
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
    // The "#" test looks at the untrimmed line, so " #x" is kept as a rule line while "#x" is
    // skipped.
    if (TrimControl(line).empty() || line.starts_with('#')) continue;
    lines.emplace_back(line);
  }
  return lines;
}

std::string RuleFileContent(const std::vector<std::string>& lines) {
  // The header begins with "#", so ReadRuleLines skips it and repeated saves do not pile up
  // headers.
  std::string content(kFilterFileHeader);
  content += "\r\n";
  for (const std::string& line : lines) content.append(line).append("\r\n");
  return content;
}

bool WriteRuleLines(const std::string& path, const std::vector<std::string>& lines) {
  // A line end or NUL inside a rule would read back as other lines than were written.
  for (const std::string& line : lines) {
    // The explicit length 3 keeps the NUL in the set; without it the view would end after "\r\n".
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
  }
  return platform::ReplaceFileContent(path, RuleFileContent(lines));
}

bool IsSafeFilterName(std::string_view name) { return IsSafeNewItemName(name); }

bool NewFilterNameAcceptable(std::string_view folder, std::string_view typed_text) {
  std::string_view name = TrimBlanks(typed_text);
  return !name.empty() && IsSafeFilterName(name) &&
         !FolderHoldsNameNoCase(folder, FilterFileName(name));
}

void SeedFilterFolder(std::string_view program_dir, std::string_view folder) {
  std::string from(program_dir);
  std::string to(folder);
  from.append(kSeedFilter);
  to.append(kSeedFilter);
  platform::CopyFileNoOverwrite(from, to);
}

std::string CreateFilterFile(std::string_view folder, std::string_view name) {
  const std::string path = std::string(folder) + FilterFileName(name);
  if (!IsSafeFilterName(name)) throw AppError::CannotCreate(path, "Invalid file name");
  // Compared without regard to case, since a file system that tells case apart would accept a
  // second name differing only in case.
  if (FolderHoldsNameNoCase(folder, FilterFileName(name))) {
    throw AppError::CannotCreate(path, std::make_error_code(std::errc::file_exists).message());
  }
  if (std::optional<std::string> reason = platform::CreateEmptyFile(path)) {
    throw AppError::CannotCreate(path, *reason);
  }
  return path;
}

std::optional<std::string> DeleteFilterFile(std::string_view folder, std::string_view name) {
  if (!platform::IsPlainFileName(name)) return std::nullopt;
  const std::string path = FilterFilePath(name, folder);
  // Cutting off the folder's length relies on the path starting with `folder` exactly as given.
  const std::string file = path.substr(folder.size());
  // The copy comes first, and its failure short-circuits past the delete.
  if (platform::FileExists(path) && CopyIntoHistory(folder, file)) {
    platform::DeleteFileQuietly(path);
  }
  return path;
}

bool RenameFilterFile(std::string_view folder, std::string_view name, std::string_view target) {
  if (!platform::IsPlainFileName(name) || !NewFilterNameAcceptable(folder, target)) return false;
  const std::string path = FilterFilePath(name, folder);
  // Trimmed again because NewFilterNameAcceptable judged the trimmed name, not `target` itself.
  return RenameWithHistory(folder, path.substr(folder.size()), FilterFileName(TrimBlanks(target)));
}

}  // namespace vantrel
