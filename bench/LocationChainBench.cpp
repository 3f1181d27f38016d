// The location step on a log of many formats: every line of output meets the whole chain, so
// its cost on lines that name no place decides the run's throughput, and its cost on located
// lines decides how a log full of errors runs. The log is the one bench/run.sh times as its
// "mixed-format output": a cycle of 20 lines, two of them located in the formats of ten tools
// in turn or as a Python traceback's frame and exception, the others tool command lines,
// banners, listing lines, "*** " continuations and lines with colons that name no place.
#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SampleOutput.h"
#include "locate/LocationFormats.h"
#include "locate/LocationParser.h"
#include "locate/PatternLocation.h"
#include "output/OutputDelivery.h"

namespace vantrel::bench {
namespace {

constexpr std::string_view kCommand =
    "cc51 -c -O2 -DNDEBUG -DBOARD_REV=3 -I../include -I../lib/usb -I../lib/fat -I../lib/net "
    "-I../third_party/rtos/include -I../third_party/crypto/include "
    "-I../third_party/lwip/src/include -I../third_party/lwip/port -I../drivers/uart "
    "-I../drivers/spi -I../drivers/i2c --listing --xref --code --symbols --object-dir obj "
    "--list-dir lst";

std::string Located(std::size_t format, const std::string& m, const std::string& l,
                    const std::string& c) {
  switch (format) {
    case 0:
      return "src/mod" + m + ".cpp:" + l + ":" + c + ": error: 'x" + m +
             "' was not declared in this scope";
    case 1:
      return "src/mod" + m + ".cpp:" + l + ":" + c +
             ": warning: unused variable 'i' [-Wunused-variable]";
    case 2:
      return "C:\\src\\mod" + m + ".cpp(" + l + "," + c + "): error C2065: 'x" + m +
             "': undeclared identifier";
    case 3:
      return " --> src/mod" + m + ".rs:" + l + ":" + c;
    case 4:
      return "./mod" + m + ".go:" + l + ":" + c + ": undefined: x" + m;
    case 5:
      return "src/mod" + m + ".ts:" + l + ":" + c +
             " - error TS2322: Type 'string' is not assignable to type 'number'.";
    case 6:
      return "src/Mod" + m + ".java:" + l + ": error: cannot find symbol";
    case 7:
      return "CMake Warning at cmake/mod" + m + ".cmake:" + l + " (message):";
    case 8:
      return "make[1]: *** [src/mod" + m + ".mk:" + l + ": obj/mod" + m + ".o] Error 1";
    default:
      return "ERROR C202 IN LINE " + l + " OF MOD" + m + ".SRC: 'x" + m + "': undefined identifier";
  }
}

// Line `n` of the mixed-format log, as bench/run.sh writes it with awk.
std::string MixedLine(std::size_t n) {
  const std::size_t k = n % 20;
  const std::size_t cycle = n / 20;
  const std::string m = std::to_string(cycle % 500);
  const std::string l = std::to_string(n * 7 % 900 + 1);
  const std::string c = std::to_string(n * 3 % 80 + 1);
  const bool python = cycle % 11 == 10;
  switch (k) {
    case 0:
      return "C51 COMPILER V3.12, COMPILATION OF MODULE MOD" + m;
    case 1:
      return "Copyright KEIL ELEKTRONIK GmbH 1987-1993";
    case 2:
      return "";
    case 3:
      return "compiling src/mod" + m + ".cpp...";
    case 4:
    case 9:
      return std::string(kCommand) + " src/mod" + m + ".c -o obj/mod" + m + ".obj";
    case 5:
      return python ? "  File \"/src/mod" + m + ".py\", line " + l + ", in f" + m
                    : Located(cycle % 11, m, l, c);
    case 6:
      return python ? "ZeroDivisionError: division by zero"
                    : "    " + l + " |   return a + y" + m + ";";
    case 7:
      return "WARNING L16: UNCALLED SEGMENT, IGNORED FOR OVERLAY PROCESS";
    case 8:
      return "*** SEGMENT: ?PR?F" + m + "?MOD" + m;
    case 10:
      return "ERROR L104: MULTIPLE PUBLIC DEFINITIONS";
    case 11:
      return "*** SYMBOL: X" + m;
    case 12:
      return "WARNING L15: MULTIPLE CALL TO SEGMENT";
    case 13:
      return python ? "compiled src/mod" + m + ".py" : Located((cycle + 5) % 10, m, l, c);
    case 14:
      return "src/mod" + m + ".cpp: In function 'int f" + m + "(int)':";
    case 15:
      return "A51 MACRO ASSEMBLER V5.10 - assembling STARTUP" + m + ".A51";
    case 16:
      return "make[2]: Entering directory '/src/build/mod" + m + "'";
    case 17:
      return "ERROR C141: syntax error near '}'";
    case 18:
      return "*** expected ';' or ','";
    default:
      return "  " + l + "      " + m + "   MOV   A,#0" + std::to_string(k) +
             "H    ; load the counter of module " + m;
  }
}

const std::vector<std::string>& MixedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> made;
    for (std::size_t n = 0; n < 100'000; ++n) {
      if (std::string line = MixedLine(n); !line.empty()) made.push_back(std::move(line));
    }
    return made;
  }();
  return lines;
}

// The default chain alone, on every non-blank line of the mixed log.
void BM_LocationChainMixed(benchmark::State& state) {
  const std::vector<std::string>& lines = MixedLines();
  std::size_t located = 0;
  for (auto _ : state) {
    LocationChain chain = DefaultLocationChain();
    for (const std::string& line : lines) located += chain.Parse(line).has_value() ? 1 : 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.counters["located"] =
      benchmark::Counter(static_cast<double>(located), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LocationChainMixed)->Unit(benchmark::kMillisecond);

// The lines of the mixed log that no parser claims, which the formats described as data see in
// the chain.
const std::vector<std::string>& UnclaimedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> kept;
    LocationChain chain = DefaultLocationChain();
    for (const std::string& line : MixedLines()) {
      if (!chain.Parse(line)) kept.push_back(line);
    }
    return kept;
  }();
  return lines;
}

// The formats described as data, the first `range(0)` of the built-in table in one parser, on
// the unclaimed lines of the mixed log: the cost per line stays flat as formats are added,
// since a line is matched only against the formats whose gates it passes.
void BM_PatternFormats(benchmark::State& state) {
  const std::vector<std::string>& lines = UnclaimedLines();
  const std::span<const LocationFormat> formats =
      BuiltInFormats().first(static_cast<std::size_t>(state.range(0)));
  PatternLocationParser parser(formats);
  std::size_t located = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) located += parser.Parse(line).has_value() ? 1 : 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lines.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["located"] =
      benchmark::Counter(static_cast<double>(located), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PatternFormats)
    ->Arg(1)
    ->Arg(8)
    ->Arg(16)
    ->Arg(static_cast<std::int64_t>(BuiltInFormats().size()))
    ->Unit(benchmark::kMillisecond);

const std::string& MixedOutput() {
  static const std::string output = [] {
    std::string text;
    for (std::size_t n = 0; n < 100'000; ++n) text += MixedLine(n) + "\n";
    return text;
  }();
  return output;
}

// The mixed log through a delivery, in pieces of 64 KiB as the worker reads them; with
// `locate`, the location step follows each piece on the same thread.
void DeliverMixed(benchmark::State& state, bool locate) {
  const std::string& output = MixedOutput();
  const FilterRules rules = SampleRules();
  constexpr std::size_t kPiece = 64 << 10;
  for (auto _ : state) {
    OutputDelivery delivery(rules);
    LineBatch batch;
    for (std::size_t at = 0; at < output.size(); at += kPiece) {
      delivery.Feed(std::string_view(output).substr(at, kPiece));
      batch = locate ? delivery.TakeLines(std::move(batch))
                     : delivery.TakeUnlocatedLines(std::move(batch));
    }
    delivery.Finish();
    benchmark::DoNotOptimize(delivery.TakeLines(std::move(batch)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

// The whole delivery (split, the six sample rules, the chain).
void BM_OutputDeliveryMixed(benchmark::State& state) { DeliverMixed(state, true); }
BENCHMARK(BM_OutputDeliveryMixed)->Unit(benchmark::kMillisecond);

// The filter stage alone (split and the six rules): the worker's share when a thread of its own
// locates the lines.
void BM_FilterStageMixed(benchmark::State& state) { DeliverMixed(state, false); }
BENCHMARK(BM_FilterStageMixed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::bench
