// Any command text and variable values: expansion ends, within the size bound, and every line
// it logs is one of its two messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "output/OutputLog.h"
#include "run/ExpandEnvVars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the text, then up to four values after NUL bytes, for the names A to D.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::size_t end = rest.find('\0');
  const std::string text(rest.substr(0, end));
  std::map<std::string, std::string, std::less<>> values;
  for (char name = 'A'; name <= 'D' && end != std::string_view::npos; ++name) {
    rest.remove_prefix(std::min(rest.size(), rest.find('\0') + 1));
    values[std::string(1, name)] = std::string(rest.substr(0, rest.find('\0')));
    if (rest.find('\0') == std::string_view::npos) break;
  }
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& [key, value] : values) {
      if (key.size() == name.size() && (key[0] | 0x20) == (name[0] | 0x20)) return value;
    }
    return std::nullopt;
  };
  vantrel::OutputLog log;
  const std::string expanded = vantrel::ExpandEnvVars(text, log, lookup);
  if (expanded.size() > std::max(text.size(), vantrel::kMaxExpandedSize)) std::abort();
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string_view line = log[i].text;
    if (!line.starts_with("Couldn't find Environment Var: ") &&
        !line.starts_with("Environment Var expansion stopped: ")) {
      std::abort();
    }
  }
  return 0;
}
