#include "common/LineSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

// Each line with its end, written "text|end", as NextLine gives them.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    std::string_view end;
    std::string_view line = NextLine(text, &end);
    pieces.push_back(std::string(line) + "|" + std::string(end));
  }
  return pieces;
}

// CR LF, LF and a lone CR each end one line; nothing follows a final line end; the pieces put
// together give the text back.
TEST(NextLineTest, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"no line end", "abc", {"abc|"}},
      {"final LF", "a\n", {"a|\n"}},
      {"CR LF is one end", "a\r\nb", {"a|\r\n", "b|"}},
      {"lone CR", "a\rb\n", {"a|\r", "b|\n"}},
      {"LF CR is two ends", "a\n\rb", {"a|\n", "|\r", "b|"}},
      {"CR CR LF", "\r\r\n", {"|\r", "|\r\n"}},
      {"blank lines kept", "\n\n", {"|\n", "|\n"}},
      {"CR LF split by nothing else", "x\r\n\r\n", {"x|\r\n", "|\r\n"}},
      {"NUL is ordinary text", std::string_view("a\0b\n", 4), {std::string("a\0b|\n", 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Split(c.text), c.pieces);
    std::string joined;
    std::string_view rest = c.text;
    while (!rest.empty()) {
      std::string_view end;
      joined += NextLine(rest, &end);
      joined += end;
    }
    EXPECT_EQ(joined, c.text);
  }
}

// Without a place for the line end the line is the same, and the end is still consumed.
TEST(NextLineTest, LineEndIsOptional) {
  std::string_view rest = "one\r\ntwo";
  EXPECT_EQ(NextLine(rest), "one");
  EXPECT_EQ(rest, "two");
  EXPECT_EQ(NextLine(rest), "two");
  EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace vantrel
