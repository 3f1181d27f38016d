#include "run/LocationParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "run/ErrorLocation.h"
#include "run/GnuLocation.h"
#include "run/ToolLocation.h"

namespace vantrel {

void LocationChain::Add(std::unique_ptr<LocationParser> parser) {
  const char required = parser->RequiredByte();
  int byte = kNoByte;
  const auto known = std::find(bytes_.begin(), bytes_.end(), required);
  if (known != bytes_.end()) {
    byte = static_cast<int>(known - bytes_.begin());
  } else if (required != '\0' && bytes_.size() < kMaxBytes) {
    byte = static_cast<int>(bytes_.size());
    bytes_.push_back(required);
  }
  // Beyond kMaxBytes distinct bytes a parser is asked about every line, which is slower but
  // gives the same locations.
  parsers_.push_back({std::move(parser), byte});
}

std::optional<LineLocation> LocationChain::Parse(std::string_view line) {
  // Whether the line holds each required byte (0 not yet looked for, 1 no, 2 yes): each is
  // looked for once, when the first parser that needs it is reached.
  std::array<std::uint8_t, kMaxBytes> holds{};
  for (const Member& member : parsers_) {
    if (member.byte != kNoByte) {
      std::uint8_t& state = holds[static_cast<std::size_t>(member.byte)];
      if (state == 0) {
        state = std::memchr(line.data(), bytes_[static_cast<std::size_t>(member.byte)],
                            line.size()) != nullptr
                    ? 2
                    : 1;
      }
      if (state == 1) continue;
    }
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
