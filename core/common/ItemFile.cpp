/*
 * Turns an item name into the name of the file that holds it, trying looser matches step by step
 * and stopping at the first hit. FindItemFile does the search and reports a miss as nullopt;
 * ItemFileName turns that miss into the name for a new file, and ItemFilePath puts the folder in
 * front. The name checks go by the text alone, while the collision check reads the folder.
 */
#include "common/ItemFile.h"

#include <optional>
#include <vector>

#include "common/NameCase.h"
#include "common/Text.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

// The first file of `entries` (listing order) whose name satisfies `matches`.
template <typename Match>
std::optional<std::string> FirstFile(const std::vector<platform::DirectoryEntry>& entries,
                                     Match matches) {
  const platform::DirectoryEntry* best = nullptr;
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.is_directory || !matches(entry.name)) continue;
    // Keeping the smallest name makes the choice independent of listing order: "BUILD.ini" beats
    // "Build.ini", equal when folded but smaller in bytes.
    if (!best || NameLessNoCase(entry.name, best->name)) best = &entry;
  }
  if (!best) return std::nullopt;
  return best->name;
}

}  // namespace

std::optional<std::string> FindItemFile(std::string_view folder, std::string_view name,
                                        std::string_view extension) {
  std::string exact = std::string(name) + std::string(extension);
  const std::string folder_text(folder);
  // Windows finds a file in any spelling of its name, so there only the listing tells the
  // spelling the file has; the name used (and the backups named after it) is the file's own.
  if (!platform::kWindowsPaths && platform::FileExists(folder_text + exact)) return exact;
  const std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(folder_text);
  const auto same_name = [&](const std::string& file) { return file == exact; };
  if (platform::kWindowsPaths) {
    // Elsewhere the FileExists test above has already ruled out an exact match.
    if (std::optional<std::string> found = FirstFile(entries, same_name)) return found;
  }
  const auto same_name_other_case_extension = [&](const std::string& file) {
    // Equal sizes leave exactly the extension's length after the name, whose own case must match
    // here.
    return file.size() == exact.size() && file.starts_with(name) &&
           EqualsNoCase(std::string_view(file).substr(name.size()), extension);
  };
  if (std::optional<std::string> found = FirstFile(entries, same_name_other_case_extension)) {
    return found;
  }
  const auto same_ignoring_case = [&](const std::string& file) {
    // No size test here: the same letter can take one byte in Latin-1 and two in UTF-8.
    return EqualsNameNoCase(file, exact);
  };
  return FirstFile(entries, same_ignoring_case);
}

std::string ItemFileName(std::string_view folder, std::string_view name,
                         std::string_view extension) {
  return FindItemFile(folder, name, extension).value_or(std::string(name) + std::string(extension));
}

std::string ItemFilePath(std::string_view folder, std::string_view name,
                         std::string_view extension) {
  return std::string(folder) + ItemFileName(folder, name, extension);
}

bool IsPortableFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; a view built from the bare literal would end
  // before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsSafeNewItemName(std::string_view name) {
  return IsPortableFileName(name) && platform::IsPlainFileName(name);
}

bool FolderHoldsNameNoCase(std::string_view folder, std::string_view file_name) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(std::string(folder))) {
    if (EqualsNameNoCase(entry.name, file_name)) return true;
  }
  return false;
}

}  // namespace vantrel
