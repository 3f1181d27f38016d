// The watcher's share of a run: splitting a child's output into lines, filtering them and
// locating error lines, as OutputDelivery does it for every batch read from the pipe.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "SampleOutput.h"
#include "output/OutputDelivery.h"

namespace vantrel::bench {
namespace {

const std::string& TenMegabytes() {
  static const std::string output = SampleOutput(10u << 20);
  return output;
}

// Feeds the whole sample output, `piece` bytes at a time, taking the ready lines after every
// piece as the watcher does after every read, and finishes.
void DeliverAll(benchmark::State& state, const FilterRules& rules, std::size_t piece) {
  const std::string_view output = TenMegabytes();
  std::size_t lines = 0;
  for (auto _ : state) {
    OutputDelivery delivery(rules);
    for (std::size_t at = 0; at < output.size(); at += piece) {
      delivery.Feed(output.substr(at, piece));
      lines += delivery.TakeLines().size();
    }
    delivery.Finish();
    lines += delivery.TakeLines().size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// The six sample rules; the argument is the size of each piece handed to Feed: all 10 MB at
// once, or 64 KiB (the worker reads the pipe in pieces of at most 256 KiB).
void BM_OutputDeliveryFeed(benchmark::State& state) {
  const FilterRules rules = SampleRules();
  DeliverAll(state, rules, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_OutputDeliveryFeed)
    ->ArgName("piece")
    ->Arg(10 << 20)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

// No rules at all: what splitting, dropping blank lines and locating errors cost by themselves,
// so that the difference to the above is the price of the rules.
void BM_OutputDeliveryFeedNoRules(benchmark::State& state) {
  const FilterRules rules;
  DeliverAll(state, rules, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_OutputDeliveryFeedNoRules)
    ->ArgName("piece")
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
