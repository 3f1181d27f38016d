#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace vantrel::platform {
namespace {

// Sets variables under names unique to this test process and removes them afterwards.
class EnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& name : set_names_) ::unsetenv(name.c_str());
  }

  // The test-unique form of `suffix`, e.g. "VANTREL_ENV_1234_Path".
  std::string Name(const std::string& suffix) const {
    return "VANTREL_ENV_" + std::to_string(::getpid()) + "_" + suffix;
  }

  void Set(const std::string& name, const char* value) {
    ASSERT_EQ(::setenv(name.c_str(), value, 1), 0);
    set_names_.push_back(name);
  }

 private:
  std::vector<std::string> set_names_;
};

// A name matches in any letter case; among several matches the exact case wins, whichever comes
// first in the block.
TEST_F(EnvironmentTest, LookupIgnoresCaseButPrefersExactCase) {
  Set(Name("Mixed"), "mixed");
  Set(Name("MIXED"), "upper");
  Set(Name("Only"), "only");
  Set(Name("Empty"), "");
  Set(Name("Eq"), "a=b");
  struct Case {
    const char* name;
    std::string lookup;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"exact case of the earlier entry", Name("Mixed"), "mixed"},
      {"exact case of the later entry", Name("MIXED"), "upper"},
      {"other case", Name("oNLY"), "only"},
      {"empty value", Name("EMPTY"), ""},
      {"value holding =", Name("eq"), "a=b"},
      {"prefix of a name", Name("Onl"), std::nullopt},
      {"longer than a name", Name("OnlyX"), std::nullopt},
      {"name with =", Name("Eq=a"), std::nullopt},
      {"missing", Name("Missing"), std::nullopt},
      {"empty name", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetEnvironmentVariableNoCase(c.lookup), c.value);
  }
}

// The entries are the block itself, in its order, each as NAME=value.
TEST_F(EnvironmentTest, EntriesListTheWholeBlock) {
  Set(Name("Entry"), "x=1");
  std::vector<std::string> entries = EnvironmentEntries();
  std::vector<std::string> expected;
  for (char** entry = environ; *entry != nullptr; ++entry) expected.emplace_back(*entry);
  EXPECT_EQ(entries, expected);
  EXPECT_NE(std::find(entries.begin(), entries.end(), Name("Entry") + "=x=1"), entries.end());
}

}  // namespace
}  // namespace vantrel::platform
