#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vantrel {

// A thread of its own that runs tasks one after another, in the order they were posted: a stage
// of a pipeline whose work must see its items in order (the location step of a command's
// output). At most `max_queued` tasks wait; Post waits for room beyond that, so a slow stage
// slows the one that feeds it instead of filling memory.
//
// What a task holds by value belongs to the stage's thread from the moment it is posted; the
// queue and the marks Drain waits for are guarded by one mutex. Post and Drain are called from
// one thread (the stage's feeder).
class StageThread {
 public:
  explicit StageThread(std::size_t max_queued);
  // Runs the tasks still queued, then ends the thread.
  ~StageThread();
  StageThread(const StageThread&) = delete;
  StageThread& operator=(const StageThread&) = delete;

  void Post(std::function<void()> task);
  // Returns once every task posted before has run.
  void Drain();

 private:
  void Run();

  const std::size_t max_queued_;
  std::mutex mutex_;
  std::condition_variable work_cv_;  // the stage waits here for a task or the end
  std::condition_variable room_cv_;  // Post and Drain wait here
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;    // a task taken from the queue is running
  bool ending_ = false;  // the destructor has begun
  std::thread thread_;   // last: started once everything it uses exists
};

}  // namespace vantrel
