/*
 * Workers append entries to one mutex-guarded deque, and the main thread takes them from the
 * front. Each task runs with the mutex released, so it may call Notify without deadlock, and
 * workers are woken after it.
 */
#include "run/HandOver.h"

#include <algorithm>

namespace vantrel {

void HandOver::SetWakeCallback(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void HandOver::Enqueue(Entry entry) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(entry));
    wake = wake_;
  }
  main_cv_.notify_all();
  if (wake) wake();
}

// Must not be called on the main thread, which would then wait for a task only it can run. The
// queued entry points at the local `done`, so this frame has to stay until the mark is set.
void HandOver::RunOnMain(std::function<void()> task) {
  bool done = false;
  Enqueue({std::move(task), &done});
  std::unique_lock lock(mutex_);
  worker_cv_.wait(lock, [&] { return done; });
}

void HandOver::Post(std::function<void()> task, std::size_t max_queued) {
  {
    // `max_queued` must be at least 1: no queue size is below 0, so the wait would never end.
    std::unique_lock lock(mutex_);
    worker_cv_.wait(lock, [&] { return queue_.size() < max_queued; });
  }
  Enqueue({std::move(task), nullptr});
}

std::size_t HandOver::RunPending(std::size_t max_tasks) {
  std::size_t ran = 0;
  std::size_t limit = 0;
  {
    std::lock_guard lock(mutex_);
    // With 5 tasks queued and `max_tasks` 3, three run and two stay for the next call.
    limit = std::min(queue_.size(), max_tasks);
  }
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      notified_ = false;
      if (queue_.empty() || ran == limit) return ran;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // A waiting worker is released even when the task throws; a posting worker learns that
    // there is room again.
    struct Release {
      HandOver* self;
      bool* done;
      ~Release() {
        if (done) {
          std::lock_guard lock(self->mutex_);
          *done = true;
        }
        // Wakes all, because workers waiting for their task and workers waiting for room share
        // this condition variable.
        self->worker_cv_.notify_all();
      }
    } release{this, entry.done};
    entry.task();
    ++ran;
  }
}

void HandOver::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  main_cv_.wait_for(lock, timeout, [&] { return !queue_.empty() || notified_; });
  notified_ = false;
}

void HandOver::Notify() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
    wake = wake_;
  }
  main_cv_.notify_all();
  if (wake) wake();
}

}  // namespace vantrel
