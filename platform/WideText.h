#pragma once

// Windows only: the program's texts are UTF-8, the system's wide functions take UTF-16.
#include <windows.h>

#include <string>
#include <string_view>

namespace vantrel::platform {

// UTF-16 of a UTF-8 text; a byte that is no part of valid UTF-8 becomes U+FFFD.
std::wstring Widen(std::string_view text);
// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view text);

// The system's text for an error code, without the line end it ends with; "error N" when the
// system has none.
std::string SystemMessage(DWORD error);

// Closes a handle on every path out of a scope; null and INVALID_HANDLE_VALUE hold nothing.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Reset(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(HANDLE handle = nullptr) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

}  // namespace vantrel::platform
