#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "filter/FilterRules.h"
#include "platform/Process.h"
#include "run/HandOver.h"
#include "run/OutputDelivery.h"
#include "run/OutputLog.h"
#include "run/RunHost.h"

namespace vantrel {

// What every worker of a run shares: the project folder (for filter files), the host that shows
// messages, and the hand-over to the main thread.
struct WorkerEnvironment {
  std::string project_dir;
  RunHost& host;
  HandOver& hand_over;
};

inline constexpr const char* kUnknownActionWarning = "INTERNAL ERROR: Unknown action";
inline constexpr const char* kAlreadyRunningWarning = "Command already in progress.";
inline constexpr const char* kNoPipeWarning =
    "Couldn't create anonymous pipes. Not sure why...contact Orlo for more details.";

// The worker: runs one command piece as a child process and captures everything it writes to
// standard output and standard error. Its own thread waits on the pipe and the child's end
// together, filters the output as it arrives, and hands batches of finished lines to the main
// thread, which appends them to the log in order. When the child has ended the worker adds
// "...Finished", stores the exit code and only then lowers Running.
//
// Construction, Launch and destruction happen on the main thread. The main thread reads only
// Running (acquire) and, once Running is down, ExitCode; the lines it appends come with the
// hand-over and belong to it alone. "...Finished" is handed over last and waited for, so every
// line is in the log before Running drops.
class TBuildThread {
 public:
  // Builds the command line (through the interpreter when asked) and loads the filter's rules;
  // a missing rule file adds "Can't find filter: " + its path to the log. The child is not
  // started yet.
  TBuildThread(std::string piece, bool via_interpreter, OutputLog& log, std::string filter_name,
               std::string start_dir, WorkerEnvironment environment);
  // Asks the thread to stop, runs the hand-overs it waits on meanwhile (they do nothing then),
  // and waits for it to end. A child that still runs is left running.
  ~TBuildThread();
  TBuildThread(const TBuildThread&) = delete;
  TBuildThread& operator=(const TBuildThread&) = delete;

  // Starts the child in the start directory (the program's current folder when it is blank)
  // and the thread that watches it. When the child cannot be started the reason goes to the log
  // ("Can't find directory '...'", "Unable to launch '...' in directory '...'") or to a warning
  // box (no pipe), Running stays down and StartFailed() is true.
  void Launch();

  bool Running() const { return running_.load(std::memory_order_acquire); }
  // The child's exit code; 0 until it has ended, and when no child was started.
  std::uint32_t ExitCode() const { return exit_code_.load(std::memory_order_relaxed); }
  // True when Launch could not start a child.
  bool StartFailed() const { return start_failed_; }

  // Asks the child and its process group to end (Ctrl+C in the console runner); the run then
  // ends as the child's exit code says. Nothing happens when no child runs.
  void Interrupt() { process_.Interrupt(); }

 private:
  void Execute(std::stop_token stop);
  // Main thread, inside a hand-over: shows new warnings and appends the finished lines.
  void DeliverOutput(LineBatch& lines, std::size_t warnings);
  // A used batch for the worker to fill again, or an empty one.
  LineBatch TakeSpareBatch();
  // Main thread, inside a hand-over: adds "...Finished".
  void DeliverFinished();

  OutputLog& log_;
  WorkerEnvironment environment_;
  std::string cmd_line_;
  std::vector<std::string> argv_;
  std::string work_dir_;
  FilterRules rules_;
  OutputDelivery delivery_;  // used on the worker's thread only
  std::mutex spare_mutex_;
  std::vector<LineBatch> spare_batches_;  // handed back by the main thread after appending
  platform::Process process_;
  bool start_failed_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> finished_{false};  // the thread has nothing more to do
  std::atomic<std::uint32_t> exit_code_{0};
  std::jthread thread_;
};

}  // namespace vantrel
