/*
 * Runs a project's commands one after another and reports them to the host, the log and the
 * history. Each entry point holds busy_, resets the stop flags, goes through RunOne for each
 * command and closes with EndRun. RunOne expands the command's values and records the outcome;
 * RunPieces gives each piece its own worker and waits in the host until it has ended. A Stop can
 * arrive during such a wait, so stopped_ is read again between pieces and between commands, and it
 * overrides the result they gave.
 */
#include "run/CommandRunner.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>

#include "common/ScopedFlag.h"
#include "common/Text.h"
#include "history/RunHistory.h"
#include "platform/FileSystem.h"
#include "run/BuildThread.h"
#include "run/CommandEnvironment.h"
#include "run/CommandPieces.h"
#include "run/ExpandEnvVars.h"

namespace vantrel {
namespace {

constexpr std::chrono::milliseconds kRefreshPeriod{200};

}  // namespace

CommandRunner::CommandRunner(const ProjectFile& project, OutputLog& log, RunHost& host,
                             HandOver& hand_over)
    : project_(project), log_(log), host_(host), hand_over_(hand_over) {}

CommandRunner::~CommandRunner() = default;

void CommandRunner::BeginRun() {
  stopped_ = false;
  stop_logged_ = false;
}

void CommandRunner::RunButtonClick(const RunOptions& options, std::optional<std::int32_t> number) {
  // A click that arrives while a run is waiting must not start a second run inside it: both would
  // share current_ and the stop flags.
  if (busy_) return;
  const ScopedFlag busy(busy_);
  BeginRun();
  if (options.clear_log_on_running) host_.ClearLog();
  // Selected is a position in the list, while RunOne wants the command's own number; a position
  // past the end selects nothing.
  if (!number && project_.Selected && *project_.Selected < project_.Commands.size()) {
    number = project_.Commands[*project_.Selected].number;
  }
  // A number that is not in the list runs nothing, and EndRun then gets no result to report.
  const bool listed =
      number && std::any_of(project_.Commands.begin(), project_.Commands.end(),
                            [&](const CommandEntry& entry) { return entry.number == *number; });
  std::optional<RunResult> result;
  if (listed && !stopped_) {
    host_.ShowOutputPage();
    result = RunOne(*number, 1, 1, options);
  }
  EndRun(result);
}

bool CommandRunner::RunAllButtonClick(const RunOptions& options) {
  // True here means only that nothing failed in this call; the run in progress goes on by itself.
  if (busy_) return true;
  const ScopedFlag busy(busy_);
  BeginRun();
  if (options.clear_log_on_running) host_.ClearLog();
  host_.ShowOutputPage();
  std::optional<RunResult> result;
  // The count is read again before each command.
  for (std::size_t i = 0; i < project_.Commands.size() && !stopped_; ++i) {
    result = RunOne(project_.Commands[i].number, i + 1, project_.Commands.size(), options);
    // A stop or a failed start ends the sequence just as a failure does, so `result` is that of
    // the last command run.
    if (result->outcome != RunOutcome::kSucceeded) break;
  }
  return EndRun(result);
}

bool CommandRunner::RunCommand(std::int32_t number, const RunOptions& options) {
  if (busy_) return true;
  const ScopedFlag busy(busy_);
  BeginRun();
  return EndRun(RunOne(number, 1, 1, options));
}

// A stop replaces even a success. When no command ran, RunFinished is not called, and the return
// value is true unless the run was stopped.
bool CommandRunner::EndRun(std::optional<RunResult> result) {
  if (stopped_) {
    LogStopped();
    if (result) result = RunResult{RunOutcome::kStopped, 0};
  }
  if (result) host_.RunFinished(*result);
  return !stopped_ && (!result || result->outcome == RunOutcome::kSucceeded);
}

RunResult CommandRunner::RunOne(std::int32_t number, std::size_t position, std::size_t count,
                                const RunOptions& options) {
  host_.SetCommandColumnEnabled(false);
  host_.ShowOutputPage();

  CommandValues values = project_.ReadCommand(number);
  // The history is read first: nothing slow stands between "Running Command" and the start.
  BeginProblems(values.Title);
  // The times of the command's lines count from here.
  log_.StartClock();
  log_.Add("Running Command: " + values.Title);
  host_.CommandStarted(values.Title, position, count);
  // The system clock dates the run; the steady clock measures it, so that setting the clock
  // meanwhile cannot distort the duration.
  const auto started_at = std::chrono::system_clock::now();
  const auto started = std::chrono::steady_clock::now();
  std::string command = ExpandEnvVars(values.Command, log_);
  const std::string start_dir = ExpandEnvVars(values.StartDir, log_);
  const std::vector<std::string> environment = CommandEnvironment(values.Environment);
  host_.SetLogColour(RunHost::LogColour::kBlack);
  if (options.show_command_line) {
    log_.Add(" CommandLine: " + command);
    log_.Add(" StartDir:    " + start_dir);
    for (const std::string& entry : environment) log_.Add(" Environment: " + entry);
  }
  host_.RebuildView();

  // With dont_run this default stands, the same result RunPieces gives when it gets through all
  // its pieces.
  RunResult result;
  if (!options.dont_run) result = RunPieces(std::move(command), values, start_dir, environment);
  if (stopped_) {
    LogStopped();
    result = RunResult{RunOutcome::kStopped, 0};
  }
  if (!options.dont_run) {
    RecordRun(values.Title, result, started_at, std::chrono::steady_clock::now() - started);
  }

  host_.UpdateScrollWidth();
  host_.SetCommandColumnEnabled(true);
  return result;
}

// The stored text is split before the values are expanded, so a ";" that a variable brings in
// stays inside its value. An entry without a name is logged and the others still go to the child.
std::vector<std::string> CommandRunner::CommandEnvironment(const std::string& stored) {
  std::vector<std::string> problems;
  std::vector<std::string> entries;
  for (const EnvironmentSetting& setting : ParseCommandEnvironment(stored, problems)) {
    // Values are expanded as the command line is: "%PATH%;C:\\tools" adds to this program's.
    entries.push_back(setting.name + "=" + ExpandEnvVars(setting.value, log_));
  }
  for (const std::string& problem : problems) log_.Add(problem);
  return entries;
}

RunResult CommandRunner::RunPieces(std::string command, const CommandValues& values,
                                   const std::string& start_dir,
                                   const std::vector<std::string>& environment) {
  // Variables are already expanded here, so a ";" that came from one can cut the line too.
  std::vector<std::string> pieces = SplitCommandPieces(command);
  // An empty command line still runs (and fails to start), as one piece.
  if (pieces.empty()) pieces.push_back(std::move(command));
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    // Catches a Stop that came while no worker was current, for instance before the first piece.
    if (stopped_) return RunResult{RunOutcome::kStopped, 0};
    const std::string& piece = pieces[index];

    std::unique_ptr<TBuildThread> worker;
    try {
      worker =
          std::make_unique<TBuildThread>(piece, values.UseCommand, log_, values.Filter, start_dir,
                                         WorkerEnvironment{project_.ProjectDir, host_, hand_over_});
    } catch (const std::system_error& error) {
      // No thread for the worker's stage (the system's limit of processes or threads): the run
      // fails as one whose command could not start, whatever IgnoreRetCode says.
      log_.Add(CannotStartMessage(piece, error));
      host_.SetLogColour(RunHost::LogColour::kRed);
      host_.RebuildView();
      return RunResult{RunOutcome::kNotStarted, 0};
    }
    worker->SetEnvironment(environment);
    // Set before Launch, so that a Stop from a warning Launch shows reaches the worker too.
    current_ = worker.get();
    worker->Launch();
    // The body runs at least once, so the view also shows the reason when Launch failed and
    // Running never rose.
    do {
      host_.Wait(kRefreshPeriod, hand_over_, [&] { return !worker->Running(); });
      host_.RebuildView();
    } while (worker->Running());
    // Cleared before the worker is destroyed, so that a later Stop cannot reach a dead worker.
    current_ = nullptr;

    const std::uint32_t exit_code = worker->ExitCode();
    const bool start_failed = worker->StartFailed();
    // The exit code is 0 when no child was started, so the two flags are needed to tell that from
    // success.
    const bool failed = exit_code != 0 || start_failed || worker->Suspended();
    // The destructor waits for the worker's thread, so it has ended before the next piece starts.
    worker.reset();
    // Comes before the failure check, so that the exit code of a child ended by Stop is not logged
    // as an error.
    if (stopped_) return RunResult{RunOutcome::kStopped, 0};
    // With IgnoreRetCode, a piece whose Launch failed or whose child was suspended is passed over
    // as well, and the next one runs.
    if (failed && !values.IgnoreRetCode) {
      host_.SetLogColour(RunHost::LogColour::kRed);
      // A child that could not be started, or that was suspended, has said so already; only a
      // return code is added.
      if (exit_code != 0) log_.Add("Error Code: " + std::to_string(exit_code));
      // Of a line of several commands, the one that failed; the rest do not run.
      if (pieces.size() > 1) {
        // Counted from one: index 1 of three pieces gives "Piece 2 of 3 failed: ".
        log_.Add("Piece " + std::to_string(index + 1) + " of " + std::to_string(pieces.size()) +
                 " failed: " + std::string(TrimBlanks(piece)));
      }
      host_.RebuildView();
      if (start_failed) return RunResult{RunOutcome::kNotStarted, 0};
      // A suspended child ends up here too, whatever its exit code.
      return RunResult{RunOutcome::kFailed, exit_code};
    }
  }
  return RunResult{};
}

// BeginProblems looks runs up and RecordRun stores them under this same key; being absolute, it
// does not depend on how the project's path was written.
std::string HistoryProjectKey(const ProjectFile& project) {
  return platform::AbsolutePath(project.FilePath());
}

// The baseline stays empty without a history, without an earlier completed run, or when that run
// was incomplete. It must be set before the command starts, since RecordRun later takes the tally
// begun here.
void CommandRunner::BeginProblems(const std::string& title) {
  if (!problems_) return;
  NewProblems baseline;
  if (history_) {
    // A run that kept only some of its problems cannot tell which of this run's are new.
    std::optional<HistoryRun> last = history_->LastCompletedRun(HistoryProjectKey(project_), title);
    if (last && last->complete) baseline = NewProblems(last->problems);
    LogHistoryWarning();
  }
  problems_->BeginCommand(std::move(baseline));
}

void CommandRunner::RecordRun(const std::string& title, const RunResult& result,
                              std::chrono::system_clock::time_point started_at,
                              std::chrono::steady_clock::duration took) {
  // Taken before the history check, so the tally begun for this command is collected even when
  // nothing is recorded.
  RunProblems::CommandTally tally =
      problems_ ? problems_->TakeCommand() : RunProblems::CommandTally{};
  if (!history_) return;
  HistoryRun run;
  run.project = HistoryProjectKey(project_);
  run.project_name = project_.ProjectName;
  run.title = title;
  run.started_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(started_at.time_since_epoch()).count();
  run.duration_ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  switch (result.outcome) {
    case RunOutcome::kSucceeded:
      run.result = kRunSucceeded;
      break;
    case RunOutcome::kFailed:
      run.result = kRunFailed;
      break;
    case RunOutcome::kStopped:
      run.result = kRunStopped;
      break;
    case RunOutcome::kNotStarted:
      run.result = kRunNotStarted;
      break;
  }
  run.exit_code = result.exit_code;
  run.errors = tally.errors;
  run.warnings = tally.warnings;
  run.notes = tally.notes;
  run.complete = tally.complete;
  run.problems = std::move(tally.problems);
  history_->Record(run);
  LogHistoryWarning();
}

// Needs history_ to be set; both callers have checked it.
void CommandRunner::LogHistoryWarning() {
  const std::string warning = history_->TakeWarning();
  if (!warning.empty()) {
    log_.Add(warning);
    host_.RebuildView();
  }
}

// RunOne and EndRun may both report the same stop; the flag keeps it to one line per run.
void CommandRunner::LogStopped() {
  if (stop_logged_) return;
  stop_logged_ = true;
  host_.SetLogColour(RunHost::LogColour::kRed);
  log_.Add(kStoppedLine);
  host_.RebuildView();
}

// Only asks: the run winds down once the worker's Running drops, or at the next look at stopped_
// when no worker is current. A second Stop in the same run does nothing.
void CommandRunner::Stop() {
  if (!busy_ || stopped_) return;
  stopped_ = true;
  if (current_) current_->Stop();
}

}  // namespace vantrel
