#include "platform/ConsoleText.h"

#include <gtest/gtest.h>

namespace vantrel::platform {
namespace {

// Console bytes of several code pages come out as the same text in UTF-8.
TEST(ConsoleTextTest, DecodesEachCodePage) {
  struct Case {
    const char* name;
    unsigned code_page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII unchanged", 437, "make: *** [all] Error 2\r\n", "make: *** [all] Error 2\r\n"},
      {"437 umlaut and box line", 437, "gr\x81n \xC4", "gr\xC3\xBCn \xE2\x94\x80"},
      {"850 o-slash", 850, "\x9B", "\xC3\xB8"},
      {"866 Cyrillic", 866, "\x8F\xE0\xA8", "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"1252 euro", 1252, "\x80", "\xE2\x82\xAC"},
      {"932 double-byte", 932, "\x82\xA0x", "\xE3\x81\x82x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleDecoder decoder(c.code_page);
    EXPECT_EQ(decoder.Decode(c.bytes), c.utf8);
    EXPECT_EQ(decoder.Finish(), "");
  }
}

// A double-byte character split between two reads of the pipe is converted whole.
TEST(ConsoleTextTest, KeepsASplitCharacterForTheNextPiece) {
  ConsoleDecoder decoder(932);
  EXPECT_EQ(decoder.Decode("a\x82"), "a");
  EXPECT_EQ(decoder.Decode("\xA0\x82"), "\xE3\x81\x82");
  EXPECT_EQ(decoder.Decode("\xA2"), "\xE3\x81\x84");
  // A lead byte at the very end of the stream is given as what the code page makes of it.
  EXPECT_EQ(decoder.Decode("\x82"), "");
  EXPECT_FALSE(decoder.Finish().empty());
  EXPECT_EQ(decoder.Finish(), "");
}

// Without a console of its own the program takes the system's OEM code page (Wine's console
// reports 0), never 0.
TEST(ConsoleTextTest, ChildOutputCodePageIsNeverZero) { EXPECT_NE(ChildOutputCodePage(), 0u); }

}  // namespace
}  // namespace vantrel::platform
