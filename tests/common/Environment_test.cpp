#include "common/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/FileSystem.h"

namespace vantrel {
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
  if (platform::kWindowsPaths) {
    GTEST_SKIP() << "Windows holds no two variables that differ in letter case alone, nor an "
                    "empty one";
  }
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

// Puts a block of the test's own in place of the process's for the life of the object, so that
// entries no setenv can make (an empty name, no "=") can be read.
class ScopedEnvironmentBlock {
 public:
  explicit ScopedEnvironmentBlock(std::vector<std::string> entries)
      : entries_(std::move(entries)), saved_(environ) {
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
    environ = pointers_.data();
  }
  ~ScopedEnvironmentBlock() { environ = saved_; }
  ScopedEnvironmentBlock(const ScopedEnvironmentBlock&) = delete;
  ScopedEnvironmentBlock& operator=(const ScopedEnvironmentBlock&) = delete;

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
  char** saved_;
};

// The picker's list: every name in block order, repeated and odd ones included, the nameless
// drive entries of Windows left out.
TEST(EnvironmentVariableNamesTest, NamesInBlockOrderWithoutEmptyNames) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "Windows' block is the system's, not environ";
  const ScopedEnvironmentBlock block(
      {"Path=/bin", "=C:=C:\\dir", "HOME=/root", "PATH=/usr/bin", "=", "NOEQUALS", "E=", "x=a=b"});
  EXPECT_EQ(EnvironmentVariableNames(),
            (std::vector<std::string>{"Path", "HOME", "PATH", "NOEQUALS", "E", "x"}));
  // The lookup reads the same block: the exact case wins over an earlier entry in other case,
  // an entry without "=" holds no value, and a nameless entry cannot be asked for.
  EXPECT_EQ(GetEnvironmentVariableNoCase("PATH"), "/usr/bin");
  EXPECT_EQ(GetEnvironmentVariableNoCase("path"), "/bin");
  EXPECT_EQ(GetEnvironmentVariableNoCase("NOEQUALS"), std::nullopt);
  EXPECT_EQ(GetEnvironmentVariableNoCase("=C:"), std::nullopt);
}

TEST(EnvironmentVariableNamesTest, EmptyBlockGivesNoNames) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "Windows' block is the system's, not environ";
  const ScopedEnvironmentBlock block({});
  EXPECT_TRUE(EnvironmentVariableNames().empty());
  EXPECT_EQ(GetEnvironmentVariableNoCase("PATH"), std::nullopt);
}

}  // namespace
}  // namespace vantrel
