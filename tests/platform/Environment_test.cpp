#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vantrel::platform {
namespace {

// The entries are the block itself, in its order, each as NAME=value.
TEST(EnvironmentTest, EntriesListTheWholeBlock) {
  const std::string name = "VANTREL_ENV_" + std::to_string(::getpid()) + "_Entry";
  ASSERT_EQ(::setenv(name.c_str(), "x=1", 1), 0);
  std::vector<std::string> entries = EnvironmentEntries();
  std::vector<std::string> expected;
  for (char** entry = environ; *entry != nullptr; ++entry) expected.emplace_back(*entry);
  ::unsetenv(name.c_str());
  EXPECT_EQ(entries, expected);
  EXPECT_NE(std::find(entries.begin(), entries.end(), name + "=x=1"), entries.end());
}

}  // namespace
}  // namespace vantrel::platform
