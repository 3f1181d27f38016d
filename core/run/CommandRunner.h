// Running commands (core/run/): preparing a command line (environment references, the interpreter,
// the pieces), the Run and Run All sequence, the worker thread TBuildThread with its stages, and
// the hand-over of its output to the thread that owns the log (RunHost).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/OutputLog.h"
#include "output/RunProblems.h"
#include "project/ProjectFile.h"
#include "run/HandOver.h"
#include "run/RunHost.h"

namespace vantrel {

class RunHistory;
class TBuildThread;

// The three options of the Options page that shape a run.
struct RunOptions {
  bool clear_log_on_running = true;  // "Clear log on Running Command"
  bool show_command_line = false;    // "Show Command Line When Running"
  bool dont_run = false;             // "Don't run command"
};

// The project as the run history names it: its file's absolute path.
std::string HistoryProjectKey(const ProjectFile& project);

// The log line that ends a run the user stopped.
inline constexpr const char* kStoppedLine = "Stopped";

// Runs the selected command (Run) or every command in list order (Run All): reads each
// command's values from the project file, expands %NAME% references, splits the command line at
// ";" and runs the pieces one after another, each in its own worker, while the host stays
// responsive. A piece that fails (a non-zero return code, a child that could not be started, or
// one that a signal suspended) ends the command and a Run All sequence, unless the command
// ignores return codes.
//
// The host hears of the run's progress: CommandStarted right after each "Running Command: "
// line, and RunFinished once when a run that started a command ends.
//
// One run at a time: a request that comes while a run is going on (a key pressed during the
// run's waits) is ignored.
//
// Stop ends a run early, from anywhere the main thread is during it: the command's whole process
// tree is ended (TBuildThread::Stop), no further piece or command starts, and the run ends with
// the red line "Stopped" (no "Error Code") and RunOutcome::kStopped. A Stop between pieces,
// between commands, or while no child runs at all ("Don't run command") ends the run at its next
// step; a stopped run ends with "Stopped" even when it was its last step.
class CommandRunner {
 public:
  CommandRunner(const ProjectFile& project, OutputLog& log, RunHost& host, HandOver& hand_over);
  ~CommandRunner();

  // Run: clears the log when the options say so, then runs the selected command, if any
  // (command 1 of 1); or, given its `number`, that command, when the project still has it.
  void RunButtonClick(const RunOptions& options, std::optional<std::int32_t> number = {});
  // Run All: clears the log once when the options say so, then runs every command in order and
  // stops at the first that fails or at a Stop. Returns false when one failed or it was stopped.
  bool RunAllButtonClick(const RunOptions& options);
  // Runs one command as a run of its own (command 1 of 1). True when every piece succeeded (or
  // its failure was to be ignored, or nothing was run); false when a piece failed or the run was
  // stopped. A request during a run returns true and does nothing.
  bool RunCommand(std::int32_t number, const RunOptions& options);

  // Every command that runs is recorded in `history` with what `problems` (the log's observer)
  // tallied of it, and its located lines are new against its last run there. Either may be null:
  // then nothing is recorded, and without a history nothing is new.
  void SetHistory(RunHistory* history, RunProblems* problems) {
    history_ = history;
    problems_ = problems;
  }

  // True while a run is going on.
  bool Busy() const { return busy_; }
  // Ends the run that is going on (see the class comment); does nothing when none is. Main
  // thread only; safe from inside any host call during a run (a Wait, a hand-over, RebuildView).
  void Stop();
  // True when Stop ended the current or the last run; a new run starts unstopped.
  bool Stopped() const { return stopped_; }

 private:
  // A run starts unstopped.
  void BeginRun();
  // The end of a run whose last command ended with `result` (none when no command started):
  // "Stopped" if it was stopped, then RunFinished. True when it succeeded.
  bool EndRun(std::optional<RunResult> result);
  // Runs one command, as command `position` of `count`.
  RunResult RunOne(std::int32_t number, std::size_t position, std::size_t count,
                   const RunOptions& options);
  // Runs the pieces of the command line one after another; the result of the first that fails.
  RunResult RunPieces(std::string command, const CommandValues& values,
                      const std::string& start_dir, const std::vector<std::string>& environment);
  // The command's own variables as "NAME=value", values expanded; bad entries are logged.
  std::vector<std::string> CommandEnvironment(const std::string& stored);
  // The command starts: what its last run reported becomes the problems' baseline.
  void BeginProblems(const std::string& title);
  // The command ended with `result` after `started`: it goes into the history.
  void RecordRun(const std::string& title, const RunResult& result,
                 std::chrono::system_clock::time_point started_at,
                 std::chrono::steady_clock::duration took);
  // A warning of the history (set aside, off) goes into the log, once each.
  void LogHistoryWarning();
  // Ends a stopped run's log with "Stopped", once.
  void LogStopped();

  const ProjectFile& project_;
  OutputLog& log_;
  RunHost& host_;
  HandOver& hand_over_;
  bool busy_ = false;
  bool stopped_ = false;
  bool stop_logged_ = false;
  TBuildThread* current_ = nullptr;  // the worker being waited for, if any
  RunHistory* history_ = nullptr;
  RunProblems* problems_ = nullptr;
};

}  // namespace vantrel
