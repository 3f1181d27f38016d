/*
 * Finds the file on disk that an error record names. LookForErrorFile takes one of two routes:
 * without a start folder it goes through the source paths with FindSourceFile; with one, it
 * unpacks the folders by SplitStartDir and tries tool folders, the start folder, those above it
 * and the source paths, then the folders below the start. Exact names are tried across the whole
 * folder list before other letter cases. The result carries the file found, a note when several
 * tool folders hold it, or the places tried for a failed search.
 */
#include "editor/ErrorFileSearch.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <system_error>

#include "common/Text.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

// `relative` resolved under `folder` one component at a time, each matched without regard to
// letter case when it does not exist as written.
std::optional<std::string> ResolveIgnoringCase(std::string folder, std::string_view relative) {
  std::size_t start = 0;
  // The <= lets the loop run once more after a trailing separator; the step past the last part
  // sets start to size + 1 and ends it.
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    // Doubled separators give empty parts, which are skipped.
    if (part.empty()) continue;
    std::string next = platform::WithTrailingDelimiter(folder) + std::string(part);
    bool last = end == relative.size();
    bool exists = last ? platform::FileExists(next) : platform::DirectoryExists(next);
    if (!exists) {
      std::optional<std::string> match;
      for (const platform::DirectoryEntry& entry : platform::ListDirectory(folder)) {
        // Parts before the last must be folders and the last must not be one. The first such entry
        // in the listing is taken.
        if (entry.is_directory != !last || !EqualsNoCase(entry.name, part)) continue;
        match = platform::WithTrailingDelimiter(folder) + entry.name;
        break;
      }
      if (!match) return std::nullopt;
      // The spelling on disk replaces the written one, so "Src/Main.c" under a folder holding
      // "src/main.c" comes back as the latter.
      next = std::move(*match);
    }
    folder = std::move(next);
    if (last) return platform::FileExists(folder) ? std::optional(folder) : std::nullopt;
  }
  // Reached when `relative` is empty or ends with a separator, and so names no file.
  return std::nullopt;
}

// `folder` (ending with a delimiter) and `file`, with "." and "d/.." taken out.
std::string Joined(const std::string& folder, std::string_view file) {
  return NormalPath(folder + std::string(file));
}

// The folders above `folder` (which ends with a delimiter), nearest first, up to the root.
std::vector<std::string> FoldersAbove(const std::string& folder) {
  std::vector<std::string> above;
  std::filesystem::path at = std::filesystem::path(folder).lexically_normal();
  if (!at.has_filename()) at = at.parent_path();  // "/src/app/" names "/src/app"
  // A bare root has no relative part, which ends the loop after the root was added: "/src/app"
  // gives "/src", then "/".
  while (at.has_relative_path()) {
    at = at.parent_path();
    above.push_back(platform::WithTrailingDelimiter(at.string()));
  }
  return above;
}

// Folders not worth a look for sources: version control's, the package managers' stores.
bool SkippedBelow(const std::string& name) {
  return name.starts_with('.') || name == "node_modules" || name == "__pycache__";
}

// The first file named `file` (a relative name) in the folders below `start`, nearer folders
// first, at most kBelowDepth deep and kBelowFolders folders in all.
std::optional<std::string> FindBelow(const std::string& start, std::string_view file) {
  constexpr std::size_t kBelowFolders = 2000;
  std::deque<std::pair<std::string, int>> queue = {{start, 0}};
  std::size_t seen = 0;
  // First in, first out makes this a breadth-first walk, so shallower folders come first. The
  // count covers folders taken from the queue, which bounds the disk work in a huge tree.
  while (!queue.empty() && seen < kBelowFolders) {
    auto [folder, depth] = std::move(queue.front());
    queue.pop_front();
    ++seen;
    // Depth 0 is the start folder itself, which the caller has already tried.
    if (depth > 0 && platform::FileExists(folder + std::string(file))) {
      return Joined(folder, file);
    }
    // A folder at the depth limit is searched, but its subfolders are not queued.
    if (depth == kBelowDepth) continue;
    std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(folder);
    // Sorting by name makes the winner among folders of equal depth independent of listing order.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::DirectoryEntry& entry : entries) {
      if (entry.is_directory && !SkippedBelow(entry.name)) {
        queue.emplace_back(platform::WithTrailingDelimiter(folder + entry.name), depth + 1);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// Works on the text alone, so nothing on the path need exist. The root part, drive and leading
// separators, is set aside so that ".." cannot remove it. For "/src/app/../lib/x.c" the root is
// "/", "src/" and "app/" are kept, ".." drops "app/", and the result is "/src/lib/x.c". A ".."
// directly below a root is dropped, so "/../x.c" gives "/x.c".
std::string NormalPath(std::string_view path) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  std::size_t root = 0;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    root = 2;
  }
  while (root < path.size() && separator(path[root])) ++root;
  // Each name kept, with the separator that followed it (none after the last).
  std::vector<std::string_view> kept;
  for (std::size_t at = root; at < path.size();) {
    std::size_t end = at;
    while (end < path.size() && !separator(path[end])) ++end;
    const std::size_t next = end < path.size() ? end + 1 : end;
    const std::string_view name = path.substr(at, end - at);
    const std::string_view with_separator = path.substr(at, next - at);
    if (name.empty() || name == ".") {
      // Nothing to keep; a path that ends so keeps its last separator below.
    } else if (name == "..") {
      const bool above = !kept.empty() && !kept.back().starts_with("..");
      if (above) {
        kept.pop_back();
      } else if (root == 0) {
        kept.push_back(with_separator);  // a relative path may begin above its folder
      }
    } else {
      kept.push_back(with_separator);
    }
    at = next;
  }
  std::string normal(path.substr(0, root));
  for (std::string_view name : kept) normal += name;
  // A relative path can cancel out completely: "a/.." leaves nothing and becomes ".".
  if (normal.empty()) normal = ".";
  return normal;
}

std::optional<std::string> FindSourceFile(const std::vector<std::string>& source_paths,
                                          std::string_view source_file, OutputLog& log,
                                          const EnvironmentLookup& lookup) {
  for (const std::string& path : source_paths) {
    std::string candidate = path;
    // "/" ends a folder on Windows too: no second delimiter after it.
    if (candidate.empty() || !platform::IsPathSeparator(candidate.back())) {
      candidate += platform::kPathDelimiter;
    }
    // The folder alone is expanded quietly: its unknown variables are reported once, below.
    OutputLog quiet;
    std::string folder = ExpandEnvVars(candidate, quiet, lookup);
    candidate = ExpandEnvVars(candidate + std::string(source_file), log, lookup);
    if (platform::FileExists(candidate)) return candidate;
    if (source_file.empty() || !platform::DirectoryExists(folder)) continue;
    // The looser match runs before the next source path is tried, so a file in another letter case
    // in an earlier path wins over an exact one in a later path.
    if (std::optional<std::string> found = ResolveIgnoringCase(folder, source_file)) return found;
  }
  return std::nullopt;
}

// The text holds the tool folders, each closed by kFolderEnd, and then the start folder. With "|"
// standing for that mark, "sub|/abs|/proj" gives the start "/proj/" and the tool folders
// "/proj/sub/" and "/abs/".
StartFolders SplitStartDir(std::string_view start_dir) {
  StartFolders folders;
  // These views stay valid while start_dir shrinks, since remove_prefix moves the view and leaves
  // the characters alone.
  std::vector<std::string_view> tool;
  for (std::size_t end; (end = start_dir.find(kFolderEnd)) != std::string_view::npos;) {
    if (end > 0) tool.push_back(start_dir.substr(0, end));
    start_dir.remove_prefix(end + 1);
  }
  if (!start_dir.empty()) folders.start = platform::WithTrailingDelimiter(std::string(start_dir));
  // Relative tool folders need the start folder, known only after the last mark, hence this second
  // pass.
  for (std::string_view folder : tool) {
    std::string path(folder);
    if (!platform::IsRootedPath(path)) path = folders.start + path;
    folders.tool.push_back(platform::WithTrailingDelimiter(std::move(path)));
  }
  return folders;
}

// Keeps the order of the tool folders; LookForErrorFile relies on it when it opens the first one.
std::vector<std::string> ToolFoldersHolding(const StartFolders& folders, std::string_view file) {
  std::vector<std::string> holding;
  for (const std::string& folder : folders.tool) {
    if (platform::FileExists(folder + std::string(file))) holding.push_back(folder);
  }
  return holding;
}

ErrorFileSearch LookForErrorFile(const std::vector<std::string>& source_paths,
                                 const TFileError& record, OutputLog& log,
                                 const EnvironmentLookup& lookup) {
  ErrorFileSearch search;
  const std::string& file = record.SourceFile;
  if (record.StartDir.empty()) {
    search.file = FindSourceFile(source_paths, file, log, lookup);
    if (!search.file) {
      // On this route `tried` lists the source paths as configured, with variables unexpanded.
      for (const std::string& path : source_paths) search.tried.push_back(path);
    }
    return search;
  }
  if (file.empty()) return search;
  if (std::filesystem::path(file).is_absolute() || platform::IsRootedPath(file)) {
    // A rooted name is looked up by itself, without any folder list. For "/Src/a.c" the second
    // attempt starts in "/" and resolves "Src/a.c" part by part.
    search.file = platform::FileExists(file)
                      ? std::optional(file)
                      : ResolveIgnoringCase(file.substr(0, 1), std::string_view(file).substr(1));
    if (!search.file) search.tried.push_back(file);
    return search;
  }
  const StartFolders start = SplitStartDir(record.StartDir);
  // An exact hit in a tool folder ends the search before any other folder is looked at. Several
  // hits still give one file, and the note tells the user about the choice.
  if (const std::vector<std::string> holding = ToolFoldersHolding(start, file); !holding.empty()) {
    search.file = Joined(holding.front(), file);
    if (holding.size() > 1) {
      search.note = file + " is in " + std::to_string(holding.size()) +
                    " of the folders the build was working in; opened the one entered last, " +
                    holding.front();
    }
    return search;
  }
  // The order of this list is the priority: tool folders, start folder, its parents from the
  // nearest up, then source paths.
  std::vector<std::string> folders = start.tool;
  if (!start.start.empty()) {
    folders.push_back(start.start);
    for (std::string& above : FoldersAbove(start.start)) folders.push_back(std::move(above));
  }
  for (const std::string& path : source_paths) {
    std::string folder = ExpandEnvVars(path, log, lookup);
    if (!folder.empty()) folders.push_back(platform::WithTrailingDelimiter(std::move(folder)));
  }
  // A full pass for exact names comes first, so an exact match in a late folder wins over one in
  // another letter case in an early folder.
  for (const std::string& folder : folders) {
    if (platform::FileExists(folder + file)) {
      search.file = Joined(folder, file);
      return search;
    }
  }
  for (const std::string& folder : folders) {
    if (!platform::DirectoryExists(folder)) continue;
    if (std::optional<std::string> found = ResolveIgnoringCase(folder, file)) {
      // The resolved path still holds any "." or ".." from the record, so it is normalised like
      // the exact hits.
      search.file = NormalPath(*found);
      return search;
    }
  }
  // The costly walk downwards comes last, and needs a known start folder.
  if (!start.start.empty()) search.file = FindBelow(start.start, file);
  if (!search.file) {
    // Here `tried` holds full file paths, one per listed folder; the folders walked below the
    // start are not included.
    for (const std::string& folder : folders) search.tried.push_back(Joined(folder, file));
  }
  return search;
}

// Runs the same search for callers that need just the path; the note and the tried places are
// dropped.
std::optional<std::string> FindErrorFile(const std::vector<std::string>& source_paths,
                                         const TFileError& record, OutputLog& log,
                                         const EnvironmentLookup& lookup) {
  return LookForErrorFile(source_paths, record, log, lookup).file;
}

}  // namespace vantrel
