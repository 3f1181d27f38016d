// vantrel-run: loads a project exactly as the window does and lists or runs its commands in the
// console.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "project/ProjectFile.h"
#include "runner/RunnerOptions.h"

namespace vantrel {
namespace {

int Main(const std::vector<std::string>& args) {
  std::variant<RunnerOptions, std::string> parsed = ParseRunnerOptions(args);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "vantrel-run: " << *error << "\n" << kRunnerUsage << "\n";
    return 2;
  }
  const RunnerOptions& options = std::get<RunnerOptions>(parsed);
  ProjectLocation location = LocateProject(options.project, options.dir);
  if (!platform::DirectoryExists(location.project_dir)) {
    std::cerr << "vantrel-run: no folder " << location.project_dir << "\n";
    return 2;
  }

  ProjectFile project;
  project.ProjectDir = location.project_dir;
  project.LoadProject(location.name, nullptr);
  if (options.list) {
    for (const CommandEntry& entry : project.Commands) std::cout << entry.title << "\n";
    return 0;
  }
  std::cerr << "vantrel-run: running commands is not available yet; use --list\n";
  return 2;
}

}  // namespace
}  // namespace vantrel

int main(int argc, char** argv) {
  try {
    return vantrel::Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vantrel::AppError& error) {
    std::cerr << "vantrel-run: " << error.what() << "\n";
    return 1;
  }
}
