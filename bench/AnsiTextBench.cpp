// What taking escape sequences out of a child's lines costs: the plain lines that most tools
// print, which only need a scan, and the lines of a compiler that colours its output.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SampleOutput.h"
#include "output/AnsiText.h"

namespace vantrel::bench {
namespace {

// One cycle of the sample's lines: banners, tool command lines, errors; no escapes.
std::vector<std::string> PlainLines() {
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < 16; ++n) lines.push_back(SampleLine(n));
  return lines;
}

// gcc's lines with -fdiagnostics-color=always and ls's with --color=always, as they print them.
std::vector<std::string> ColouredLines() {
  return {
      "\x1b[01m\x1b[Kbroken.c:\x1b[m\x1b[K In function \xe2\x80\x98\x1b[01m\x1b[Kmain\x1b[m"
      "\x1b[K\xe2\x80\x99:",
      "\x1b[01m\x1b[Kbroken.c:2:11:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[K"
      "initialization of \xe2\x80\x98\x1b[01m\x1b[Kint\x1b[m\x1b[K\xe2\x80\x99 from "
      "\xe2\x80\x98\x1b[01m\x1b[Kchar *\x1b[m\x1b[K\xe2\x80\x99 makes integer from pointer "
      "without a cast [\x1b[01;35m\x1b[K-Wint-conversion\x1b[m\x1b[K]",
      "    2 |   int x = \x1b[01;35m\x1b[K\"a\"\x1b[m\x1b[K;",
      "      |           \x1b[01;35m\x1b[K^~~\x1b[m\x1b[K",
      "\x1b[01m\x1b[Kbroken.c:3:10:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[K"
      "\xe2\x80\x98\x1b[01m\x1b[Ky\x1b[m\x1b[K\xe2\x80\x99 undeclared (first use in this "
      "function)",
      "\x1b[0m\x1b[01;36mlink\x1b[0m",
      "\x1b[01;32mrun.sh\x1b[0m",
      "[ 50%] \x1b[32mBuilding CXX object CMakeFiles/app.dir/src/main.cpp.o\x1b[0m",
  };
}

void Decode(benchmark::State& state, const std::vector<std::string>& lines) {
  AnsiDecoder decoder;
  std::string plain;
  std::vector<StyleSpan> spans;
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  for (auto _ : state) {
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(decoder.Decode(line, plain, spans));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = benchmark::Counter(
      static_cast<double>(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}

// The fast path: a scan for ESC and the C1 lead byte, nothing copied.
void BM_AnsiDecodePlain(benchmark::State& state) { Decode(state, PlainLines()); }
BENCHMARK(BM_AnsiDecodePlain);

// Lines full of SGR and erase-line sequences: text copied, spans made.
void BM_AnsiDecodeColoured(benchmark::State& state) { Decode(state, ColouredLines()); }
BENCHMARK(BM_AnsiDecodeColoured);

}  // namespace
}  // namespace vantrel::bench
