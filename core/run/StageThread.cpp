/*
 * Runs posted tasks in order on one thread: Post fills a bounded queue, Run empties it, and the
 * busy mark lets Drain tell an empty queue from finished work.
 */
#include "run/StageThread.h"

#include <utility>

namespace vantrel {

StageThread::StageThread(std::size_t max_queued)
    : max_queued_(max_queued), thread_([this] { Run(); }) {}

StageThread::~StageThread() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_cv_.notify_all();
  thread_.join();
}

void StageThread::Post(std::function<void()> task) {
  {
    std::unique_lock lock(mutex_);
    room_cv_.wait(lock, [&] { return queue_.size() < max_queued_; });
    queue_.push_back(std::move(task));
  }
  work_cv_.notify_one();
}

void StageThread::Drain() {
  std::unique_lock lock(mutex_);
  room_cv_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void StageThread::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      work_cv_.wait(lock, [&] { return !queue_.empty() || ending_; });
      if (queue_.empty()) return;  // ending, and nothing is left to run
      task = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    // Taking the task has already freed a place, so a waiting Post can go on while the task runs.
    room_cv_.notify_all();
    task();
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    // Drain needs this second wake-up: at the first one busy_ was still true.
    room_cv_.notify_all();
  }
}

}  // namespace vantrel
