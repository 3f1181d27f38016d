#pragma once

#include <cstdint>
#include <string>

namespace vantrel::platform {

// An exclusive lock on the file at `path`, held from construction to destruction. It waits
// while another holder has it: another program (a second window, a runner), or another thread
// of this one. The file is created when missing and never removed (removing it would let two
// holders lock two different files of the same name); it holds no data.
//
// Where the file can be neither opened nor created (a read-only folder) nothing is held and
// Held() is false: callers then go on without the lock, as nothing else can write there either.
// On POSIX the lock is flock(2); on Windows, LockFileEx on the file's first byte.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // the descriptor, or the HANDLE on Windows
};

}  // namespace vantrel::platform
