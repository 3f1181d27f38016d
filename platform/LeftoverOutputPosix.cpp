/*
 * Keeps abandoned pipes drained. Descriptors are queued under a mutex, and a detached thread,
 * started on demand, polls them and drops what it reads. Writing an eventfd after each addition
 * gets that thread out of poll to pick up the new list.
 */
#include "platform/LeftoverOutput.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vantrel::platform {
namespace {

constexpr std::size_t kLeftoverChunk = 64 * 1024;
// At 64 KiB per round, 20 rounds a second cap a pipe at about 1.25 MiB/s.
constexpr std::chrono::milliseconds kLeftoverPace{50};

class LeftoverReader {
 public:
  // False when the reader cannot run (no eventfd or no thread).
  bool Take(int fd) {
    std::lock_guard lock(mutex_);
    // On false the descriptor is still the caller's to close.
    if (!started_ && !Start()) return false;
    fds_.push_back(fd);
    std::uint64_t one = 1;
    while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    return true;
  }

 private:
  bool Start() {
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) return false;
    try {
      // Detached: it runs for the rest of the program, which may end at any moment.
      std::thread([this] { Loop(); }).detach();
    } catch (const std::system_error&) {
      ::close(wake_fd_);
      // started_ stays false, so the next Take tries again.
      wake_fd_ = -1;
      return false;
    }
    started_ = true;
    return true;
  }

  void Loop() {
    std::vector<pollfd> watched;
    std::vector<char> buffer(kLeftoverChunk);
    for (;;) {
      watched.clear();
      watched.push_back({wake_fd_, POLLIN, 0});
      {
        std::lock_guard lock(mutex_);
        // Copied so that poll waits without the lock, which Take needs.
        for (int fd : fds_) watched.push_back({fd, POLLIN, 0});
      }
      if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
      if (watched[0].revents != 0) {
        std::uint64_t counter;
        while (::read(wake_fd_, &counter, sizeof counter) < 0 && errno == EINTR) {
        }
      }
      std::vector<int> ended;
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        const ssize_t got = ::read(watched[i].fd, buffer.data(), buffer.size());
        // A hang-up also sets revents, but data still in the pipe is read first; only then does
        // read return 0.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
          ended.push_back(watched[i].fd);
      }
      if (!ended.empty()) {
        std::lock_guard lock(mutex_);
        for (int fd : ended) {
          // Erased and closed under one lock: Take cannot queue a reused descriptor number before
          // the old entry is gone.
          std::erase(fds_, fd);
          ::close(fd);
        }
      }
      std::this_thread::sleep_for(kLeftoverPace);
    }
  }

  std::mutex mutex_;
  std::vector<int> fds_;
  int wake_fd_ = -1;
  bool started_ = false;
};

}  // namespace

void DiscardLeftoverOutput(int fd) {
  // Never destroyed: its thread may still run while the program's statics are torn down.
  static LeftoverReader* reader = new LeftoverReader;
  if (!reader->Take(fd)) ::close(fd);
}

}  // namespace vantrel::platform
