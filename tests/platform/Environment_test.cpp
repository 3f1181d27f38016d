#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantrel::platform {
namespace {

#ifndef _WIN32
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
#else
// The block's variables arrive as UTF-8, and the drives' folders that cmd keeps in entries
// named "=C:" are no variables.
TEST(EnvironmentTest, EntriesAreTheVariablesInUtf8) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"VANTREL_ENV_Entry", L"gr\u00fcn=1"));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"=Q:", L"Q:\\folder"));
  std::vector<std::string> entries = EnvironmentEntries();
  ::SetEnvironmentVariableW(L"VANTREL_ENV_Entry", nullptr);
  ::SetEnvironmentVariableW(L"=Q:", nullptr);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "VANTREL_ENV_Entry=gr\xC3\xBCn=1"),
            entries.end());
  for (const std::string& entry : entries) EXPECT_NE(entry.front(), '=') << entry;
}
#endif

}  // namespace
}  // namespace vantrel::platform
