#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace vantrel {

// The hand-over from worker threads to the main thread: a worker queues a task, and either waits
// until the main thread has run it (RunOnMain) or goes on at once (Post). The main thread runs
// the queued tasks in order whenever it handles its events (RunPending).
//
// What crosses between the threads here, and how:
//   - A task, with everything it holds, is moved into the queue on the worker's thread; it runs
//     and is destroyed on the main thread. What a posted task holds by value belongs to the main
//     thread from then on.
//   - The queue, the "has run" mark a RunOnMain caller waits for and the mark Notify leaves are
//     guarded by one mutex. The main thread releases waiting workers through a condition variable
//     once a task has run, even when it throws, and so makes room for a Post that waits.
//   - Notify may be called on any thread.
//   - The wake callback is stored under the mutex and called outside it, on the thread that
//     queues a task or calls Notify.
// Nothing else is shared through this class: what a worker shares with the main thread outside
// its tasks (TBuildThread's Running flag, its spare batches) has its own synchronisation.
//
// The window asks to be woken (SetWakeCallback) so that it can call RunPending from its event
// loop; the console runner blocks in WaitForWork instead.
class HandOver {
 public:
  // `wake` is called on the thread that queues a task or calls Notify, each time; so it must be
  // safe on any thread and should only post a request for RunPending to the main thread. A
  // callback replaced while a worker queues a task may be called once more after the change.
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
