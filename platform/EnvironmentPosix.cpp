#include "platform/Environment.h"

#include <unistd.h>

namespace vantrel::platform {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> GetEnvironmentVariableNoCase(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> first_match;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The name ends at the first "=", so a value holding "=" cannot be mistaken for a name.
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view entry_name = text.substr(0, equals);
    if (entry_name == name) return std::string(text.substr(equals + 1));
    if (!first_match && EqualsNoCase(entry_name, name)) {
      first_match = std::string(text.substr(equals + 1));
    }
  }
  return first_match;
}

std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace vantrel::platform
