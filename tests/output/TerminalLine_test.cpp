#include "output/TerminalLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/SpanText.h"

namespace vantrel {
namespace {

using testing::Describe;
using testing::ExpectWellFormed;

struct Shown {
  std::string text;
  std::string spans;  // Describe's form
  bool redrawn;
};

// The line that `pieces` draw, written one after the other.
Shown Draw(const std::vector<std::string>& pieces) {
  TerminalLine line;
  line.Start(TextStyle{});
  for (const std::string& piece : pieces) line.Write(piece);
  line.End();
  Shown shown;
  std::vector<StyleSpan> spans;
  line.Render(shown.text, spans);
  ExpectWellFormed(shown.text, spans);
  shown.spans = Describe(spans);
  shown.redrawn = line.Redrawn();
  return shown;
}

struct Case {
  const char* name;
  std::string bytes;
  std::string text;
  std::string spans;
};

const Case kCases[] = {
    {"CR goes back to the start", "abcdef\rXY", "XYcdef", ""},
    {"CR before the end keeps the line", "abc\r", "abc", ""},
    {"several CRs", "one\rtwo\r\rthree", "three", ""},
    {"erase to the end", "abcdef\rXY\x1b[K", "XY", ""},
    {"erase to the end, 0 K", "abcdef\rXY\x1b[0K", "XY", ""},
    {"erase to the end at the end changes nothing", "abc\x1b[Kdef\x1b[K", "abcdef", ""},
    {"erase from the start to the cursor", "abcdef\rXY\x1b[1K", "   def", ""},
    {"erase the line, the cursor stays", "abcdef\x1b[2KXY", "      XY", ""},
    {"erase the line after CR", "abcdef\r\x1b[2KXY", "XY", ""},
    {"erase kinds a terminal does not know change nothing", "abc\r\x1b[3K\x1b[?2K", "abc", ""},
    {"backspace", "abc\b\bZ", "aZc", ""},
    {"backspace at column 0", "\b\bab\rX\bY", "Yb", ""},
    {"backspace before the start", "a\b\b\bZ", "Z", ""},
    {"backspace over two-byte characters", "a\xc3\xb1\xc3\xb1\b\bZ", "aZ\xc3\xb1", ""},
    {"backspace over a three-byte character", "a\xe2\x82\xac\bE", "aE", ""},
    {"CR over CJK and an emoji", "\xe6\x97\xa5\xe6\x9c\xac\xf0\x9f\x98\x80x\rab",
     "ab\xf0\x9f\x98\x80x", ""},
    {"bytes that are no UTF-8 are one character each", "\xe9t\xe9\b\b-", "\xe9-\xe9", ""},
    {"to a column", "abcdef\x1b[3GX", "abXdef", ""},
    {"to column 1 by default, and for 0", "abc\x1b[GX\x1b[0GY", "Ybc", ""},
    {"forward", "abcd\r\x1b[2CX", "abXd", ""},
    {"forward past the end leaves blanks", "ab\x1b[2CX", "ab  X", ""},
    {"back", "abcd\x1b[2DX\x1b[3DY", "YbXd", ""},
    {"back stops at the start", "ab\x1b[9DX", "Xb", ""},
    {"blanks past the end are no text", "ab\x1b[5GX\x1b[3G\x1b[K", "ab", ""},
    {"sequences that move between lines leave nothing", "abc\x1b[3A\x1b[?25l\rX\x1b[2B", "Xbc", ""},
    {"a title in between", "ab\x1b]0;title\x07\rX", "Xb", ""},
    // Each cell keeps the style it was written with.
    {"colours kept per cell after overwriting", "\x1b[31mred\x1b[0m plain\r\x1b[32mG", "Ged plain",
     "0+1:fg=00cd00 1+2:fg=cd0000"},
    {"plain text over colour leaves the rest coloured", "\x1b[1mbold\x1b[0m\rX", "Xold", "1+3:b"},
    {"erased cells are plain blanks", "\x1b[41mabcdef\r\x1b[2C\x1b[1K", "   def", "3+3:bg=cd0000"},
    {"a bar redrawn in colour",
     "\r\x1b[32m##\x1b[0m      20%\r\x1b[32m#####\x1b[0m   50%\r\x1b[32m##########\x1b[0m 100%",
     "########## 100%", "0+10:fg=00cd00"},
};

// What each line shows, whole, cut in two at every place and byte by byte: a sequence, a code
// point, or a CR and the text after it cut apart read the same.
TEST(TerminalLineTest, DrawsAsATerminalShows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Shown whole = Draw({c.bytes});
    EXPECT_EQ(whole.text, c.text);
    EXPECT_EQ(whole.spans, c.spans);
    for (std::size_t at = 1; at < c.bytes.size(); ++at) {
      const Shown cut = Draw({c.bytes.substr(0, at), c.bytes.substr(at)});
      ASSERT_EQ(cut.text, c.text) << "cut at " << at;
      ASSERT_EQ(cut.spans, c.spans) << "cut at " << at;
    }
    std::vector<std::string> bytes;
    for (char byte : c.bytes) bytes.push_back(std::string(1, byte));
    const Shown bytewise = Draw(bytes);
    EXPECT_EQ(bytewise.text, c.text);
    EXPECT_EQ(bytewise.spans, c.spans);
  }
}

// A line is redrawn once it goes back over itself or erases what it wrote; gcc's erase after
// each colour (at the line's end) and a move forward are no redraw.
TEST(TerminalLineTest, TellsARedrawnLine) {
  const struct {
    const char* bytes;
    bool redrawn;
  } kLines[] = {
      {"plain text", false}, {"\x1b[01m\x1b[Kbroken.c:3:10:\x1b[m\x1b[K error", false},
      {"ab\x1b[3Cc", false}, {"\rlead", true},
      {"ab\bc", true},       {"ab\x1b[1Gc", true},
      {"ab\x1b[Dc", true},   {"abc\x1b[2K", true},
      {"abc\x1b[1K", true},  {"abc\x1b[2D\x1b[K", true},
  };
  for (const auto& line : kLines) {
    EXPECT_EQ(Draw({line.bytes}).redrawn, line.redrawn) << ::testing::PrintToString(line.bytes);
  }
}

// A cursor move goes no further than kMaxColumn past nothing, so a huge count cannot make a
// huge line; text written goes on as far as it goes.
TEST(TerminalLineTest, CursorMovesAreBounded) {
  const Shown far = Draw({"\x1b[999999999CX\x1b[999999999GY"});
  EXPECT_EQ(far.text, std::string(TerminalLine::kMaxColumn, ' ') + "XY");
  const std::string long_text(2 * TerminalLine::kMaxColumn, 'a');
  const Shown longer = Draw({long_text, "\x1b[99999999GZ"});
  EXPECT_EQ(longer.text, long_text + "Z");
}

// The style in force carries from the line's start to its end, where the next line takes it.
TEST(TerminalLineTest, StyleCarriesThrough) {
  TextStyle blue;
  blue.foreground = PaletteColour(4);
  TerminalLine line;
  line.Start(blue);
  line.Write("in blue\r\x1b[1mB");
  line.End();
  std::string text;
  std::vector<StyleSpan> spans;
  line.Render(text, spans);
  EXPECT_EQ(text, "Bn blue");
  EXPECT_EQ(Describe(spans), "0+1:fg=0000ee,b 1+6:fg=0000ee");
  TextStyle bold_blue = blue;
  bold_blue.bold = true;
  EXPECT_EQ(line.Style(), bold_blue);
  // Start forgets the line before and takes the style given.
  line.Start(TextStyle{});
  line.Write("x");
  line.End();
  line.Render(text, spans);
  EXPECT_EQ(text, "x");
  EXPECT_TRUE(spans.empty());
}

}  // namespace
}  // namespace vantrel
