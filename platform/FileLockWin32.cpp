/*
 * Opens or creates the file, then blocks for its lock; the handle is stored only once the lock is
 * taken, so the destructor unlocks and closes nothing else.
 */
#include <windows.h>

#include "platform/FileLock.h"
#include "platform/WideText.h"

namespace vantrel::platform {

FileLock::FileLock(const std::string& path) {
  // Full sharing lets other holders open the file too, so that they wait at the lock instead of
  // failing here.
  HANDLE file = ::CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at{};
  // Waits until no other handle holds the lock.
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    ::CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  if (!Held()) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED at{};
  ::UnlockFileEx(file, 0, 1, 0, &at);
  ::CloseHandle(file);
}

}  // namespace vantrel::platform
