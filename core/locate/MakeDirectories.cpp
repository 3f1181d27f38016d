#include "locate/MakeDirectories.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "locate/LocationParser.h"
#include "locate/LocationScan.h"
#include "locate/TFileError.h"

namespace vantrel {
namespace {

constexpr std::string_view kEntering = ": Entering directory ";
constexpr std::string_view kLeaving = ": Leaving directory ";
// How far into a line make's name ends: "make[12]", "/usr/bin/make", "mingw32-make".
constexpr std::size_t kNameLimit = 64;
constexpr std::size_t kMaxDepth = 64;

// The folder in quotes that is all of `rest`: '/src/lib' (make 4) or `/src/lib' (make 3).
bool QuotedFolder(std::string_view rest, std::string_view& folder) {
  if (rest.size() < 2 || (rest.front() != '\'' && rest.front() != '`') || rest.back() != '\'') {
    return false;
  }
  folder = rest.substr(1, rest.size() - 2);
  return !folder.empty();
}

// The recursion level a make's name says: "make" 0, "make[2]" 2; std::nullopt for a name that
// is not make's ("ninja" is level 0).
std::optional<int> MakeLevel(std::string_view name) {
  int level = 0;
  if (name.ends_with(']')) {
    const std::size_t open = name.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t at = open + 1;
    const std::optional<std::int32_t> number = location_scan::ReadDecimal(name, at);
    if (!number || at + 1 != name.size()) return std::nullopt;
    level = *number;
    name = name.substr(0, open);
  }
  if (!name.ends_with("make") && name != "ninja") return std::nullopt;
  return level;
}

// True when `line` is make's "<make>: <words>'<folder>'" ("make[2]: Entering directory
// '/src/lib'"), with `folder` set to the folder and `level` to make's level.
bool MakeLineFolder(std::string_view line, std::string_view words, std::string_view& folder,
                    int& level) {
  const std::size_t at = line.substr(0, kNameLimit + words.size()).find(words);
  if (at == std::string_view::npos) return false;
  const std::optional<int> found = MakeLevel(line.substr(0, at));
  if (!found || !QuotedFolder(line.substr(at + words.size()), folder)) return false;
  level = *found;
  return true;
}

bool IsAbsolute(std::string_view file) {
  if (file.starts_with('/') || file.starts_with('\\')) return true;
  // A drive letter: "C:\src" or "C:/src".
  return file.size() >= 3 && location_scan::IsLetter(file[0]) && file[1] == ':' &&
         (file[2] == '\\' || file[2] == '/');
}

}  // namespace

bool MakeDirectories::Notice(std::string_view line) {
  if (line.empty() ||
      (line.front() != 'm' && line.front() != 'g' && line.front() != '/' && line.front() != 'n')) {
    return false;
  }
  std::string_view folder;
  int level = 0;
  if (MakeLineFolder(line, kEntering, folder, level)) {
    // Deeper than any real recursion: output that enters without leaving keeps its memory.
    if (folders_.size() == kMaxDepth) folders_.erase(folders_.begin());
    folders_.push_back({std::string(folder), level});
  } else if (MakeLineFolder(line, kLeaving, folder, level)) {
    // The latest folder of that name and level: under make -j another sub-make's folders stay
    // entered.
    const auto left = std::find_if(folders_.rbegin(), folders_.rend(), [&](const Entered& e) {
      return e.folder == folder && e.level == level;
    });
    if (left != folders_.rend()) folders_.erase(std::prev(left.base()));
  } else {
    return false;
  }
  given_.clear();
  std::size_t count = 0;
  for (auto entered = folders_.rbegin(); entered != folders_.rend() && count < kMaxGiven;
       ++entered, ++count) {
    given_.append(entered->folder).push_back(kFolderEnd);
  }
  return true;
}

void MakeDirectories::Resolve(LineLocation& place, std::string_view line) const {
  if (given_.empty() || place.source_paths_only || place.source_file.empty() ||
      IsAbsolute(place.source_file)) {
    return;
  }
  // make's own line ("make[1]: *** [Makefile:2: all] Error 1") names a file of a folder that its
  // level entered (under make -j, several), the latest first; at level 0 without one, of the
  // folder it started in.
  const std::size_t colon = line.substr(0, kNameLimit).find(':');
  if (colon != std::string_view::npos) {
    if (const std::optional<int> level = MakeLevel(line.substr(0, colon))) {
      std::size_t count = 0;
      for (auto entered = folders_.rbegin(); entered != folders_.rend() && count < kMaxGiven;
           ++entered) {
        if (entered->level != *level) continue;
        place.folders.append(entered->folder).push_back(kFolderEnd);
        ++count;
      }
      return;
    }
  }
  place.folders = given_;
}

}  // namespace vantrel
