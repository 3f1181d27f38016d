#pragma once

#include <cstdint>
#include <string>

#include "project/ProjectFile.h"
#include "run/HandOver.h"
#include "run/OutputLog.h"
#include "run/RunHost.h"

namespace vantrel {

class TBuildThread;

// The three options of the Options page that shape a run.
struct RunOptions {
  bool clear_log_on_running = true;  // "Clear log on Running Command"
  bool show_command_line = false;    // "Show Command Line When Running"
  bool dont_run = false;             // "Don't run command"
};

// Runs the selected command (Run) or every command in list order (Run All): reads each
// command's values from the project file, expands %NAME% references, splits the command line at
// ";" and runs the pieces one after another, each in its own worker, while the host stays
// responsive. A piece that fails (a non-zero return code, or a child that could not be started)
// ends the command and a Run All sequence, unless the command ignores return codes.
//
// One run at a time: a request that comes while a run is going on (a key pressed during the
// run's waits) is ignored.
class CommandRunner {
 public:
  CommandRunner(const ProjectFile& project, OutputLog& log, RunHost& host, HandOver& hand_over);
  ~CommandRunner();

  // Run: clears the log when the options say so, then runs the selected command, if any.
  void RunButtonClick(const RunOptions& options);
  // Run All: clears the log once when the options say so, then runs every command in order and
  // stops at the first that fails. Returns false when one failed.
  bool RunAllButtonClick(const RunOptions& options);
  // Runs one command. True when every piece succeeded (or its failure was to be ignored, or
  // nothing was run); false when a piece failed.
  bool RunCommand(std::int32_t number, const RunOptions& options);

  // True while a run is going on.
  bool Busy() const { return busy_; }
  // Ends the run early (console Ctrl+C): asks the child that runs now, with its process group,
  // to end, and starts no further piece or command. Safe to call from the host's Wait.
  void Interrupt();
  bool Interrupted() const { return interrupted_; }

 private:
  const ProjectFile& project_;
  OutputLog& log_;
  RunHost& host_;
  HandOver& hand_over_;
  bool busy_ = false;
  bool interrupted_ = false;
  TBuildThread* current_ = nullptr;  // the worker being waited for, if any
};

}  // namespace vantrel
