#include "run/HandOver.h"

namespace vantrel {

void HandOver::SetWakeCallback(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void HandOver::RunOnMain(std::function<void()> task) {
  Pending pending{std::move(task)};
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&pending);
    wake = wake_;
  }
  main_cv_.notify_all();
  if (wake) wake();
  std::unique_lock lock(mutex_);
  worker_cv_.wait(lock, [&] { return pending.done; });
}

std::size_t HandOver::RunPending() {
  std::size_t ran = 0;
  for (;;) {
    Pending* pending;
    {
      std::lock_guard lock(mutex_);
      notified_ = false;
      if (queue_.empty()) return ran;
      pending = queue_.front();
      queue_.pop_front();
    }
    // The worker stays blocked until `done` is set, even when the task throws, so its task
    // object outlives this call either way.
    struct MarkDone {
      HandOver* self;
      Pending* pending;
      ~MarkDone() {
        {
          std::lock_guard lock(self->mutex_);
          pending->done = true;
        }
        self->worker_cv_.notify_all();
      }
    } mark_done{this, pending};
    pending->task();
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
