#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "filter/FilterRules.h"
#include "output/OutputDelivery.h"
#include "output/OutputLog.h"
#include "platform/Process.h"
#include "run/HandOver.h"
#include "run/RunHost.h"
#include "run/StageThread.h"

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

// How long Stop lets the command's processes end by themselves before it ends them for good.
inline constexpr std::chrono::seconds kStopGracePeriod{2};

// The log line for a child that a signal has stopped (suspended), e.g.
// "Command suspended by SIGSTOP; ending it".
std::string SuspendedMessage(std::string_view signal_name);

// The log line for a piece that could not start because no thread could be had (the system's
// limit of processes or threads): "Unable to launch '<cmd_line>': could not start a thread
// (<reason>)".
std::string CannotStartMessage(std::string_view cmd_line, const std::system_error& error);

// The worker: runs one command piece as a child process and captures everything it writes to
// standard output and standard error. Its own thread waits on the pipe and the child's end
// together and filters the output as it arrives; a second thread locates the batches of
// finished lines, in order, and hands them to the main thread, which appends them to the log in
// order. So a flood of output is filtered and located on two processors at once. When the child has
// ended the worker reads what the pipe held at that moment (a bounded amount), adds "...Finished",
// stores the exit code and only then lowers Running: programs the child left running neither hold
// the run up nor have what they write later read, and they are left running.
//
// A child stopped by a signal would never end by itself: the worker notices it (by looking, at
// least every few tenths of a second), adds SuspendedMessage, ends the child's process tree as
// Stop does, and then finishes as for any end, with Suspended() true.
//
// Construction, Launch, Stop and destruction happen on the main thread. The main thread reads
// only Running (acquire) and, once Running is down, ExitCode and Suspended; the lines it appends
// come with the hand-over and belong to it alone. The last hand-over ("...Finished", or after a
// Stop an empty one) is waited for, so every line is in the log before Running drops.
class TBuildThread {
 public:
  // Builds the command line (through the interpreter when asked) and loads the filter's rules;
  // a missing rule file adds "Can't find filter: " + its path to the log. The child is not
  // started yet.
  TBuildThread(std::string piece, bool via_interpreter, OutputLog& log, std::string filter_name,
               std::string start_dir, WorkerEnvironment environment);
  // Asks the thread to stop, runs the hand-overs it waits on meanwhile (they do nothing then),
  // and waits for it to end. A child that still runs is left running (Stop ends it).
  ~TBuildThread();
  TBuildThread(const TBuildThread&) = delete;
  TBuildThread& operator=(const TBuildThread&) = delete;

  // Starts the child in the start directory (the program's current folder when it is blank)
  // and the thread that watches it. When the child cannot be started the reason goes to the log
  // ("Can't find directory '...'", "Unable to launch '...' in directory '...'") or to a warning
  // box (no pipe), Running stays down and StartFailed() is true.
  void Launch();
  // The command's own variables ("NAME=value") for the child, given before Launch.
  void SetEnvironment(std::vector<std::string> entries) {
    process_.SetEnvironmentOverrides(std::move(entries));
  }

  bool Running() const { return running_.load(std::memory_order_acquire); }
  // The child's exit code; 0 until it has ended, and when no child was started.
  std::uint32_t ExitCode() const { return exit_code_.load(std::memory_order_relaxed); }
  // True when Launch could not start a child.
  bool StartFailed() const { return start_failed_; }
  // True when the child was stopped by a signal and the worker ended it (a failure, whatever
  // its exit code says). Read once Running is down.
  bool Suspended() const { return suspended_; }

  // Ends the command: nothing more of its output is read (what was read is still handed over),
  // its whole process tree is asked to end (SIGTERM) and, whatever is left of it after
  // kStopGracePeriod, ended for good (SIGKILL). Running drops once the tree is gone, without
  // "...Finished". Safe at any time on the main thread, also from inside a hand-over or a wait;
  // nothing happens once the worker has ended, and a Stop before Launch ends the child at once.
  void Stop();

 private:
  void Execute(std::stop_token stop);
  bool StopAsked() const { return stop_asked_.load(std::memory_order_acquire); }
  // Reads and filters what the pipe holds: up to the end of the output when `to_end`, otherwise
  // until the pipe is empty or about kBatchBytes were read (so the log grows while a fast child
  // goes on writing); and no further once Stop is asked.
  void ReadOutput(std::vector<char>& buffer, bool to_end);
  // Hands the lines made ready so far, and the count of new warnings, to the location stage,
  // which hands them on to the main thread.
  void HandOverLines();
  // Location stage: locates `lines` and posts them to the main thread, unless the worker's
  // thread is asked to stop (`stop`, its token: thread_ itself is the main thread's).
  void LocateAndPost(LineBatch& lines, std::size_t warnings, const std::stop_token& stop);
  // Waits until the location stage has posted every batch, so that what the worker hands over
  // itself next comes after them.
  void DrainStage() { locate_stage_.Drain(); }
  // The child was stopped by `signal_name`: hands over what it wrote before and the message,
  // then ends its tree.
  void EndSuspended(const std::string& signal_name, std::vector<char>& buffer,
                    std::stop_token stop);
  // Stop was asked: hands over what was read, ends the tree and waits until every hand-over has
  // run.
  void EndStopped(std::stop_token stop);
  // Asks the child's tree to end and waits until it has, ending it for good after
  // kStopGracePeriod; returns early when the thread is asked to stop.
  void EndTree(std::stop_token stop);
  // Main thread, inside a hand-over: shows new warnings and appends the finished lines.
  void DeliverOutput(LineBatch& lines, std::size_t warnings);
  // A used batch for the worker to fill again, or an empty one.
  LineBatch TakeSpareBatch();
  // Main thread, inside a hand-over: adds a status line ("...Finished", SuspendedMessage).
  void DeliverStatus(const std::string& text);

  OutputLog& log_;
  WorkerEnvironment environment_;
  std::string cmd_line_;
  std::vector<std::string> argv_;
  std::string work_dir_;
  OutputDelivery delivery_;  // the worker's, but for its Locator (the location stage's)
  std::stop_token stop_;     // the worker's, kept by it for the tasks it posts
  std::mutex spare_mutex_;
  std::vector<LineBatch> spare_batches_;  // handed back by the main thread after appending
  // Declared after delivery_, whose location step its tasks run, so that it ends first; the
  // worker drains it before it ends.
  StageThread locate_stage_;
  platform::Process process_;
  bool start_failed_ = false;
  bool suspended_ = false;  // written by the thread before Running drops
  std::atomic<bool> stop_asked_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> finished_{false};  // the thread has nothing more to do
  std::atomic<std::uint32_t> exit_code_{0};
  std::jthread thread_;
};

}  // namespace vantrel
