#include "locate/MakeDirectories.h"

#include <algorithm>
#include <iterator>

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

// True when `line` is make's "<make>: <words>'<folder>'" ("make[2]: Entering directory
// '/src/lib'"), with `folder` set to the folder.
bool MakeLineFolder(std::string_view line, std::string_view words, std::string_view& folder) {
  const std::size_t at = line.substr(0, kNameLimit + words.size()).find(words);
  if (at == std::string_view::npos) return false;
  std::string_view name = line.substr(0, at);
  if (name.ends_with(']')) name = name.substr(0, name.rfind('['));
  return (name.ends_with("make") || name == "ninja") &&
         QuotedFolder(line.substr(at + words.size()), folder);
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
  if (MakeLineFolder(line, kEntering, folder)) {
    // Deeper than any real recursion: output that enters without leaving keeps its memory.
    if (folders_.size() == kMaxDepth) folders_.erase(folders_.begin());
    folders_.emplace_back(folder);
  } else if (MakeLineFolder(line, kLeaving, folder)) {
    // The innermost folder of that name: under make -j another sub-make's folders stay entered.
    const auto left = std::find(folders_.rbegin(), folders_.rend(), folder);
    if (left != folders_.rend()) folders_.erase(std::prev(left.base()));
  } else {
    return false;
  }
  given_.clear();
  std::size_t count = 0;
  for (auto entered = folders_.rbegin(); entered != folders_.rend() && count < kMaxGiven;
       ++entered, ++count) {
    given_.append(*entered).push_back(kFolderEnd);
  }
  return true;
}

void MakeDirectories::Resolve(LineLocation& place) const {
  if (given_.empty() || place.source_paths_only || place.source_file.empty() ||
      IsAbsolute(place.source_file)) {
    return;
  }
  place.folders = given_;
}

}  // namespace vantrel
