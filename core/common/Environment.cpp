/*
 * Looks up and lists environment variables by walking the entries that
 * platform::EnvironmentEntries returns, with nothing kept between calls.
 */
#include "common/Environment.h"

#include "common/Text.h"
#include "platform/Environment.h"

namespace vantrel {

std::optional<std::string> GetEnvironmentVariableNoCase(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> first_match;
  for (const std::string& entry : platform::EnvironmentEntries()) {
    std::string_view text(entry);
    // The name ends at the first "=", so a value holding "=" cannot be mistaken for a name.
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view entry_name = text.substr(0, equals);
    // An exact match ends the search even after a looser one was remembered: with "Path=a" before
    // "PATH=b", "PATH" gives b and "path" gives a.
    if (entry_name == name) return std::string(text.substr(equals + 1));
    if (!first_match && EqualsNoCase(entry_name, name)) {
      first_match = std::string(text.substr(equals + 1));
    }
  }
  return first_match;
}

std::vector<std::string> EnvironmentVariableNames() {
  std::vector<std::string> names;
  for (const std::string& entry : platform::EnvironmentEntries()) {
    // Without "=", find returns npos, which substr cuts down to the entry's length.
    std::string_view name = std::string_view(entry).substr(0, entry.find('='));
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

}  // namespace vantrel
