#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SeedFiles.h"

// The project folder and its catalogue of projects: which folder holds the projects, how it is
// made and seeded on a first start, and the file side of new, duplicate and delete.
namespace vantrel {

// The sub-folder of the base folder that becomes the default project folder.
inline constexpr std::string_view kDefaultFolderName = "Vantrel";

inline constexpr std::string_view kDeleteFailedCaption = "Warning";
inline constexpr std::string_view kDeleteFailedMessage =
    "Couldn't delete project. \nIs it Read Only?";

enum class FirstPage { kViewOutput, kOptions };

struct SettledProjectDir {
  std::string project_dir;  // ends with the path delimiter
  FirstPage first_page;
};

// Settles the project folder at start-up from the stored folder text. A stored text is used as
// it is (with a delimiter added) and "View Output" comes first. An empty one (a first start)
// gives base + "Vantrel/", where base is the user's documents folder or, when there is none,
// the executable's folder; that folder is created and seeded with the seed files copied from
// `exe_dir` (never overwriting) unless it exists already; "Options" comes first.
SettledProjectDir SettleProjectDir(std::string_view stored_text,
                                   const std::optional<std::string>& documents_dir,
                                   std::string_view exe_dir);

// The entry to select after a scan: the one equal to `remembered` without regard to letter case,
// else the first, else none.
std::optional<std::size_t> ReselectIndex(const std::vector<std::string>& names,
                                         std::string_view remembered);

// Whether `name` may name a project file in the folder: it must not contain a path separator
// ("/" or "\") or a NUL, and must not be "." or "..", so that no file outside the project
// folder can be created, copied or deleted through it.
bool IsSafeProjectName(std::string_view name);

// The check of a new project's name while it is typed: the text without blanks at both ends is
// not empty, is a safe name, and names no existing project file.
bool NewProjectNameAcceptable(std::string_view project_dir, std::string_view typed_text);

// Creates the empty file of a new project. Throws AppError "Cannot create file "<path>". <reason>".
void CreateProjectFile(std::string_view project_dir, std::string_view name);

// The name proposed for a copy of `source`: "Copy of " is put in front until no file has it.
std::string ProposeDuplicateName(std::string_view project_dir, std::string_view source);

// Copies the source project's file to the target name, never overwriting. Not reported when it
// fails; false then.
bool CopyProjectFile(std::string_view project_dir, std::string_view source,
                     std::string_view target);

// Deletes a project's file. A read-only file is not deleted. True when no file is left.
bool DeleteProjectFile(std::string_view project_dir, std::string_view name);

// The file of project `name`: project_dir + name + ".ini".
std::string ProjectFilePath(std::string_view project_dir, std::string_view name);

}  // namespace vantrel
