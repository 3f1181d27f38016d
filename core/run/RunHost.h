#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vantrel {

class HandOver;

// How a run (Run, or Run All up to its first failure) ended.
enum class RunOutcome {
  kSucceeded,   // every command succeeded, or its failure was to be ignored
  kFailed,      // a command returned a non-zero code (exit_code says which)
  kStopped,     // the user stopped it (Stop, Ctrl+C)
  kNotStarted,  // a command's child could not be started
};

struct RunResult {
  RunOutcome outcome = RunOutcome::kSucceeded;
  std::uint32_t exit_code = 0;  // the failing code for kFailed; 0 otherwise
};

// Everything a run needs from the window that shows it. The run itself, its log lines and its
// result never depend on these calls; the console runner implements them without a window.
// Every call comes on the main thread.
class RunHost {
 public:
  enum class LogColour { kBlack, kRed };

  virtual ~RunHost() = default;

  // Empties the log and its view (the "Clear Log" action).
  virtual void ClearLog() = 0;
  // Rebuilds the log's view from the log.
  virtual void RebuildView() = 0;
  // Fits the view's horizontal scroll range to its widest line; called when a command ends.
  virtual void UpdateScrollWidth() = 0;
  // The text colour of the whole log view.
  virtual void SetLogColour(LogColour colour) = 0;
  // Enables or disables the command column (Run, Run All, the command list, Move buttons).
  virtual void SetCommandColumnEnabled(bool enabled) = 0;
  // Brings the "View Output" page to the front.
  virtual void ShowOutputPage() = 0;
  // Keeps the program responsive for up to `period`: handles events and runs the worker's
  // hand-overs (`hand_over.RunPending()`), returning early once `done()` is true.
  virtual void Wait(std::chrono::milliseconds period, HandOver& hand_over,
                    const std::function<bool()>& done) = 0;
  // A warning box: "INTERNAL ERROR: Unknown action", "Command already in progress.", ...
  // Returns once the user has closed it.
  virtual void ShowWarning(const std::string& text) = 0;
  // True once the program has been told to end: a child's output is then no longer logged.
  virtual bool ShuttingDown() const = 0;

  // Progress for a status display; nothing of it goes into the log. A command starts: its
  // title and its place in the run (`position` from 1 to `count`; 1 of 1 for Run).
  virtual void CommandStarted(const std::string& title, std::size_t position,
                              std::size_t count) = 0;
  // The run has ended, with the outcome of its last command (a Run All that ran every command
  // successfully has succeeded). Called once per Run or Run All that ran a command; not for a
  // request that ran nothing.
  virtual void RunFinished(const RunResult& result) = 0;
};

}  // namespace vantrel
