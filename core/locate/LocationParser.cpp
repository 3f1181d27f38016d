#include "locate/LocationParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "locate/ErrorLocation.h"
#include "locate/GnuLocation.h"
#include "locate/LocationFormats.h"
#include "locate/MakeDirectories.h"
#include "locate/ToolLocation.h"

namespace vantrel {

namespace {

bool Meets(std::string_view line, LineRequirement requirement) {
  const char* const end = line.data() + line.size();
  const char* from = line.data();
  while (from < end) {
    const char* hit = static_cast<const char*>(
        std::memchr(from, requirement.byte, static_cast<std::size_t>(end - from)));
    if (!hit) return false;
    if (!requirement.digit_follows) return true;
    from = hit + 1;
    if (from < end && *from >= '0' && *from <= '9') return true;
  }
  return false;
}

}  // namespace

void LocationChain::Add(std::unique_ptr<LocationParser> parser) {
  const LineRequirement requirement = parser->Requires();
  int index = kNone;
  const auto known = std::find(requirements_.begin(), requirements_.end(), requirement);
  if (known != requirements_.end()) {
    index = static_cast<int>(known - requirements_.begin());
  } else if (requirement.byte != '\0' && requirements_.size() < kMaxRequirements) {
    index = static_cast<int>(requirements_.size());
    requirements_.push_back(requirement);
  }
  // Beyond kMaxRequirements a parser is asked about every line, which is slower but gives the
  // same locations.
  parsers_.push_back({std::move(parser), index});
}

std::optional<LineLocation> LocationChain::Parse(std::string_view line) {
  if (make_directories_.Notice(line)) return std::nullopt;
  std::optional<LineLocation> location = ParseInChain(line);
  if (location) make_directories_.Resolve(*location, line);
  return location;
}

std::optional<LineLocation> LocationChain::ParseInChain(std::string_view line) {
  // Whether the line meets each requirement (0 not yet looked at, 1 no, 2 yes): each is looked
  // at once, when the first parser that has it is reached.
  std::array<std::uint8_t, kMaxRequirements> meets{};
  for (const Member& member : parsers_) {
    if (member.requirement != kNone) {
      const std::size_t index = static_cast<std::size_t>(member.requirement);
      if (meets[index] == 0) meets[index] = Meets(line, requirements_[index]) ? 2 : 1;
      if (meets[index] == 1) continue;
    }
    if (std::optional<LineLocation> location = member.parser->Parse(line)) return location;
  }
  return std::nullopt;
}

LocationChain DefaultLocationChain(std::span<const LocationFormat> user_formats) {
  LocationChain chain;
  // A header of the user's names the file for the places of any format below it.
  auto header_file = std::make_shared<std::string>();
  // The user's own formats come first: they were written for this output.
  AddFormats(chain, user_formats, header_file);
  // The Keil format rewrites its lines, and keeps its place before every other format.
  chain.Add(std::make_unique<KeilLocationParser>());
  // Python first among the rest: it claims the exception line that ends a traceback, whatever
  // that line holds. rustc and lld must see their header lines, which no other parser claims.
  chain.Add(std::make_unique<PythonLocationParser>());
  chain.Add(std::make_unique<RustcLocationParser>());
  chain.Add(std::make_unique<LldLocationParser>());
  // Their shapes begin with a fixed word, and GNU make's would half match the GNU format.
  chain.Add(std::make_unique<MakeLocationParser>());
  chain.Add(std::make_unique<CMakeLocationParser>());
  chain.Add(std::make_unique<GnuLocationParser>());
  chain.Add(std::make_unique<MsvcLocationParser>());
  // The formats described as data come last: the hand-written parsers know their tools' lines
  // best.
  AddCompiledFormats(chain, CompiledBuiltInFormats(), header_file);
  return chain;
}

}  // namespace vantrel
