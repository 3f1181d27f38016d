// The console runner's colours: --color, and spans written back as SGR sequences.
#include "runner/SgrWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/ConsoleHost.h"
#include "runner/RunnerOptions.h"

namespace vantrel {
namespace {

TextStyle Foreground(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  TextStyle style;
  style.foreground = {false, red, green, blue};
  return style;
}

// --color alone or =always, =auto (the default) and =never; any other value is refused. Colour
// is printed always, never, or on a terminal only.
TEST(SgrWriterTest, ColourOption) {
  struct Case {
    std::vector<std::string> args;
    ColourMode mode;
  };
  const Case cases[] = {{{"P"}, ColourMode::kAuto},
                        {{"--color", "P"}, ColourMode::kAlways},
                        {{"--color=always", "P"}, ColourMode::kAlways},
                        {{"--color=never", "P"}, ColourMode::kNever},
                        {{"--color=never", "--color=auto", "P"}, ColourMode::kAuto}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto parsed = ParseRunnerOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
    EXPECT_EQ(std::get<RunnerOptions>(parsed).colour, c.mode);
  }
  auto bad = ParseRunnerOptions({"--color=sometimes", "P"});
  ASSERT_TRUE(std::holds_alternative<std::string>(bad));
  EXPECT_NE(std::get<std::string>(bad).find("sometimes"), std::string::npos);

  EXPECT_TRUE(PrintsColour(ColourMode::kAuto, true));
  EXPECT_FALSE(PrintsColour(ColourMode::kAuto, false));
  EXPECT_TRUE(PrintsColour(ColourMode::kAlways, false));
  EXPECT_FALSE(PrintsColour(ColourMode::kNever, true));
}

// Palette colours go back to their own codes (so the terminal's shades are used), others to
// 24-bit; emphasis and background come too; each span is closed with a reset.
TEST(SgrWriterTest, WritesSpansBack) {
  TextStyle bold_red = Foreground(205, 0, 0);
  bold_red.bold = true;
  TextStyle everything = Foreground(255, 135, 0);  // 256-colour 208
  everything.italic = everything.underline = everything.inverse = true;
  everything.background = {false, 92, 92, 255};  // bright blue
  struct Case {
    const char* name;
    std::string text;
    std::vector<StyleSpan> spans;
    std::string written;
  };
  const Case cases[] = {
      {"no spans", "plain", {}, "plain"},
      {"16 colours", "error: x", {{0, 6, bold_red}}, "\x1b[1;31merror:\x1b[m x"},
      {"bright", "ok", {{0, 2, Foreground(0, 255, 0)}}, "\x1b[92mok\x1b[m"},
      {"256 and background", "a", {{0, 1, everything}}, "\x1b[3;4;7;38;5;208;104ma\x1b[m"},
      {"grey of the 256", "g", {{0, 1, Foreground(128, 128, 128)}}, "\x1b[38;5;244mg\x1b[m"},
      {"24-bit", "t", {{0, 1, Foreground(1, 2, 3)}}, "\x1b[38;2;1;2;3mt\x1b[m"},
      {"span past the end is cut", "ab", {{1, 9, bold_red}}, "a\x1b[1;31mb\x1b[m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    AppendWithSgr(out, c.text, c.spans);
    EXPECT_EQ(out, c.written);
  }
}

// What the decoder takes out of a coloured line, written back and decoded again, is the same
// text with the same spans: the runner prints the colours the command gave.
TEST(SgrWriterTest, DecodedLinesRoundTrip) {
  const std::string lines[] = {
      "\x1b[01m\x1b[Kbroken.c:3:10:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kbad",
      "\x1b[38;5;208mA\x1b[48;5;21mB\x1b[38;2;1;2;3;1mC\x1b[0m \x1b[7;3mD",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    AnsiDecoder first;
    std::string plain;
    std::vector<StyleSpan> spans;
    ASSERT_TRUE(first.Decode(line, plain, spans));
    std::string written;
    AppendWithSgr(written, plain, spans);
    AnsiDecoder second;
    std::string plain_again;
    std::vector<StyleSpan> spans_again;
    ASSERT_TRUE(second.Decode(written, plain_again, spans_again));
    EXPECT_EQ(plain_again, plain);
    EXPECT_EQ(spans_again, spans);
    EXPECT_TRUE(second.Current().IsPlain()) << "the line ends plain";
  }
}

// The printer writes a coloured line's spans back only with colour, and never into --json.
TEST(SgrWriterTest, PrinterColoursOnlyWhenAsked) {
  TextStyle red = Foreground(205, 0, 0);
  const std::vector<StyleSpan> spans{{0, 5, red}};
  const auto print = [&](ColourMode mode, bool json) {
    OutputLog log;
    std::FILE* out = std::tmpfile();
    LogPrinter printer(log, out, false, json, false, mode);
    log.SetListener(&printer);
    LineBatch batch;
    batch.Add("error here", false, false, nullptr, spans);
    batch.Add("plain", false);
    log.Append(batch);
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
  };
  EXPECT_EQ(print(ColourMode::kAlways, false), "\x1b[31merror\x1b[m here\nplain\n");
  EXPECT_EQ(print(ColourMode::kNever, false), "error here\nplain\n");
  // A file is no terminal.
  EXPECT_EQ(print(ColourMode::kAuto, false), "error here\nplain\n");
  EXPECT_EQ(print(ColourMode::kAlways, true).find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace vantrel
