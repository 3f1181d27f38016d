#include "run/LocationParser.h"

#include <array>
#include <cstring>
#include <utility>

#include "run/ErrorLocation.h"
#include "run/GnuLocation.h"
#include "run/ToolLocation.h"

namespace vantrel {

void LocationChain::Add(std::unique_ptr<LocationParser> parser) {
  const char required = parser->RequiredByte();
  parsers_.push_back({std::move(parser), required});
}

std::optional<LineLocation> LocationChain::Parse(std::string_view line) {
  // Whether the line holds each required byte, looked for when a parser first needs it.
  // The parsers of a chain name few distinct bytes; a byte beyond the first few is looked for
  // each time.
  constexpr std::size_t kKnown = 4;
  std::array<char, kKnown> bytes{};
  std::array<bool, kKnown> present{};
  std::size_t known = 0;
  const auto holds = [&](char c) {
    for (std::size_t i = 0; i < known; ++i) {
      if (bytes[i] == c) return present[i];
    }
    const bool found = std::memchr(line.data(), c, line.size()) != nullptr;
    if (known < kKnown) {
      bytes[known] = c;
      present[known++] = found;
    }
    return found;
  };
  for (const Member& member : parsers_) {
    if (member.required != '\0' && !holds(member.required)) continue;
    if (std::optional<LineLocation> location = member.parser->Parse(line)) return location;
  }
  return std::nullopt;
}

LocationChain DefaultLocationChain() {
  LocationChain chain;
  // The Keil format rewrites its lines, and keeps its place before every other format.
  chain.Add(std::make_unique<KeilLocationParser>());
  // Python first among the rest: it claims the exception line that ends a traceback, whatever
  // that line holds. rustc must see its header lines, which no other parser claims.
  chain.Add(std::make_unique<PythonLocationParser>());
  chain.Add(std::make_unique<RustcLocationParser>());
  // Their shapes begin with a fixed word, and GNU make's would half match the GNU format.
  chain.Add(std::make_unique<MakeLocationParser>());
  chain.Add(std::make_unique<CMakeLocationParser>());
  chain.Add(std::make_unique<GnuLocationParser>());
  chain.Add(std::make_unique<MsvcLocationParser>());
  return chain;
}

}  // namespace vantrel
