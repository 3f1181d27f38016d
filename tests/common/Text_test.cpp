#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

// Only ASCII letters fold; bytes above 127 are neither folded nor taken for blanks, whatever the
// signedness of char.
TEST(TextTest, FoldsAndTrimsAsciiOnly) {
  EXPECT_EQ(LowerAscii('A'), 'a');
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('@'), '@');
  EXPECT_EQ(LowerAscii('['), '[');
  EXPECT_EQ(LowerAscii('\xC4'), '\xC4');
  EXPECT_EQ(ToLowerAscii("MiXed 1\xC4"), "mixed 1\xC4");

  EXPECT_TRUE(EqualsNoCase("Keil.FLT", "keil.flt"));
  EXPECT_FALSE(EqualsNoCase("keil", "keil "));
  EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));  // 8-bit letters differ in case

  EXPECT_EQ(TrimControl("\t\r\n x y \x01\x7F"), "x y \x01\x7F");  // DEL is above the space
  EXPECT_EQ(TrimControl(" \xA0\xE9 "), "\xA0\xE9");
  EXPECT_EQ(TrimControl(" \x01 "), "");
  EXPECT_EQ(TrimBlanks("\t a \r\t"), "a \r");
}

}  // namespace
}  // namespace vantrel
