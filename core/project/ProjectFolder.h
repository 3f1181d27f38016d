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

// Where an installed copy keeps its seed files, relative to the executable's folder: the
// executable lives in <prefix>/bin, the seed files in <prefix>/share/vantrel.
inline constexpr std::string_view kInstalledSeedFolder = "../share/vantrel/";

// The folder to copy seed file `seed` from, ending with the path delimiter. The look-up order:
//  1. `exe_dir` itself, where a build folder and a portable copy keep the seed files beside the
//     executables;
//  2. `exe_dir` + "../share/vantrel/", where an installed copy keeps them.
// The first folder that holds the file wins; when neither does, `exe_dir` (a copy from there
// fails quietly, as a missing seed file always has).
std::string SeedFolder(std::string_view exe_dir, std::string_view seed);

// Settles the project folder at start-up from the stored folder text. A stored text is used as
// it is (with a delimiter added) and "View Output" comes first. An empty one (a first start)
// gives base + "Vantrel/", where base is the user's documents folder or, when there is none,
// the executable's folder; that folder is created and seeded with the seed files copied from
// the folders SeedFolder finds for `exe_dir` (never overwriting) unless it exists already;
// "Options" comes first.
SettledProjectDir SettleProjectDir(std::string_view stored_text,
                                   const std::optional<std::string>& documents_dir,
                                   std::string_view exe_dir);

// The entry to select after a scan: the one equal to `remembered`, else the first equal to it
// without regard to letter case (NameCase: "übung" finds "Übung"), else the first, else none.
std::optional<std::size_t> ReselectIndex(const std::vector<std::string>& names,
                                         std::string_view remembered);

// Whether `name` may be given to a new project file (IsSafeNewItemName): no path separator of
// any system ("/" or "\"), no NUL, not "." or "..", so that no file outside the project folder
// can be made through it and the folder can be shared with Windows; on Windows also no drive
// colon and no device name ("CON", "nul.x").
bool IsSafeProjectName(std::string_view name);

// Whether an existing project's `name` (as listed) can be read, copied or deleted: a plain
// entry name of this system (platform::IsPlainFileName). "a\b" is one on Linux.
bool IsListedProjectName(std::string_view name);

// The check of a new project's name (New, and the target of Duplicate) while it is typed: the
// text without blanks at both ends is not empty, is a safe name, and no file or folder of the
// project folder has the name + ".ini" without regard to letter case (as on Windows), so that
// no two projects differ only in letter case.
bool NewProjectNameAcceptable(std::string_view project_dir, std::string_view typed_text);

// Creates the empty file of a new project. Throws AppError "Cannot create file "<path>". <reason>"
// (also when a file of that name ignoring letter case exists).
void CreateProjectFile(std::string_view project_dir, std::string_view name);

// The name proposed for a copy of `source`: "Copy of " is put in front until no file has it
// (ignoring letter case).
std::string ProposeDuplicateName(std::string_view project_dir, std::string_view source);

// Copies the source project's file to the target name (a new name: NewProjectNameAcceptable),
// never overwriting. False when nothing was copied.
bool CopyProjectFile(std::string_view project_dir, std::string_view source,
                     std::string_view target);

// Deletes a project's file after copying it into the history folder, so that nothing is ever
// lost. A read-only file, or one whose copy could not be made, is not deleted. True when no file
// of the project is left.
bool DeleteProjectFile(std::string_view project_dir, std::string_view name);

// Renames a project's file to the name `target` (a new name: NewProjectNameAcceptable), its
// history copies with it (RenameWithHistory). A read-only file is not renamed. False when
// nothing was renamed.
bool RenameProjectFile(std::string_view project_dir, std::string_view name,
                       std::string_view target);

// A project named by its file, as on a program's command line: the file's folder (absolute,
// ending with the delimiter) and the project's name (the file's name without ".ini", in any
// letter case). When `file` (absolute, or relative to the current folder) names no existing
// project file, `error` says why and the rest is empty.
struct ProjectOfFile {
  std::string project_dir;
  std::string name;
  std::string error;
};
ProjectOfFile FindProjectOfFile(std::string_view file);

// The file of project `name`: project_dir + the file that holds it (ItemFileName with ".ini").
std::string ProjectFilePath(std::string_view project_dir, std::string_view name);

}  // namespace vantrel
