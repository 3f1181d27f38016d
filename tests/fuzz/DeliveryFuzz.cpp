// Any rule file, any output and any cut of it into batches: the log is the same as when the
// output comes in one batch (texts, records, colour spans), in both ways of delivering a line
// that may still be joined onto or that is redrawn in place (CR, backspace, erase and cursor
// sequences), and those two ways give the same log as each other. Every span lies within its
// line's text. The only line that may be empty is the window's last, the place of a line shown
// while it was redrawn and erased at the output's end (the log cannot take a line away): it is
// hidden, and left out of the comparison.
//
// The input is the rule file, a NUL, a count byte c, then c % 8 bytes that give the batch sizes
// in turn (1 + each % 64), then the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterRules.h"
#include "output/OutputDelivery.h"
#include "output/OutputLog.h"

namespace {

using vantrel::OutputDelivery;

struct Line {
  std::string text;
  vantrel::TFileError error;
  std::vector<vantrel::StyleSpan> spans;
  bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const vantrel::OutputLog& log, OutputDelivery::HeldLine held) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const vantrel::OutputLog::Line line = log[i];
    if (!line.error) std::abort();  // every line of a child's output has its record
    for (const vantrel::StyleSpan& span : line.spans) {
      if (std::size_t{span.start} + span.length > line.text.size()) std::abort();
    }
    if (line.text.empty()) {
      const bool erased_place = held == OutputDelivery::HeldLine::kShowAndAmend &&
                                i + 1 == log.size() && line.error->Hidden;
      if (!erased_place) std::abort();
      break;
    }
    lines.push_back(
        {std::string(line.text), line.error->Copy(), {line.spans.begin(), line.spans.end()}});
  }
  return lines;
}

// The log the output makes, fed in batches of the given sizes in turn (all at once when there
// are none); the lines are taken and appended after each batch.
std::vector<Line> Deliver(const vantrel::FilterRules& rules, OutputDelivery::HeldLine held,
                          std::string_view output, std::string_view sizes) {
  OutputDelivery delivery(rules, held);
  delivery.SetStartDir("/start");
  vantrel::OutputLog log;
  vantrel::LineBatch spare;
  const auto take = [&] {
    vantrel::LineBatch lines = delivery.TakeLines(std::move(spare));
    if (held == OutputDelivery::HeldLine::kHoldBack) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].amends) std::abort();  // only a log that can amend is sent amendments
      }
    }
    log.Append(lines);
    spare = std::move(lines);
  };
  if (sizes.empty()) {
    delivery.Feed(output);
  } else {
    for (std::size_t turn = 0; !output.empty(); ++turn) {
      const std::size_t size = 1 + static_cast<unsigned char>(sizes[turn % sizes.size()]) % 64;
      delivery.Feed(output.substr(0, size));
      output.remove_prefix(std::min(size, output.size()));
      take();
    }
  }
  delivery.Finish();
  take();
  return Lines(log, held);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos || split + 1 >= input.size()) return 0;
  const vantrel::FilterRules rules = vantrel::ParseFilterRules(input.substr(0, split));
  input.remove_prefix(split + 1);
  const std::size_t count = static_cast<unsigned char>(input.front()) % 8;
  input.remove_prefix(1);
  if (input.size() < count) return 0;
  const std::string_view sizes = input.substr(0, count);
  const std::string_view output = input.substr(count);

  const std::vector<Line> whole = Deliver(rules, OutputDelivery::HeldLine::kHoldBack, output, {});
  for (const OutputDelivery::HeldLine held :
       {OutputDelivery::HeldLine::kHoldBack, OutputDelivery::HeldLine::kShowAndAmend}) {
    if (Deliver(rules, held, output, {}) != whole) std::abort();
    if (!sizes.empty() && Deliver(rules, held, output, sizes) != whole) std::abort();
  }
  return 0;
}
