/*
 * Reads the console runner's arguments and works out which project they mean. ParseRunnerOptions
 * returns either the options or an error text, which Main prints with the usage before it exits
 * with 2. LocateProject then splits the project argument into folder and name, and before loading
 * Main asks MissingProjectReason whether that project is there.
 */
#include "runner/RunnerOptions.h"

#include "common/ItemFile.h"
#include "common/NumberText.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "project/ProjectFile.h"

namespace vantrel {

std::variant<RunnerOptions, std::string> ParseRunnerOptions(const std::vector<std::string>& args) {
  RunnerOptions options;
  // A first pass, so that these three are answered even when other arguments are wrong. The first
  // one found wins, and it counts even where a value is expected: "--dir --help" prints the help.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--version") {
      options.version = true;
      return options;
    }
    if (arg == "--formats") {
      options.formats = true;
      return options;
    }
  }
  bool project_seen = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is no option, and after "--" nothing is, so a title may begin with a dash.
    if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_ended = true;

      } else if (arg == "--dir") {
        // The extra step of i consumes the value, so the loop does not read it as an option or a
        // title.
        if (++i == args.size()) return std::string("--dir needs a folder");
        options.dir = args[i];
      } else if (arg == "--list") {
        options.list = true;
      } else if (arg == "--all") {
        options.all = true;
      } else if (arg == "--unfiltered") {
        options.unfiltered = true;
      } else if (arg == "--show-cmdline") {
        options.show_cmdline = true;
      } else if (arg == "--dont-run") {
        options.dont_run = true;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "--history") {
        options.history = true;
      } else if (arg == "--no-history") {
        options.no_history = true;
      } else if (arg == "--limit") {
        if (++i == args.size()) return std::string("--limit needs a number");
        const std::optional<std::int32_t> limit = ParseNumber(args[i]);
        // The digit test also refuses a sign, as in "+5". Zero is refused because a limit of 0
        // means that none was given.
        if (!limit || *limit <= 0 || args[i].find_first_not_of("0123456789") != std::string::npos) {
          return "--limit takes a number of runs, not " + args[i];
        }
        options.limit = static_cast<std::size_t>(*limit);
      } else if (arg == "--errors") {
        options.errors = true;
      } else if (arg == "--color" || arg == "--color=always") {
        options.colour = ColourMode::kAlways;
      } else if (arg == "--color=auto") {
        options.colour = ColourMode::kAuto;
      } else if (arg == "--color=never") {
        options.colour = ColourMode::kNever;
      } else if (arg.starts_with("--color=")) {
        return "--color takes auto, always or never, not " + arg.substr(8);
      } else {
        return "unknown option " + arg;
      }
      continue;
    }
    // A flag rather than a test for an empty project: after an empty first argument, the next one
    // is still a title.
    if (!project_seen) {
      options.project = arg;
      project_seen = true;
    } else {
      options.titles.push_back(arg);
    }
  }
  // Returns before the PROJECT check below, since a history listing may go without a project.
  if (options.history) {
    if (options.list || options.all) return std::string("--history takes no --list and no --all");
    if (options.titles.size() > 1) return std::string("--history takes one TITLE at most");
    return options;
  }
  if (options.limit != 0) return std::string("--limit goes with --history");
  if (!project_seen || options.project.empty()) return std::string("no PROJECT given");
  if (options.list && (options.all || !options.titles.empty())) {
    return std::string("--list takes no TITLE and no --all");
  }
  if (options.all && !options.titles.empty()) return std::string("--all takes no TITLE");
  return options;
}

ProjectLocation LocateProject(const std::string& project, const std::string& dir) {
  const std::size_t slash = platform::LastPathSeparator(project);
  ProjectLocation location;
  std::string file;
  if (slash == std::string::npos) {
    location.project_dir = platform::WithTrailingDelimiter(dir.empty() ? "." : dir);
    file = project;
  } else {
    // The separator stays on the folder, so a file name can be appended directly: "sub/Demo" gives
    // "sub/" and "Demo", and dir is not used.
    location.project_dir = project.substr(0, slash + 1);
    file = project.substr(slash + 1);
  }
  const std::string_view extension = kProjectExtension;
  // The size test comes first because the unsigned subtraction would wrap for a shorter name.
  if (file.size() >= extension.size() &&
      EqualsNoCase(std::string_view(file).substr(file.size() - extension.size()), extension)) {
    file.resize(file.size() - extension.size());
  }
  location.name = std::move(file);
  return location;
}

// An empty result means that the project was found.
std::string MissingProjectReason(const ProjectLocation& location) {
  if (!location.name.empty() &&
      FindItemFile(location.project_dir, location.name, kProjectExtension)) {
    return {};
  }
  std::string folder = location.project_dir;
  // "sub/" is shown as "sub", but a bare "/" is kept.
  if (folder.size() > 1 && platform::IsPathSeparator(folder.back())) folder.pop_back();
  return "No project '" + location.name + "' in " + folder;
}

}  // namespace vantrel
