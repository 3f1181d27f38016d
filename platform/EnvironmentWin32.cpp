#include "platform/Environment.h"
#include "platform/WideText.h"

namespace vantrel::platform {

// The block holds "NAME=value" entries, each ending with NUL, and one more NUL at its end. The
// entries whose name is empty ("=C:=C:\work", the current folder of each drive kept by cmd) are
// the system's own bookkeeping, not variables, and are left out.
std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    if (text.front() != L'=') entries.push_back(Narrow(text));
    entry += text.size() + 1;
  }
  ::FreeEnvironmentStringsW(block);
  return entries;
}

}  // namespace vantrel::platform
