#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which commands of a project folder's projects name a filter, so that a filter is neither
// deleted without saying who uses it nor renamed without them following it.
namespace vantrel {

struct FilterUser {
  std::string project;  // the project's name, as listed
  std::string title;    // the command's title
};

// Every listed command of every project in `project_dir` (ending with the path delimiter) whose
// filter is `filter`: the same rule file (FilterFileName, letter case aside). Projects that cannot
// be read are skipped.
std::vector<FilterUser> CommandsUsingFilter(std::string_view project_dir, std::string_view filter);

// "Build" (in Demo), "Test" (in Demo) ...: the users, one a line, at most `shown` of them and a
// line saying how many more.
std::string FilterUsersText(const std::vector<FilterUser>& users, std::size_t shown = 10);

// Makes every command of `project_dir`'s projects that names filter `from` name `to`, each file
// rewritten once under its writers' lock after a history copy. Returns the number of commands
// changed. Throws AppError "Unable to write to <path>" at the first file that cannot be written
// (the files before it keep their change).
std::size_t RenameFilterInProjects(std::string_view project_dir, std::string_view from,
                                   std::string_view to);

}  // namespace vantrel
