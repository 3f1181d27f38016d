/*
 * Makes repeatable compiler output for the benchmarks, and the rules to filter it with. SampleLine
 * works out a line from its number alone, so the same number gives the same text in every run.
 * SampleOutput joins those lines from number 0 on and adds the line ends, which SampleLine leaves
 * out.
 */
#include "SampleOutput.h"

namespace vantrel::bench {
namespace {

constexpr std::string_view kToolCommand =
    "cc51 -c -O2 -DNDEBUG -DBOARD_REV=3 -I../include -I../lib/usb -I../lib/fat -I../lib/net "
    "-I../third_party/rtos/include -I../third_party/crypto/include "
    "-I../third_party/lwip/src/include -I../third_party/lwip/port -I../drivers/uart "
    "-I../drivers/spi -I../drivers/i2c --listing --xref --code --symbols --object-dir obj "
    "--list-dir lst";

}  // namespace

FilterRules SampleRules() { return ParseFilterRules(kSampleFilter); }

std::string SampleLine(std::size_t n) {
  const std::size_t kind = n % 16;
  const std::string module = std::to_string(n / 16 % 500);
  const std::string line = std::to_string(n * 7 % 900 + 1);
  const std::string src = "MOD" + module + ".SRC";
  switch (kind) {
    case 0:
      return "C51 COMPILER V3.12, COMPILATION OF MODULE MOD" + module;
    case 1:
      return "Copyright KEIL ELEKTRONIK GmbH 1987-1993";
    case 2:
    case 12:
      return "";
    case 3:
      return "compiling " + src + "...";
    case 4:
    case 8:
    case 13:
      return std::string(kToolCommand) + " src/mod" + module + ".c -o obj/mod" + module + ".obj";
    case 5:
      return "ERROR C202 IN LINE " + line + " OF " + src + ": 'x" + module +
             "': undefined identifier";
    case 6:
      return "*** declare 'x" + module + "' before its first use";
    case 7:
      return "WARNING C280 IN LINE " + line + " OF " + src + ": 'i': unreferenced local variable";
    case 9:
      return "  " + line + "      " + module + "   MOV   A,#0" + std::to_string(kind) +
             "H    ; load the counter of module " + module;
    case 10:
      return "ERROR C141 IN LINE " + line + " OF " + src + ": syntax error near '}'";
    case 11:
      return "*** expected ';' or ','";
    case 14:
      return src + " - 1 WARNING(S), 2 ERROR(S)";
    default:
      return "A51 MACRO ASSEMBLER V5.10 - assembling STARTUP" + module + ".A51";
  }
}

std::string SampleOutput(std::size_t min_bytes) {
  std::string out;
  // The loop can pass min_bytes by less than one line and its LF; 512 spare bytes cover the
  // longest line, so the string never has to grow.
  out.reserve(min_bytes + 512);
  for (std::size_t n = 0; out.size() < min_bytes; ++n) {
    out += SampleLine(n);
    out += '\n';
  }
  return out;
}

}  // namespace vantrel::bench
