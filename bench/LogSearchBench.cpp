// Find in the log: counting every match among a million lines, as the find bar does when its
// text or options change. The target is an answer within 100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "SampleOutput.h"
#include "output/OutputLog.h"
#include "ui/log/TextSearch.h"

namespace vantrel::bench {
namespace {

constexpr std::size_t kLines = 1'000'000;

// A million sample lines (about 100 MB of text) in a real log, read through it as the find bar
// reads the rows.
const OutputLog& MillionLineLog() {
  static const OutputLog* log = [] {
    auto* made = new OutputLog;
    const TFileError record;
    for (std::size_t n = 0; n < kLines; ++n) made->Add(SampleLine(n), record);
    return made;
  }();
  return *log;
}

void CountAll(benchmark::State& state, const SearchRequest& request) {
  const OutputLog& log = MillionLineLog();
  auto made = TextSearch::Make(request);
  if (std::holds_alternative<std::string>(made)) {
    state.SkipWithError(std::get<std::string>(made).c_str());
    return;
  }
  const TextSearch& search = std::get<TextSearch>(made);
  std::size_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (std::size_t i = 0; i < log.size(); ++i) matches += search.Count(log[i].text);
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
}

// A word of the error lines, either letter case (the find bar's default).
void BM_FindText(benchmark::State& state) { CountAll(state, {"undefined"}); }
BENCHMARK(BM_FindText)->Unit(benchmark::kMillisecond);

// A common word in exact case: many candidates per line.
void BM_FindTextMatchCase(benchmark::State& state) { CountAll(state, {"ERROR", true}); }
BENCHMARK(BM_FindTextMatchCase)->Unit(benchmark::kMillisecond);

// A short word as a whole word: many hits that are parts of longer words.
void BM_FindWholeWord(benchmark::State& state) { CountAll(state, {"in", false, true}); }
BENCHMARK(BM_FindWholeWord)->Unit(benchmark::kMillisecond);

// A regular expression with a literal start.
void BM_FindRegex(benchmark::State& state) {
  CountAll(state, {"ERROR C\\d+ IN LINE \\d+", false, false, true});
}
BENCHMARK(BM_FindRegex)->Unit(benchmark::kMillisecond);

// A regular expression with no literal to look for first.
void BM_FindRegexClass(benchmark::State& state) {
  CountAll(state, {"[0-9]+'", false, false, true});
}
BENCHMARK(BM_FindRegexClass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
