#include "common/HistoryCopy.h"

#include <string>
#include <unordered_set>

#include "common/NumberText.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

// The smallest number at or above `from` that no entry of `history` named file_name~N~ has. One
// listing of the folder, not one probe per number: a history of thousands of copies costs about
// as much as a single copy.
std::size_t FirstFreeNumber(const std::string& history, std::string_view file_name,
                            std::size_t from) {
  std::unordered_set<std::size_t> taken;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(history)) {
    std::string_view name = entry.name;
    if (name.size() < file_name.size() + 3 || !name.starts_with(file_name) ||
        name[file_name.size()] != '~' || !name.ends_with('~')) {
      continue;
    }
    name = name.substr(file_name.size() + 1, name.size() - file_name.size() - 2);
    std::optional<std::int32_t> n = ParseNumber(name);
    if (n && *n >= 0 && std::to_string(*n) == name) taken.insert(static_cast<std::size_t>(*n));
  }
  while (taken.contains(from)) ++from;
  return from;
}

}  // namespace

std::optional<std::size_t> CopyIntoHistory(std::string_view folder, std::string_view file_name,
                                           std::size_t from) {
  const std::string source = std::string(folder) + std::string(file_name);
  if (!platform::FileExists(source)) return std::nullopt;
  const std::string history = std::string(folder) + std::string(kHistoryFolder);
  platform::CreateDirectories(history);
  const std::string base = history + platform::kPathDelimiter + std::string(file_name) + "~";
  // Another program may take a number between the probe and the copy; the copy never
  // overwrites, so a lost race only moves on to the next number.
  constexpr int kAttempts = 16;
  std::size_t n = from;
  if (platform::PathEntryExists(base + std::to_string(n) + "~")) {
    n = FirstFreeNumber(history, file_name, n);
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt, ++n) {
    while (platform::PathEntryExists(base + std::to_string(n) + "~")) ++n;
    const std::string copy = base + std::to_string(n) + "~";
    if (platform::CopyFileNoOverwrite(source, copy)) return n;
    if (!platform::PathEntryExists(copy)) return std::nullopt;
  }
  return std::nullopt;
}

bool RenameWithHistory(std::string_view folder, std::string_view old_file,
                       std::string_view new_file) {
  const std::string from = std::string(folder) + std::string(old_file);
  const std::string to = std::string(folder) + std::string(new_file);
  if (!platform::FileExists(from) || !platform::CopyFileNoOverwrite(from, to)) return false;
  platform::DeleteFileQuietly(from);
  if (platform::FileExists(from)) {
    platform::DeleteFileQuietly(to);
    return false;
  }
  const std::string history = std::string(folder) + std::string(kHistoryFolder);
  const std::string old_prefix = std::string(old_file) + "~";
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(history)) {
    const std::string_view name = entry.name;
    if (!name.starts_with(old_prefix) || !name.ends_with('~') || name.size() <= old_prefix.size()) {
      continue;
    }
    const std::string_view number =
        name.substr(old_prefix.size(), name.size() - old_prefix.size() - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const std::string old_copy = history + platform::kPathDelimiter + std::string(name);
    const std::string new_copy = history + platform::kPathDelimiter + std::string(new_file) + "~" +
                                 std::string(number) + "~";
    if (platform::CopyFileNoOverwrite(old_copy, new_copy)) platform::DeleteFileQuietly(old_copy);
  }
  return true;
}

}  // namespace vantrel
