#include "run/LocationParser.h"

#include <utility>

#include "run/ErrorLocation.h"

namespace vantrel {

void LocationChain::Add(std::unique_ptr<LocationParser> parser) {
  parsers_.push_back(std::move(parser));
}

std::optional<LineLocation> LocationChain::Parse(std::string_view line) {
  for (const std::unique_ptr<LocationParser>& parser : parsers_) {
    if (std::optional<LineLocation> location = parser->Parse(line)) return location;
  }
  return std::nullopt;
}

LocationChain DefaultLocationChain() {
  LocationChain chain;
  chain.Add(std::make_unique<KeilLocationParser>());
  return chain;
}

}  // namespace vantrel
