#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file operations the program needs, behind one small interface so that each operating
// system supplies its own file (FileSystemPosix.cpp now). Paths are 8-bit texts used as given.
namespace vantrel::platform {

// The path delimiter that ends every folder path of the program.
inline constexpr char kPathDelimiter = '/';

// True when `name` can only name an entry directly inside a folder: no path separator ("/" or
// "\", whichever system made the name), no NUL, and neither "." nor "..".
bool IsPlainFileName(std::string_view name);

// Adds the path delimiter at the end of `folder` when it has none (an empty text stays empty).
std::string WithTrailingDelimiter(std::string folder);

// Whole content of a file. On failure returns std::nullopt and sets `error`
// (std::errc::no_such_file_or_directory for a missing file).
std::optional<std::string> ReadWholeFile(const std::string& path, std::error_code& error);

// Replaces the file's content so that it is either wholly old or wholly new at any moment: the
// bytes go to a temporary file in the same folder, which is then renamed over `path`. An
// existing file keeps its permissions. Returns false when anything fails; the original (or its
// absence) is then untouched.
bool ReplaceFileContent(const std::string& path, std::string_view content);

// True when `path` is an existing file that the program must not change: it has no write
// permission bit at all (a read-only file, even for a privileged user) or the user cannot write it.
bool IsReadOnlyFile(const std::string& path);

// Creates a new, empty file; fails when it exists already. On failure gives the system's reason.
std::optional<std::string> CreateEmptyFile(const std::string& path);

// Copies `from` to `to` unless `to` exists already. False on any failure.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to);

// True for an existing file, false for a folder or nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Creates the folder and any missing parents. True when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Deletes a file. Failure is not reported: callers check existence afterwards when they care.
void DeleteFileQuietly(const std::string& path);

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
};
// The entries of a folder in the order the system returns them, "." and ".." left out;
// empty when the folder cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder);

// The folder holding the running executable, ending with the path delimiter.
std::string ExecutableDirectory();

}  // namespace vantrel::platform
