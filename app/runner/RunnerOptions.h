// The console runner vantrel-run (app/runner/): its options, the host that prints the log as it
// grows, and the colour writer for a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace vantrel {

// When the runner prints the colours a command's output carried: on a terminal only, always or
// never. Without colour a line is its plain text.
enum class ColourMode { kAuto, kAlways, kNever };

// Whether lines are printed with their colours: `to_terminal` tells whether standard output is a
// terminal.
constexpr bool PrintsColour(ColourMode mode, bool to_terminal) {
  return mode == ColourMode::kAlways || (mode == ColourMode::kAuto && to_terminal);
}

// What the console runner was asked to do.
struct RunnerOptions {
  std::string dir = ".";  // folder holding the project when PROJECT is a bare name
  bool list = false;      // print the command titles instead of running
  bool all = false;       // Run All
  bool unfiltered = false;
  bool show_cmdline = false;
  bool dont_run = false;
  bool json = false;
  bool errors = false;  // print only the lines that name a file, in the GNU format
  ColourMode colour = ColourMode::kAuto;
  bool help = false;        // print kRunnerHelp and nothing else
  bool version = false;     // print the program's name and version and nothing else
  bool formats = false;     // print the formats of output whose places are found
  bool history = false;     // list the run history (of PROJECT, of TITLE) instead of running
  std::size_t limit = 0;    // --history lists at most this many runs; 0: all
  bool no_history = false;  // run without recording in the run history
  std::string project;
  std::vector<std::string> titles;
};

inline constexpr const char* kRunnerUsage =
    "usage: vantrel-run [--dir DIR] [--list | --all] [--unfiltered] [--show-cmdline] "
    "[--dont-run] [--json] [--errors] [--color[=WHEN]] [--no-history] PROJECT [TITLE...]\n"
    "       vantrel-run --history [--limit N] [--json] [PROJECT [TITLE]]\n"
    "       vantrel-run --help | --version | --formats";

// What --help prints after kRunnerUsage.
inline constexpr const char* kRunnerHelp =
    "Loads PROJECT (a project name in DIR, or a path to a .ini file) as the window does and runs\n"
    "its commands with the same engine, printing the log as it grows.\n"
    "\n"
    "  --dir DIR       folder holding the project when PROJECT is a bare name (default: .)\n"
    "  --list          print the command titles, one per line\n"
    "  --all           Run All: every command in order, up to the first that fails\n"
    "  TITLE...        run these commands in this order (default: the first command)\n"
    "  --unfiltered    also print the lines a filter's \"delete\" rule hides\n"
    "  --show-cmdline  print each command line and start directory before it runs\n"
    "  --dont-run      print the commands' titles without running them\n"
    "  --json          one JSON object per line: {\"text\", \"file\", \"line\", \"column\",\n"
    "                  \"severity\", \"hidden\", \"new\", \"path\"}; \"path\" where the file is\n"
    "                  found; \"new\" true when the command's last run did not report it\n"
    "  --errors        only the lines that name a file, as file:line:col: severity: message\n"
    "                  (the GNU format; \":col\" left out when no column is known), the file\n"
    "                  as the path where it is found, normalised; with --json, the JSON\n"
    "                  objects of those lines\n"
    "  --color[=WHEN]  print the colours of the commands' output: auto (the default: when\n"
    "                  standard output is a terminal), always (also --color alone) or never;\n"
    "                  without colour, and always with --json or --errors, lines are plain\n"
    "                  text, their escape sequences taken out\n"
    "  --no-history    run without recording the runs in the run history\n"
    "  --history       list the recorded runs, newest first, one a line: start, project,\n"
    "                  title, result, duration, errors, warnings (tab-separated); of\n"
    "                  PROJECT (its name or file) and its command TITLE when given; with\n"
    "                  --json one object each\n"
    "  --limit N       with --history: the newest N runs only\n"
    "  -h, --help      print this text\n"
    "  --version       print the program's version\n"
    "  --formats       list the formats of output whose places are found, a line of each\n"
    "\n"
    "Lines are printed as the filtered log view shows them. A line that an \"append\" rule may\n"
    "still join a later line onto is printed only when the next line shows that nothing joins\n"
    "onto it: the console cannot amend a line it has printed.\n"
    "\n"
    "Ctrl+C (SIGINT) or SIGTERM stops the run: the running command's whole process tree is\n"
    "ended (asked first, then killed after two seconds), no further command starts, \"Stopped\"\n"
    "is printed, and the runner exits with 130 for SIGINT or 143 for SIGTERM. When the output's\n"
    "reader goes away (| head) the run is stopped the same way and the runner exits with 141.\n"
    "Exit codes otherwise: 0 every command succeeded (or --list, --help, --version), 1 a\n"
    "command failed or a file or the output could not be written, 2 bad usage (also a\n"
    "missing folder, project or TITLE).\n"
    "\n"
    "Files: PROJECT's .ini file (a file of the older layout is upgraded in place, after a copy\n"
    "in the project folder's __History folder) and the filters its commands name, NAME.flt in\n"
    "the project folder. The run history: every command run (its result, duration and\n"
    "problems; the last 200 of each command) in history.sqlite in $XDG_DATA_HOME/vantrel/\n"
    "(default ~/.local/share/vantrel/; on Windows %LOCALAPPDATA%\\Vantrel\\), shared with the\n"
    "window. Environment: comspec names the command interpreter (default\n"
    "/bin/sh -c), PATH finds the programs, and %NAME% in a command line or start directory\n"
    "stands for NAME's value.\n";

// The options, or the one-line reason why the arguments are not usable. --help, --version or
// --formats anywhere before "--" gives options with `help`, `version` or `formats` set (the
// first of them that stands on the line), whatever else the arguments say.
std::variant<RunnerOptions, std::string> ParseRunnerOptions(const std::vector<std::string>& args);

// Where a project lives: PROJECT holding a "/" is a path to the project's file (its folder is
// the project folder); otherwise it is a file or project name in `dir`. A trailing ".ini" (any
// letter case) is dropped from the name. The file itself is found as the window finds it
// (ItemFileName: "build" finds "Build.ini", "Upper" finds "Upper.INI").
struct ProjectLocation {
  std::string project_dir;  // ends with the path delimiter
  std::string name;         // empty when PROJECT names a folder ("D/")
};
ProjectLocation LocateProject(const std::string& project, const std::string& dir);

// The reason why a located project cannot be run, or empty when its file exists: the runner
// never creates a project. "No project 'build' in D".
std::string MissingProjectReason(const ProjectLocation& location);

}  // namespace vantrel
