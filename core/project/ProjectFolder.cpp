#include "project/ProjectFolder.h"

#include "common/AppError.h"
#include "common/Text.h"
#include "platform/FileSystem.h"

namespace vantrel {

std::string ProjectFilePath(std::string_view project_dir, std::string_view name) {
  return std::string(project_dir) + std::string(name) + ".ini";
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
  if (!platform::DirectoryExists(folder) && platform::CreateDirectories(folder)) {
    const std::string source = platform::WithTrailingDelimiter(std::string(exe_dir));
    for (std::string_view seed : {kSeedProject, kSeedFilter}) {
      platform::CopyFileNoOverwrite(source + std::string(seed), folder + std::string(seed));
    }
  }
  return {folder, FirstPage::kOptions};
}

std::optional<std::size_t> ReselectIndex(const std::vector<std::string>& names,
                                         std::string_view remembered) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], remembered)) return i;
  }
  if (names.empty()) return std::nullopt;
  return 0;
}

bool IsSafeProjectName(std::string_view name) { return platform::IsPlainFileName(name); }

bool NewProjectNameAcceptable(std::string_view project_dir, std::string_view typed_text) {
  std::string_view name = TrimBlanks(typed_text);
  return !name.empty() && IsSafeProjectName(name) &&
         !platform::FileExists(ProjectFilePath(project_dir, name));
}

void CreateProjectFile(std::string_view project_dir, std::string_view name) {
  const std::string path = ProjectFilePath(project_dir, name);
  if (!IsSafeProjectName(name)) throw AppError::CannotCreate(path, "Invalid file name");
  if (std::optional<std::string> reason = platform::CreateEmptyFile(path)) {
    throw AppError::CannotCreate(path, *reason);
  }
}

std::string ProposeDuplicateName(std::string_view project_dir, std::string_view source) {
  std::string candidate(source);
  while (platform::FileExists(ProjectFilePath(project_dir, candidate))) {
    candidate = "Copy of " + candidate;
  }
  return candidate;
}

bool CopyProjectFile(std::string_view project_dir, std::string_view source,
                     std::string_view target) {
  if (!IsSafeProjectName(source) || !IsSafeProjectName(target)) return false;
  return platform::CopyFileNoOverwrite(ProjectFilePath(project_dir, source),
                                       ProjectFilePath(project_dir, target));
}

bool DeleteProjectFile(std::string_view project_dir, std::string_view name) {
  const std::string path = ProjectFilePath(project_dir, name);
  if (IsSafeProjectName(name) && !platform::IsReadOnlyFile(path)) {
    platform::DeleteFileQuietly(path);
  }
  return !platform::FileExists(path);
}

}  // namespace vantrel
