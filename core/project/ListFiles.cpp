/*
 * Lists the files of one folder whose names fit a wildcard pattern: the mask is split at its last
 * path separator, and each file name is tested against the part after it.
 */
#include "project/ListFiles.h"

#include <algorithm>

#include "common/NameCase.h"
#include "common/Text.h"
#include "platform/FileSystem.h"

namespace vantrel {

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the position after the last "*" seen.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and tries again behind it: for "*.ini" and
      // "a.b.ini" the first dot fails at "b", and the star grows until it holds "a.b".
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void ListFiles(std::string_view mask, std::vector<std::string>& target) {
  std::size_t split = platform::LastPathSeparator(mask);
  std::string folder(split == std::string_view::npos ? "" : mask.substr(0, split + 1));
  std::string_view pattern = split == std::string_view::npos ? mask : mask.substr(split + 1);
  // Names already in the target keep their places; the sort below starts here.
  const std::size_t first_new = target.size();
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(folder)) {
    if (entry.is_directory || !MatchesWildcard(pattern, entry.name)) continue;
    std::size_t dot = entry.name.rfind('.');
    // "a.b.ini" is added as "a.b".
    target.push_back(dot == std::string::npos ? entry.name : entry.name.substr(0, dot));
  }
  std::sort(target.begin() + static_cast<std::ptrdiff_t>(first_new), target.end(),
            [](const std::string& a, const std::string& b) { return NameLessNoCase(a, b); });
}

}  // namespace vantrel
