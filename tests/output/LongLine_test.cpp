// A single line longer than 4 GiB. Built without sanitizers only: the line is held in memory
// (about twice its size while it is assembled), which the instrumented builds cannot afford.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "output/OutputDelivery.h"
#include "output/OutputLog.h"

namespace vantrel {
namespace {

// The output comes from a generator in pipe-sized pieces, as from a child, and is never stored
// whole outside the delivery: the line reaches the batch and the log with its full length, not
// cut to 32 bits, and the line after it follows as usual.
TEST(LongLineTest, ALineOverFourGibibytesKeepsItsLength) {
  constexpr std::uint64_t kLength = (std::uint64_t{4} << 30) + 10;
  const FilterRules rules;
  OutputDelivery delivery(rules);
  const std::string head = "head ";
  const std::string tail = " tail";
  const std::string piece(64 * 1024, 'x');
  delivery.Feed(head);
  std::uint64_t fed = head.size();
  while (fed < kLength - tail.size()) {
    const std::uint64_t size = std::min<std::uint64_t>(piece.size(), kLength - tail.size() - fed);
    delivery.Feed(std::string_view(piece).substr(0, size));
    fed += size;
  }
  delivery.Feed(tail + "\nnext line\n");
  delivery.Finish();

  LineBatch lines = delivery.TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text.size(), kLength);
  EXPECT_TRUE(lines[0].text.starts_with("head xx"));
  EXPECT_TRUE(lines[0].text.ends_with("xx tail"));

  OutputLog log;
  log.Append(lines);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text.size(), kLength);
  EXPECT_TRUE(log[0].text.ends_with("xx tail"));
  EXPECT_EQ(log[1].text, "next line");
  log.Add("status");
  EXPECT_EQ(log[2].text, "status");
}

}  // namespace
}  // namespace vantrel
