/*
 * Maps project names to ".ini" files in one folder and makes, copies, renames and deletes those
 * files. The file for a new name is that name with the extension appended, while an existing
 * project's file is looked up through the ItemFile helpers, whatever its letter case on disk.
 * Deletion is preceded by a history copy, and renaming takes the history along. A `project_dir` is
 * joined to file names as it stands, so it must already end with the delimiter. No state is kept:
 * the disk is looked at again on each call.
 */
#include "project/ProjectFolder.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/AppError.h"
#include "common/HistoryCopy.h"
#include "common/ItemFile.h"
#include "common/NameCase.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "project/ProjectFile.h"

namespace vantrel {

std::string ProjectFilePath(std::string_view project_dir, std::string_view name) {
  return ItemFilePath(project_dir, name, kProjectExtension);
}

namespace {

std::string NewFileName(std::string_view name) {
  return std::string(name) + std::string(kProjectExtension);
}

}  // namespace

std::string SeedFolder(std::string_view exe_dir, std::string_view seed) {
  const std::string beside = platform::WithTrailingDelimiter(std::string(exe_dir));
  // Asked once per seed file, so two seeds may come from different folders. With `exe_dir`
  // "/opt/v/bin" the candidates are "/opt/v/bin/" and "/opt/v/bin/../share/vantrel/".
  for (const std::string& folder : {beside, beside + std::string(kInstalledSeedFolder)}) {
    if (platform::FileExists(folder + std::string(seed))) return folder;
  }
  return beside;
}

SettledProjectDir SettleProjectDir(std::string_view stored_text,
                                   const std::optional<std::string>& documents_dir,
                                   std::string_view exe_dir) {
  if (!stored_text.empty()) {
    return {platform::WithTrailingDelimiter(std::string(stored_text)), FirstPage::kViewOutput};
  }
  std::string base =
      documents_dir && !documents_dir->empty() ? *documents_dir : std::string(exe_dir);
  std::string folder = platform::WithTrailingDelimiter(platform::WithTrailingDelimiter(base) +
                                                       std::string(kDefaultFolderName));
  // Seeding depends on the folder having just been made, so a seed file the user deleted later
  // does not come back. Copy failures are ignored: the project folder is usable without seeds.
  if (!platform::DirectoryExists(folder) && platform::CreateDirectories(folder)) {
    for (std::string_view seed : {kSeedProject, kSeedFilter}) {
      platform::CopyFileNoOverwrite(SeedFolder(exe_dir, seed) + std::string(seed),
                                    folder + std::string(seed));
    }
  }
  return {folder, FirstPage::kOptions};
}

std::optional<std::size_t> ReselectIndex(const std::vector<std::string>& names,
                                         std::string_view remembered) {
  // Two passes, so that an exact match further down beats an earlier one differing in letter case:
  // for "build", "Build" and remembered "Build" the result is 1, not 0.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == remembered) return i;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsNameNoCase(names[i], remembered)) return i;
  }
  if (names.empty()) return std::nullopt;
  return 0;
}

bool IsSafeProjectName(std::string_view name) { return IsSafeNewItemName(name); }

bool IsListedProjectName(std::string_view name) { return platform::IsPlainFileName(name); }

bool NewProjectNameAcceptable(std::string_view project_dir, std::string_view typed_text) {
  std::string_view name = TrimBlanks(typed_text);
  // The folder is searched only for a name that is neither empty nor unsafe. Typed " demo " is
  // checked as "demo.ini", which an existing "Demo.INI" already takes.
  return !name.empty() && IsSafeProjectName(name) &&
         !FolderHoldsNameNoCase(project_dir, NewFileName(name));
}

void CreateProjectFile(std::string_view project_dir, std::string_view name) {
  const std::string path = std::string(project_dir) + NewFileName(name);
  if (!IsSafeProjectName(name)) throw AppError::CannotCreate(path, "Invalid file name");
  if (FolderHoldsNameNoCase(project_dir, NewFileName(name))) {
    throw AppError::CannotCreate(path, std::make_error_code(std::errc::file_exists).message());
  }
  if (std::optional<std::string> reason = platform::CreateEmptyFile(path)) {
    throw AppError::CannotCreate(path, *reason);
  }
}

std::string ProposeDuplicateName(std::string_view project_dir, std::string_view source) {
  std::string candidate(source);
  // With "a.ini" and "Copy of a.ini" present, "a" becomes "Copy of Copy of a". A source whose file
  // is gone is proposed unchanged.
  while (FolderHoldsNameNoCase(project_dir, NewFileName(candidate))) {
    candidate = "Copy of " + candidate;
  }
  return candidate;
}

bool CopyProjectFile(std::string_view project_dir, std::string_view source,
                     std::string_view target) {
  // The source only has to be a plain entry name, since it exists already; the target must pass
  // the stricter rule for new names.
  if (!IsListedProjectName(source) || !NewProjectNameAcceptable(project_dir, target)) return false;
  return platform::CopyFileNoOverwrite(ProjectFilePath(project_dir, source),
                                       std::string(project_dir) + NewFileName(target));
}

bool DeleteProjectFile(std::string_view project_dir, std::string_view name) {
  if (!IsListedProjectName(name)) return false;
  const std::string file = ItemFileName(project_dir, name, kProjectExtension);
  const std::string path = std::string(project_dir) + file;
  if (!platform::FileExists(path)) return true;
  // Read-only is tested first, so a refused deletion leaves no needless history copy.
  if (platform::IsReadOnlyFile(path) || !CopyIntoHistory(project_dir, file)) return false;
  platform::DeleteFileQuietly(path);
  // The quiet deletion gives no result here, so success is judged by looking for the file again.
  return !platform::FileExists(path);
}

bool RenameProjectFile(std::string_view project_dir, std::string_view name,
                       std::string_view target) {
  if (!IsListedProjectName(name) || !NewProjectNameAcceptable(project_dir, target)) return false;
  const std::string file = ItemFileName(project_dir, name, kProjectExtension);
  if (platform::IsReadOnlyFile(std::string(project_dir) + file)) return false;
  return RenameWithHistory(project_dir, file, NewFileName(TrimBlanks(target)));
}

namespace {

ProjectOfFile Refused(std::string reason) { return ProjectOfFile{{}, {}, std::move(reason)}; }

}  // namespace

ProjectOfFile FindProjectOfFile(std::string_view file) {
  std::error_code error;
  const std::string path =
      std::filesystem::absolute(std::filesystem::path(file), error).lexically_normal().string();
  // When making the path absolute fails, `path` is unusable, so the message quotes the argument as
  // given.
  if (error || (!platform::FileExists(path) && !platform::DirectoryExists(path))) {
    return Refused("Can't find project file \"" + (error ? std::string(file) : path) + "\".");
  }
  const std::size_t slash = platform::LastPathSeparator(path);
  std::string name = path.substr(slash + 1);
  const std::string_view extension = kProjectExtension;
  // A folder named "x.ini" is refused, and so is a file named just ".ini", which would leave an
  // empty project name.
  if (platform::DirectoryExists(path) || name.size() <= extension.size() ||
      !EqualsNoCase(std::string_view(name).substr(name.size() - extension.size()), extension)) {
    return Refused("\"" + path + "\" is no project file: a project is a file ending in \".ini\".");
  }
  // "/work/p/../Demo.INI" ends up as folder "/work/" and name "Demo".
  name.resize(name.size() - extension.size());
  return ProjectOfFile{path.substr(0, slash + 1), std::move(name), {}};
}

}  // namespace vantrel
