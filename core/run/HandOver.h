#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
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

  // Worker side: runs `task` on the main thread and returns once it has run (and so has every
  // task queued before it).
  void RunOnMain(std::function<void()> task);

  // Worker side: queues `task` for the main thread and returns at once, unless `max_queued`
  // tasks wait already; then it waits until the main thread has taken one. Tasks run in the
  // order they were queued, whichever way they were queued.
  void Post(std::function<void()> task, std::size_t max_queued);

  // Main side: runs the queued tasks, in order, at most `max_tasks` of them and none queued
  // after the call began (so a worker that keeps posting cannot hold the main thread here).
  // Returns how many ran.
  std::size_t RunPending(std::size_t max_tasks = SIZE_MAX);

  // Main side: blocks until a task is queued, Notify is called, or `timeout` passes.
  void WaitForWork(std::chrono::milliseconds timeout);

  // Any thread: wakes a WaitForWork (and the window) without a task, e.g. when a worker ends.
  void Notify();

 private:
  struct Entry {
    std::function<void()> task;
    bool* done;  // set once the task has run; nullptr for a posted task
  };

  void Enqueue(Entry entry);

  std::mutex mutex_;
  std::condition_variable main_cv_;    // main thread waits here for work
  std::condition_variable worker_cv_;  // workers wait here for their task or for room
  std::deque<Entry> queue_;
  bool notified_ = false;
  std::function<void()> wake_;
};

}  // namespace vantrel
