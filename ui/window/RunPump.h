#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "output/OutputLog.h"
#include "project/ProjectFile.h"
#include "run/CommandRunner.h"
#include "run/HandOver.h"
#include "run/RunHost.h"
#include "ui/dialogs/UserAction.h"

class QEventLoop;

namespace vantrel {

// What a run asks of the window that shows it. Every call comes on the main thread, from inside
// RunPump::Run or RunAll.
class RunView {
 public:
  virtual ~RunView() = default;
  // Empties the log and its view ("Clear log on Running Command").
  virtual void ClearLog() = 0;
  // Lines arrived (or a status line was added): the view shows what the log holds now.
  virtual void ShowNewLines() = 0;
  // A command ended: the horizontal scroll range fits the widest line.
  virtual void FitScrollWidth() = 0;
  virtual void SetLogColour(RunHost::LogColour colour) = 0;
  // Disabled while a command runs, enabled again when it ends.
  virtual void SetCommandColumnEnabled(bool enabled) = 0;
  virtual void ShowOutputPage() = 0;
  // Progress for the status bar (see RunHost).
  virtual void CommandStarted(const std::string& title, std::size_t position,
                              std::size_t count) = 0;
  virtual void RunFinished(const RunResult& result) = 0;
  // The run has returned. `close_requested`: the window was asked to close during the run and
  // should close now.
  virtual void RunEnded(bool close_requested) = 0;
};

// Runs commands for the window and keeps the window responsive meanwhile: it owns the hand-over
// from the worker thread and the command runner, and answers the runner's calls (RunHost) by
// turning the window's event loop and telling the view.
//
// How a run meets the window's other events:
//  - One run at a time. Run and RunAll return at once while a run goes on: a key pressed or a
//    button clicked inside a run's wait reaches them and is ignored.
//  - The worker's hand-overs run from the window's event loop, one per turn, with the window's
//    other events in between; each wait of the runner is a nested event loop that ends early
//    once the worker has ended.
//  - A hand-over that shows a warning box runs the box's own event loop. Hand-overs that come
//    meanwhile are held back until the box is closed, so the log keeps the worker's order.
//  - Stop ends the running command's whole process tree (politely, then for good) and the run
//    with it; Run All starts no further command. It may come from any event the run's waits
//    handle (a button, a key), and does nothing when no run goes on.
//  - Closing during a run: the window asks first; StopAndClose then stops the run, from then on
//    the children's output is no longer logged, and once the run has returned RunEnded says
//    that the window is to close.
class RunPump : public QObject, public RunHost {
  Q_OBJECT
 public:
  // `project`, `log`, `view` and the window behind `actions` must outlive the pump.
  RunPump(const ProjectFile& project, OutputLog& log, RunView& view, UserActions actions);
  ~RunPump() override;

  // Run: the selected command. Run All: every command in order, up to the first that fails.
  void Run(const RunOptions& options);
  void RunAll(const RunOptions& options);
  // Run of the command numbered `number` (CommandEntry::number), whatever is selected.
  void RunNumber(std::int32_t number, const RunOptions& options);
  // The run history and the log's problems, for every run (CommandRunner::SetHistory).
  void SetHistory(RunHistory* history, RunProblems* problems) {
    runner_.SetHistory(history, problems);
  }
  bool Busy() const { return runner_.Busy(); }

  // Ends the run that goes on, if any (see above).
  void Stop();
  // Stops the run that goes on; RunEnded(true) follows when it has returned.
  void StopAndClose();

  // RunHost
  void ClearLog() override { view_.ClearLog(); }
  void RebuildView() override { view_.ShowNewLines(); }
  void UpdateScrollWidth() override { view_.FitScrollWidth(); }
  void SetLogColour(LogColour colour) override { view_.SetLogColour(colour); }
  void SetCommandColumnEnabled(bool enabled) override { view_.SetCommandColumnEnabled(enabled); }
  void ShowOutputPage() override { view_.ShowOutputPage(); }
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override;
  void ShowWarning(const std::string& text) override;
  bool ShuttingDown() const override { return closing_; }
  void CommandStarted(const std::string& title, std::size_t position, std::size_t count) override {
    view_.CommandStarted(title, position, count);
  }
  void RunFinished(const RunResult& result) override { view_.RunFinished(result); }

 private:
  // One Wait of a run that is going on, so that a hand-over can end it early.
  struct PendingWait {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };

  void AfterRun();
  // Asks the event loop for a turn of RunHandOvers, unless one is asked for already.
  void RequestHandOvers();
  void RunHandOvers();

  RunView& view_;
  const UserActions actions_;
  HandOver hand_over_;
  CommandRunner runner_;
  bool closing_ = false;
  PendingWait* pending_wait_ = nullptr;
  // Set while a request to run the hand-overs waits in the event queue; the worker's thread
  // sets it, RunHandOvers clears it before running them. A queue that never empties would keep
  // timers (the run's waits, the window's own) from firing, so there is one request at a time.
  std::atomic<bool> wake_pending_{false};
  bool in_hand_over_ = false;        // a hand-over runs now (perhaps inside a warning box's loop)
  bool deferred_hand_over_ = false;  // a request came while one ran; make it again after
};

}  // namespace vantrel
