// vantrel-run: loads a project exactly as the window does and lists or runs its commands in the
// console, printing the log as it grows.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/AppError.h"
#include "common/ItemFile.h"
#include "common/Text.h"
#include "history/RunHistory.h"
#include "locate/LocationFormats.h"
#include "platform/FileSystem.h"
#include "project/ProjectFile.h"
#include "run/CommandRunner.h"
#include "runner/ConsoleHost.h"
#include "runner/HistoryListing.h"
#include "runner/RunnerOptions.h"

namespace vantrel {
namespace {

// The signal that asked the run to stop (SIGINT, SIGTERM); 0 while none did. Only a lock-free
// atomic may be touched by a signal handler.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
  int none = 0;
  g_stop_signal.compare_exchange_strong(none, signal);
}

// SIGINT and SIGTERM stop the run instead of ending the runner at once, so the command's tree is
// ended and the log says so. SA_RESTART: a write to a full pipe goes on after the handler ran.
void CatchStopSignals() {
#ifdef _WIN32
  // The C runtime turns a console's Ctrl+C and Ctrl+Break into SIGINT.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGBREAK, OnStopSignal);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader that goes away (| head) makes the next write fail with EPIPE, which stops the run
  // as Stop does, instead of killing the runner and leaving the command's tree running. Commands
  // start with every signal at its default, this one too.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

// The exit code of a run whose output could not be written: 141 (128 + SIGPIPE, what a shell
// shows for a program that a closed pipe ended) when the reader went away, quietly as such a
// program would; else 1, after saying why on standard error.
int OutputFailed(int error) {
#ifdef EPIPE
  if (error == EPIPE) return 141;
#endif
  std::cerr << "vantrel-run: cannot write the output: " << std::strerror(error) << "\n";
  return 1;
}

// The list positions of the commands named by `titles`: an exact title first, else one that
// differs only in letter case. nullopt (after a message) when a title names no command.
std::optional<std::vector<std::size_t>> FindCommands(const ProjectFile& project,
                                                     const std::vector<std::string>& titles) {
  std::vector<std::size_t> found;
  for (const std::string& title : titles) {
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < project.Commands.size() && !match; ++i) {
      if (project.Commands[i].title == title) match = i;
    }
    for (std::size_t i = 0; i < project.Commands.size() && !match; ++i) {
      if (EqualsNoCase(project.Commands[i].title, title)) match = i;
    }
    if (!match) {
      std::cerr << "vantrel-run: no command titled \"" << title << "\" in " << project.FilePath()
                << "\n";
      return std::nullopt;
    }
    found.push_back(*match);
  }
  return found;
}

int Run(ProjectFile& project, const RunnerOptions& options) {
  std::vector<std::size_t> chosen;
  if (!options.all) {
    if (options.titles.empty()) {
      if (!project.Commands.empty()) chosen.push_back(0);
    } else if (auto found = FindCommands(project, options.titles)) {
      chosen = std::move(*found);
    } else {
      return 2;
    }
  }

  OutputLog log;
  log.SetRetainLines(false);
  LogPrinter printer(log, stdout, options.unfiltered, options.json, options.errors, options.colour);
  printer.SetSourcePaths(project.SourcePaths);
  log.SetListener(&printer);
  RunProblems problems(log);
  log.SetObserver(&problems);
  printer.SetProblems(&problems);
  std::optional<RunHistory> history;
  if (!options.no_history) history.emplace(RunHistory::DefaultPath());
  HandOver hand_over;
  CommandRunner* runner_to_stop = nullptr;
  printer.OnWriteError([&] {
    if (runner_to_stop) runner_to_stop->Stop();
  });
  ConsoleHost host(log, g_stop_signal, [&] {
    if (runner_to_stop) runner_to_stop->Stop();
  });
  CommandRunner runner(project, log, host, hand_over);
  runner.SetHistory(history ? &*history : nullptr, &problems);
  runner_to_stop = &runner;

  const RunOptions run_options{false, options.show_cmdline, options.dont_run};
  bool ok = true;
  if (options.all) {
    ok = runner.RunAllButtonClick(run_options);
  } else {
    for (std::size_t index : chosen) {
      project.Selected = index;
      if (!runner.RunCommand(project.Commands[index].number, run_options)) {
        ok = false;
        break;
      }
    }
  }
  if (printer.WriteError() != 0) return OutputFailed(printer.WriteError());
  return ok ? 0 : 1;
}

// --history: the recorded runs, newest first, of the project and command asked for.
int ListHistory(const RunnerOptions& options) {
  HistoryQuery query;
  query.limit = options.limit;
  if (!options.project.empty()) {
    // A project that exists is named by its file, as its runs were recorded; else by its name,
    // so that the runs of a project deleted or moved since are still listed.
    const ProjectLocation location = LocateProject(options.project, options.dir);
    const std::optional<std::string> file =
        location.name.empty()
            ? std::nullopt
            : FindItemFile(location.project_dir, location.name, kProjectExtension);
    query.project = file ? platform::AbsolutePath(location.project_dir + *file) : location.name;
  }
  if (!options.titles.empty()) query.title = options.titles.front();
  RunHistory history(RunHistory::DefaultPath());
  const std::vector<HistoryRun> runs = history.Runs(query);
  if (const std::string warning = history.TakeWarning(); !warning.empty()) {
    std::cerr << "vantrel-run: " << warning << "\n";
  }
  for (const HistoryRun& run : runs) {
    std::cout << (options.json ? HistoryJson(run) : HistoryLine(run)) << "\n";
  }
  return 0;
}

int Main(const std::vector<std::string>& args) {
  std::variant<RunnerOptions, std::string> parsed = ParseRunnerOptions(args);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "vantrel-run: " << *error << "\n" << kRunnerUsage << "\n";
    return 2;
  }
  const RunnerOptions& options = std::get<RunnerOptions>(parsed);
  if (options.help) {
    std::cout << kRunnerUsage << "\n\n" << kRunnerHelp;
    return 0;
  }
  if (options.version) {
    std::cout << "vantrel-run " << VANTREL_VERSION << "\n";
    return 0;
  }
  if (options.formats) {
    for (const FormatSample& format : KnownFormats()) {
      std::cout << format.name << "\t" << format.sample << "\n";
    }
    return 0;
  }
  if (options.history) return ListHistory(options);
  ProjectLocation location = LocateProject(options.project, options.dir);
  if (!platform::DirectoryExists(location.project_dir)) {
    std::cerr << "vantrel-run: no folder " << location.project_dir << "\n";
    return 2;
  }
  if (std::string reason = MissingProjectReason(location); !reason.empty()) {
    std::cerr << "vantrel-run: " << reason << "\n";
    return 2;
  }

  ProjectFile project;
  project.ProjectDir = location.project_dir;
  project.LoadProject(location.name, nullptr);
  if (options.list) {
    for (const CommandEntry& entry : project.Commands) std::cout << entry.title << "\n";
    return 0;
  }
  // The formats are compiled now, before the first command is announced, so that nothing slow
  // stands between "Running Command" and the command's start.
  CompiledBuiltInFormats();
  // A stop asked while the project loaded: no command is started after it (main gives the
  // signal's exit code).
  if (g_stop_signal.load() != 0) return 1;
  return Run(project, options);
}

}  // namespace
}  // namespace vantrel

int main(int argc, char** argv) {
  vantrel::CatchStopSignals();
  try {
    const int exit_code = vantrel::Main(std::vector<std::string>(argv + 1, argv + argc));
    // Stopped by a signal: the shell's convention, 128 + its number (130 SIGINT, 143 SIGTERM).
    if (const int signal = vantrel::g_stop_signal.load()) return 128 + signal;
    // What is still buffered (a listing, --help) must reach its file too.
    errno = 0;
    if (exit_code == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      return vantrel::OutputFailed(errno != 0 ? errno : EIO);
    }
    return exit_code;
  } catch (const vantrel::AppError& error) {
    std::cerr << "vantrel-run: " << error.what() << "\n";
    return 1;
  }
}
