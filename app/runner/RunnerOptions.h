#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vantrel {

// What the console runner was asked to do.
struct RunnerOptions {
  std::string dir = ".";  // folder holding the project when PROJECT is a bare name
  bool list = false;      // print the command titles instead of running
  bool all = false;       // Run All
  bool unfiltered = false;
  bool show_cmdline = false;
  bool dont_run = false;
  bool json = false;
  std::string project;
  std::vector<std::string> titles;
};

inline constexpr const char* kRunnerUsage =
    "usage: vantrel-run [--dir DIR] [--list | --all] [--unfiltered] [--show-cmdline] "
    "[--dont-run] [--json] PROJECT [TITLE...]";

// The options, or the one-line reason why the arguments are not usable.
std::variant<RunnerOptions, std::string> ParseRunnerOptions(const std::vector<std::string>& args);

// Where a project lives: PROJECT is a path to a ".ini" file (it names a file or holds a "/"), or
// a project name in `dir`.
struct ProjectLocation {
  std::string project_dir;  // ends with the path delimiter
  std::string name;
};
ProjectLocation LocateProject(const std::string& project, const std::string& dir);

}  // namespace vantrel
