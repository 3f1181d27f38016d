#include "common/TimeText.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// A line's time as the log's margin and Save Log write it: minutes and seconds to a tenth, hours
// from the first hour on, never rounded up into the next tenth.
TEST(TimeTextTest, LineTimeText) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "0:00.0"},          {99, "0:00.0"},
      {100, "0:00.1"},        {59'999, "0:59.9"},
      {60'000, "1:00.0"},     {754'300, "12:34.3"},
      {3'599'999, "59:59.9"}, {3'600'000, "1:00:00.0"},
      {-5, "0:00.0"},         {90'061'200, "25:01:01.2"},
  };
  for (const auto& c : cases) EXPECT_EQ(LineTimeText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace vantrel
