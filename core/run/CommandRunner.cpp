#include "run/CommandRunner.h"

#include <chrono>
#include <memory>

#include "common/ScopedFlag.h"
#include "run/BuildThread.h"
#include "run/ExpandEnvVars.h"

namespace vantrel {
namespace {

constexpr std::chrono::milliseconds kRefreshPeriod{200};

}  // namespace

CommandRunner::CommandRunner(const ProjectFile& project, OutputLog& log, RunHost& host,
                             HandOver& hand_over)
    : project_(project), log_(log), host_(host), hand_over_(hand_over) {}

CommandRunner::~CommandRunner() = default;

void CommandRunner::RunButtonClick(const RunOptions& options) {
  if (busy_) return;
  if (options.clear_log_on_running) host_.ClearLog();
  if (!project_.Selected || *project_.Selected >= project_.Commands.size()) return;
  host_.ShowOutputPage();
  RunCommand(project_.Commands[*project_.Selected].number, options);
}

bool CommandRunner::RunAllButtonClick(const RunOptions& options) {
  if (busy_) return true;
  if (options.clear_log_on_running) host_.ClearLog();
  host_.ShowOutputPage();
  // The count is read again before each command.
  for (std::size_t i = 0; i < project_.Commands.size(); ++i) {
    if (!RunCommand(project_.Commands[i].number, options) || interrupted_) return false;
  }
  return true;
}

bool CommandRunner::RunCommand(std::int32_t number, const RunOptions& options) {
  if (busy_) return true;
  if (interrupted_) return false;
  ScopedFlag busy(busy_);
  bool result = true;
  host_.SetCommandColumnEnabled(false);
  host_.ShowOutputPage();

  CommandValues values = project_.ReadCommand(number);
  log_.Add("Running Command: " + values.Title);
  std::string command = ExpandEnvVars(values.Command, log_);
  const std::string start_dir = ExpandEnvVars(values.StartDir, log_);
  host_.SetLogColour(RunHost::LogColour::kBlack);
  if (options.show_command_line) {
    log_.Add(" CommandLine: " + command);
    log_.Add(" StartDir:    " + start_dir);
  }
  host_.RebuildView();

  if (!options.dont_run) {
    for (;;) {
      std::string piece;
      if (std::size_t semicolon = command.find(';'); semicolon != std::string::npos) {
        piece = command.substr(0, semicolon);
        command.erase(0, semicolon + 1);
      } else {
        piece = std::move(command);
        command.clear();
      }

      auto worker =
          std::make_unique<TBuildThread>(piece, values.UseCommand, log_, values.Filter, start_dir,
                                         WorkerEnvironment{project_.ProjectDir, host_, hand_over_});
      worker->Launch();
      current_ = worker.get();
      do {
        host_.Wait(kRefreshPeriod, hand_over_, [&] { return !worker->Running(); });
        host_.RebuildView();
      } while (worker->Running());
      current_ = nullptr;

      const std::uint32_t exit_code = worker->ExitCode();
      const bool failed = exit_code != 0 || worker->StartFailed();
      worker.reset();
      if (failed && !values.IgnoreRetCode) {
        host_.SetLogColour(RunHost::LogColour::kRed);
        // A child that could not be started has said why already; only a return code is added.
        if (exit_code != 0) log_.Add("Error Code: " + std::to_string(exit_code));
        host_.RebuildView();
        result = false;
        break;
      }
      if (command.empty() || interrupted_) break;
    }
  }

  host_.UpdateScrollWidth();
  host_.SetCommandColumnEnabled(true);
  return result;
}

void CommandRunner::Interrupt() {
  interrupted_ = true;
  if (current_) current_->Interrupt();
}

}  // namespace vantrel
