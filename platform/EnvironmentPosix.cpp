/*
 * Copies the process's environ array into strings, giving an empty list when the array itself is
 * null.
 */
#include "platform/Environment.h"

#include <unistd.h>

namespace vantrel::platform {

std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace vantrel::platform
