#include "output/AnsiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/SpanText.h"
#include "output/TerminalLine.h"

namespace vantrel {
namespace {

using testing::Describe;
using testing::ExpectWellFormed;
using testing::Hex;

struct Case {
  const char* name;
  std::vector<std::string> lines;  // decoded one after the other; the last one is checked
  std::string plain;
  std::string spans;
};

const Case kCases[] = {
    // Captured from gcc 12 -fdiagnostics-color=always.
    {"gcc location line",
     {"\x1b[01m\x1b[Kbroken.c:3:10:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[K"
      "\xe2\x80\x98\x1b[01m\x1b[Ky\x1b[m\x1b[K\xe2\x80\x99 undeclared"},
     "broken.c:3:10: error: \xe2\x80\x98y\xe2\x80\x99 undeclared",
     "0+14:b 15+7:fg=cd0000,b 25+1:b"},
    {"gcc warning with its option",
     {"\x1b[01m\x1b[Kbroken.c:2:11:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kcast "
      "[\x1b[01;35m\x1b[K-Wint-conversion\x1b[m\x1b[K]"},
     "broken.c:2:11: warning: cast [-Wint-conversion]",
     "0+14:b 15+9:fg=cd00cd,b 30+16:fg=cd00cd,b"},
    {"gcc caret line",
     {"      |          \x1b[01;31m\x1b[K^\x1b[m\x1b[K"},
     "      |          ^",
     "17+1:fg=cd0000,b"},
    {"gcc hyperlink to the option's documentation, ended by ESC backslash",
     {"[\x1b]8;;https://gcc.gnu.org/onlinedocs/gcc/Warning-Options.html\x1b\\-Wall"
      "\x1b]8;;\x1b\\]"},
     "[-Wall]",
     ""},
    // Captured from ls --color=always.
    {"ls symlink", {"\x1b[0m\x1b[01;36mlink\x1b[0m"}, "link", "0+4:fg=00cdcd,b"},
    {"ls executable", {"\x1b[01;32mrun.sh\x1b[0m"}, "run.sh", "0+6:fg=00cd00,b"},
    {"ninja progress with erase-line",
     {"[3/10] Building CXX object a.o\x1b[K"},
     "[3/10] Building CXX object a.o",
     ""},
    {"cmake --build progress",
     {"[ 50%] \x1b[32mBuilding CXX object CMakeFiles/a.dir/a.cpp.o\x1b[0m"},
     "[ 50%] Building CXX object CMakeFiles/a.dir/a.cpp.o",
     "7+44:fg=00cd00"},
    {"cursor moves and erase", {"\x1b[2K\x1b[1G\x1b[3A\x1b[?25lline\x1b[?25h"}, "line", ""},
    {"OSC 0 title ended by BEL",
     {"\x1b]0;make: building\x07"
      "compiling"},
     "compiling",
     ""},
    {"OSC ended by C1 ST",
     {"\xc2\x9d"
      "0;title\xc2\x9c"
      "B"},
     "B",
     ""},
    {"SGR reset forms",
     {"\x1b[31mred\x1b[mplain\x1b[31mred\x1b[0mplain"},
     "redplainredplain",
     "0+3:fg=cd0000 8+3:fg=cd0000"},
    {"empty parameter is a reset", {"\x1b[1;31m\x1b[;mA"}, "A", ""},
    {"16 colours, normal and bright",
     {"\x1b[34mA\x1b[97mB\x1b[41mC\x1b[107mD\x1b[39;49;90mE\x1b[39;100mF\x1b[49;37mG"},
     "ABCDEFG",
     "0+1:fg=0000ee 1+1:fg=ffffff 2+1:fg=ffffff,bg=cd0000 3+1:fg=ffffff,bg=ffffff "
     "4+1:fg=7f7f7f 5+1:bg=7f7f7f 6+1:fg=e5e5e5"},
    {"256 colours",
     {"\x1b[38;5;208mA\x1b[48;5;21mB\x1b[38;5;244mC\x1b[49;38;5;1mD\x1b[38;5;16mE"},
     "ABCDE",
     "0+1:fg=ff8700 1+1:fg=ff8700,bg=0000ff 2+1:fg=808080,bg=0000ff 3+1:fg=cd0000 "
     "4+1:fg=000000"},
    {"24-bit colours",
     {"\x1b[38;2;255;128;0mA\x1b[48;2;1;2;3mB"},
     "AB",
     "0+1:fg=ff8000 1+1:fg=ff8000,bg=010203"},
    {"colon forms, with and without the colour space",
     {"\x1b[38:2::10:20:30mA\x1b[38:2:40:50:60mB\x1b[48:5:196mC"},
     "ABC",
     "0+1:fg=0a141e 1+1:fg=28323c 2+1:fg=28323c,bg=ff0000"},
    {"bold, italic, underline, inverse on and off",
     {"\x1b[1;3;4;7mA\x1b[22mB\x1b[23mC\x1b[24mD\x1b[27mE"},
     "ABCDE",
     "0+1:b,i,u,r 1+1:i,u,r 2+1:u,r 3+1:r"},
    {"underline kinds", {"\x1b[4:3mA\x1b[4:0mB\x1b[21mC"}, "ABC", "0+1:u 2+1:u"},
    {"codes the log does not draw change nothing",
     {"\x1b[2;5;9mA\x1b[58;2;1;2;3;1mB\x1b[58:5:9mC"},
     "ABC",
     "1+2:b"},
    {"extended colour with values missing or out of range",
     {"\x1b[38;5mA\x1b[38;2;1;2mB\x1b[38;5;300;1mC\x1b[38:2:1mD"},
     "ABCD",
     "2+2:b"},
    {"huge numbers", {"\x1b[99999999999999999999;31mA"}, "A", "0+1:fg=cd0000"},
    {"private forms set no style", {"\x1b[>4;2mA\x1b[?1;31mB"}, "AB", ""},
    {"colour carried to the next line", {"\x1b[31mfirst", "second"}, "second", "0+6:fg=cd0000"},
    {"reset on the next line", {"\x1b[31mfirst", "\x1b[0msecond"}, "second", ""},
    // Malformed and unterminated sequences.
    {"lone ESC at the end", {"abc\x1b"}, "abc", ""},
    {"ESC before non-ASCII text keeps the text",
     {"a\x1b\xc3\xa9t\xc3\xa9"},
     "a\xc3\xa9t\xc3\xa9",
     ""},
    {"ESC before a control character", {"a\x1b\tb"}, "a\tb", ""},
    {"ESC ESC", {"\x1b\x1b[31mA"}, "A", "0+1:fg=cd0000"},
    {"two-byte escapes",
     {"\x1b(Babc\x1b"
      "7def\x1b"
      "8\x1b=g"},
     "abcdefg",
     ""},
    {"CSI left open at the end", {"abc\x1b[31"}, "abc", ""},
    {"CSI cut by non-ASCII text keeps the text",
     {"\x1b[3\xc3\xa9t\xc3\xa9"},
     "\xc3\xa9t\xc3\xa9",
     ""},
    {"CSI cut by a new escape", {"\x1b[3\x1b[1mA"}, "A", "0+1:b"},
    {"CSI with an intermediate byte", {"\x1b[0 qA"}, "A", ""},
    {"OSC left open ends at the next escape", {"\x1b]0;title\x1b[1mA"}, "A", "0+1:b"},
    {"OSC left open at the end", {"text\x1b]8;;http://x"}, "text", ""},
    {"DCS string", {"a\x1bPq#0;2;0;0;0\x1b\\b"}, "ab", ""},
    // C1 controls in their UTF-8 form.
    {"C1 CSI",
     {"\xc2\x9b"
      "31mA\xc2\x9b"
      "0mB"},
     "AB",
     "0+1:fg=cd0000"},
    {"other C1 controls stay", {"\xc2\x85keep"}, "\xc2\x85keep", ""},
    {"8-bit CSI byte that is no UTF-8 stays",
     {"\x1b[m\x9b"
      "31m"},
     "\x9b"
     "31m",
     ""},
};

// Each sample decodes to the expected text and spans, and the spans are well formed.
TEST(AnsiTextTest, DecodesTheSamples) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AnsiDecoder decoder;
    std::string plain;
    std::vector<StyleSpan> spans;
    for (const std::string& line : c.lines) {
      // False: the line is its own plain text, with no spans.
      if (!decoder.Decode(line, plain, spans)) {
        plain = line;
        spans.clear();
      }
    }
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(Describe(spans), c.spans);
    ExpectWellFormed(plain, spans);
  }
}

// A line with no escape that starts plain is its own text: false, and nothing is touched.
// Non-ASCII text whose bytes look like C1 leads (a degree sign) is such a line too.
TEST(AnsiTextTest, PlainLinesAreLeftAlone) {
  AnsiDecoder decoder;
  std::string plain = "kept";
  TextStyle bold;
  bold.bold = true;
  std::vector<StyleSpan> spans{{0, 4, bold}};
  const auto before = spans;
  for (const char* line : {"", "main.c:3:1: error: x",
                           "caf\xc3\xa9 20\xc2\xb0"
                           "C\xc2"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(decoder.Decode(line, plain, spans));
    EXPECT_EQ(plain, "kept");
    EXPECT_EQ(spans, before);
  }
}

// A colour left on carries over lines with no escape, which then need decoding; once reset, the
// next plain line takes the fast path again.
TEST(AnsiTextTest, CarriedColourEndsWithItsReset) {
  AnsiDecoder decoder;
  std::string plain;
  std::vector<StyleSpan> spans;
  EXPECT_TRUE(decoder.Decode("\x1b[1;34mtitle", plain, spans));
  EXPECT_TRUE(decoder.Decode("", plain, spans));
  EXPECT_EQ(plain, "");
  EXPECT_TRUE(spans.empty());
  EXPECT_TRUE(decoder.Decode("body", plain, spans));
  EXPECT_EQ(Describe(spans), "0+4:fg=0000ee,b");
  EXPECT_TRUE(decoder.Decode("end\x1b[0m", plain, spans));
  EXPECT_EQ(Describe(spans), "0+3:fg=0000ee,b");
  EXPECT_TRUE(decoder.Current().IsPlain());
  EXPECT_FALSE(decoder.Decode("after", plain, spans));
}

// Every prefix of lines full of sequences decodes without reading past its end (the sanitizer
// builds check the reads) and gives well-formed spans: a line cut anywhere in a sequence.
TEST(AnsiTextTest, EveryCutOfASequenceIsSafe) {
  for (const Case& c : kCases) {
    const std::string& whole = c.lines.back();
    for (std::size_t length = 0; length <= whole.size(); ++length) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(length));
      // A copy of exactly `length` bytes, so that a read past the end is one past the buffer.
      const std::string cut = whole.substr(0, length);
      AnsiDecoder decoder;
      std::string plain;
      std::vector<StyleSpan> spans;
      if (decoder.Decode(cut, plain, spans)) {
        EXPECT_LE(plain.size(), cut.size());
        ExpectWellFormed(plain, spans);
      }
    }
  }
}

// TerminalLine follows the same grammar: a sample that does not move the cursor or erase back
// gives the decoder's text, spans and following style, however its bytes are cut into pieces
// (two pieces at every place, and byte by byte), a sequence or a code point cut included.
TEST(AnsiTextTest, TerminalLineReadsTheSamplesAsTheDecoderDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AnsiDecoder decoder;
    std::string plain;
    std::vector<StyleSpan> spans;
    TextStyle start;
    for (const std::string& line : c.lines) {
      start = decoder.Current();
      if (!decoder.Decode(line, plain, spans)) {
        plain = line;
        spans.clear();
      }
    }
    if (decoder.Edited()) continue;
    const std::string& line = c.lines.back();
    std::vector<std::vector<std::string>> cuts{{line}};
    for (std::size_t at = 1; at < line.size(); ++at) {
      cuts.push_back({line.substr(0, at), line.substr(at)});
    }
    cuts.emplace_back();
    for (char byte : line) cuts.back().push_back(std::string(1, byte));
    for (const std::vector<std::string>& pieces : cuts) {
      SCOPED_TRACE(::testing::PrintToString(pieces));
      TerminalLine terminal;
      terminal.Start(start);
      for (const std::string& piece : pieces) terminal.Write(piece);
      terminal.End();
      std::string text;
      std::vector<StyleSpan> terminal_spans;
      terminal.Render(text, terminal_spans);
      ASSERT_EQ(text, plain);
      ASSERT_EQ(Describe(terminal_spans), Describe(spans));
      ASSERT_EQ(terminal.Style(), decoder.Current());
    }
  }
}

// The palette: the 16 colours, the corners of the cube and the greys.
TEST(AnsiTextTest, PaletteColours) {
  EXPECT_EQ(Hex(PaletteColour(0)), "000000");
  EXPECT_EQ(Hex(PaletteColour(9)), "ff0000");
  EXPECT_EQ(Hex(PaletteColour(16)), "000000");
  EXPECT_EQ(Hex(PaletteColour(17)), "00005f");
  EXPECT_EQ(Hex(PaletteColour(231)), "ffffff");
  EXPECT_EQ(Hex(PaletteColour(232)), "080808");
  EXPECT_EQ(Hex(PaletteColour(255)), "eeeeee");
  EXPECT_FALSE(PaletteColour(0).is_default);
}

}  // namespace
}  // namespace vantrel
