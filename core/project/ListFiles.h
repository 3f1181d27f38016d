#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// True when `name` matches `pattern` the way the platform's file search matches names: "*" is
// any run of characters, "?" exactly one, letter case (ASCII) not significant.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Appends to `target` the names, without their last extension, of the files that match `mask`:
// a folder path ending with the path delimiter followed by a pattern (ProjectDir + "*.ini").
// Files of every kind are listed, hidden ones included; folders are skipped. Names come sorted
// without regard to letter case (NameLessNoCase), as the Windows file search returns them, so
// "the first project" is the same on every system. A missing folder appends nothing. `target` is
// never emptied: callers empty it first.
void ListFiles(std::string_view mask, std::vector<std::string>& target);

}  // namespace vantrel
