#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Every reader of numbers in the program goes through this rule, so its corners are pinned here.
TEST(NumberTextTest, FollowsTheNumberRule) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"  42", 42},
      {"+7", 7},
      {"-13", -13},
      {"007", 7},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0XfF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$123456789", std::nullopt},  // nine hex digits
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 ", std::nullopt},  // a blank after the digits
      {"42A", std::nullopt},
      {"\t5", std::nullopt},  // only spaces are skipped
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1.5", std::nullopt},
      {"- 5", std::nullopt},
      {"0x-5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(ParseNumber(c.text), c.expected);
  }
}

TEST(NumberTextTest, FallbackOnlyWhenNotANumber) {
  EXPECT_EQ(NumberOr("12 ", 5), 5);
  EXPECT_EQ(NumberOr("0", 5), 0);
}

}  // namespace
}  // namespace vantrel
