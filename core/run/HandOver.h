#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vantrel {

// The blocking hand-over from a worker thread to the main thread: the worker queues a task and
// waits until the main thread has run it. The main thread runs queued tasks whenever it handles
// its events (RunPending). No other data crosses between the threads.
//
// The window asks to be woken (SetWakeCallback) so that it can call RunPending from its event
// loop; the console runner blocks in WaitForWork instead.
class HandOver {
 public:
  // `wake` is called on the worker's thread whenever a task is queued or Notify is called; it
  // must only post a request for RunPending to the main thread.
  void SetWakeCallback(std::function<void()> wake);

  // Worker side: runs `task` on the main thread and returns once it has run.
  void RunOnMain(std::function<void()> task);

  // Main side: runs every queued task, in order. Returns how many ran.
  std::size_t RunPending();

  // Main side: blocks until a task is queued, Notify is called, or `timeout` passes.
  void WaitForWork(std::chrono::milliseconds timeout);

  // Any thread: wakes a WaitForWork (and the window) without a task, e.g. when a worker ends.
  void Notify();

 private:
  struct Pending {
    std::function<void()> task;
    bool done = false;
  };

  std::mutex mutex_;
  std::condition_variable main_cv_;    // main thread waits here for work
  std::condition_variable worker_cv_;  // workers wait here for their task to be run
  std::deque<Pending*> queue_;
  bool notified_ = false;
  std::function<void()> wake_;
};

}  // namespace vantrel
