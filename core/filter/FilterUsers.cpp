/*
 * Finds the commands whose stored "Filter" value leads to a given rule file, and can point them at
 * another name. The listing and the rename both walk the project files of the folder and pick
 * commands through one helper, so what a user is shown and what a rename changes are decided by
 * the same test. The rename picks again inside each file's update, so it does not depend on an
 * earlier listing.
 */
#include "filter/FilterUsers.h"

#include "common/AppError.h"
#include "common/HistoryCopy.h"
#include "common/Text.h"
#include "filter/FilterRules.h"
#include "project/IniFile.h"
#include "project/ListFiles.h"
#include "project/ProjectFile.h"
#include "project/ProjectFolder.h"
#include "project/SectionIndex.h"

namespace vantrel {
namespace {

// The blank test comes first because an empty value would become ".flt" and equal an empty
// `filter`. Trimming serves that test only; the names themselves are compared untrimmed, so
// "audit" equals "Audit.FLT" but not " audit".
bool SameFilter(std::string_view stored, std::string_view filter) {
  return !TrimBlanks(stored).empty() &&
         EqualsNoCase(FilterFileName(stored), FilterFileName(filter));
}

std::vector<std::string> ProjectNames(std::string_view project_dir) {
  std::vector<std::string> names;
  ListFiles(std::string(project_dir) + "*" + std::string(kProjectExtension), names);
  return names;
}

// The commands of `doc` whose filter is `filter`.
std::vector<CommandEntry> Users(const IniDocument& doc, std::string_view filter) {
  const SectionIndex values(doc);
  std::vector<CommandEntry> users;
  for (const CommandEntry& entry : ReadOrderedCommands(doc)) {
    if (SameFilter(values.Read(CommandSection(entry.number), "Filter").value_or(""), filter)) {
      users.push_back(entry);
    }
  }
  return users;
}

}  // namespace

std::vector<FilterUser> CommandsUsingFilter(std::string_view project_dir, std::string_view filter) {
  std::vector<FilterUser> found;
  for (const std::string& name : ProjectNames(project_dir)) {
    const IniDocument doc = IniFile(ProjectFilePath(project_dir, name)).Load();
    for (const CommandEntry& entry : Users(doc, filter)) found.push_back({name, entry.title});
  }
  return found;
}

std::string FilterUsersText(const std::vector<FilterUser>& users, std::size_t shown) {
  std::string text;
  // With 12 users and `shown` 10 this writes ten lines and the text ends with "and 2 more"; with
  // exactly 10 there is no such last line.
  for (std::size_t i = 0; i < users.size() && i < shown; ++i) {
    text += "\"" + users[i].title + "\" (in " + users[i].project + ")\n";
  }
  if (users.size() > shown) text += "and " + std::to_string(users.size() - shown) + " more\n";
  return text;
}

std::size_t RenameFilterInProjects(std::string_view project_dir, std::string_view from,
                                   std::string_view to) {
  std::size_t changed = 0;
  for (const std::string& name : ProjectNames(project_dir)) {
    const std::string path = ProjectFilePath(project_dir, name);
    std::size_t in_file = 0;
    IniFile(path).Update(
        [&](IniDocument& doc) {
          // May run twice (see IniFile::Update): the count is of the document last given.
          const std::vector<CommandEntry> users = Users(doc, from);
          in_file = users.size();
          for (const CommandEntry& entry : users) {
            doc.Write(CommandSection(entry.number), "Filter", QuoteForStorage(to));
          }
        },
        [&] {
          // The copy is named relative to the folder, which relies on `path` beginning with
          // `project_dir` exactly as given. Throwing here also ends the loop over the projects, so
          // later files stay untouched.
          if (!CopyIntoHistory(project_dir, path.substr(project_dir.size()))) {
            throw AppError::NoBackup(path);
          }
        });
    changed += in_file;
  }
  return changed;
}

}  // namespace vantrel
