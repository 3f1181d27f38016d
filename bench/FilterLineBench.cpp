// FilterLine alone, one typical line at a time, in the two-line window OutputDelivery uses (the
// line kept before it and the new line).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "SampleOutput.h"
#include "filter/FilterLine.h"

namespace vantrel::bench {
namespace {

struct Case {
  const char* name;
  std::size_t sample_line;  // which SampleLine the case filters
};

// Named after what the six sample rules do to the line. The rules are tried in order, so a line
// that no rule matches is searched for all six texts.
constexpr Case kCases[] = {
    {"long_command_no_match", 4},  // ~360 characters, no rule matches
    {"compiling_no_match", 3},     // short, no rule matches
    {"listing_no_match", 9},       // medium, no rule matches
    {"error_keepline", 5},         // the first rule
    {"warning_keepline", 7},       // the second rule
    {"continuation_append", 6},    // joined onto the line before
    {"copyright_delete", 1},       // the fourth rule
    {"banner_delete", 0},          // the fifth rule
    {"assembler_delete", 15},      // the sixth rule
    {"blank_dropped", 2},          // dropped before any rule is tried
};

void FilterOneLine(benchmark::State& state, const Case& c) {
  const RuleMatcher rules(SampleRules());
  const UnknownActionHandler no_handler;
  const std::string previous = SampleLine(5);
  const std::string line = SampleLine(c.sample_line);
  LineList window{OutputLine{previous, false}, OutputLine{line, false}};
  for (auto _ : state) {
    std::ptrdiff_t index = 1;
    FilterLine(rules, window, index, no_handler);
    benchmark::DoNotOptimize(window.data());
    // A line that was joined on or dropped is put back, so the cost of appending and blank
    // lines includes copying the line in again (as OutputDelivery moves each new line in).
    if (window.size() != 2) {
      window[0].text.resize(previous.size());
      window.push_back(OutputLine{line, false});
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (line.size() + 1)));
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_FilterLine/") + c.name).c_str(), FilterOneLine,
                                 c);
  }
  return true;
}();

}  // namespace
}  // namespace vantrel::bench
