// A command's own variables as stored with it: reading the stored value and writing it back.
#include "run/CommandEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using Settings = std::vector<EnvironmentSetting>;

// Entries are cut at single semicolons, while a doubled one stands for a semicolon inside a value.
// Pairs are taken from the left, so in "A=x;;; B=y" the first two give "x;" and the third ends the
// entry.
TEST(CommandEnvironmentTest, ReadsEntriesAndDoubledSemicolons) {
  struct Case {
    const char* name;
    const char* stored;
    Settings settings;
    // Messages expected in the order of their entries; an entry without a name is reported and
    // left out, yet the entries after it are still read.
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"one", "CC=clang", {{"CC", "clang"}}, {}},
      {"blanks around entries",
       "  CC = clang ;CFLAGS=-O2 -g  ",
       {{"CC", "clang"}, {"CFLAGS", "-O2 -g"}},
       {}},
      {"doubled semicolon in a value",
       "PATH=C:\\bin;;D:\\tools; X=1",
       {{"PATH", "C:\\bin;D:\\tools"}, {"X", "1"}},
       {}},
      {"value ending in a semicolon", "A=x;;; B=y", {{"A", "x;"}, {"B", "y"}}, {}},
      {"equals in a value", "OPTS=a=b", {{"OPTS", "a=b"}}, {}},
      {"empty value", "EMPTY=", {{"EMPTY", ""}}, {}},
      {"trailing and empty entries", "A=1;; ; ;", {{"A", "1;"}}, {}},
      {"no name",
       "=x; plain; B=2",
       {{"B", "2"}},
       {"Environment entry without a name: =x", "Environment entry without a name: plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    EXPECT_EQ(ParseCommandEnvironment(c.stored, problems), c.settings);
    EXPECT_EQ(problems, c.problems);
  }
}

TEST(CommandEnvironmentTest, WrittenSettingsReadBackAsTheyWere) {
  const Settings settings = {{"PATH", "C:\\bin;D:\\tools;"}, {"A", ";;"}, {"B", "x=y"}, {"C", ""}};
  const std::string stored = FormatCommandEnvironment(settings);
  // Each semicolon in a value is doubled before the separator is added: the two in A's value
  // become four and a fifth ends the entry. The last entry gets no separator.
  EXPECT_EQ(stored, "PATH=C:\\bin;;D:\\tools;;; A=;;;;; B=x=y; C=");
  std::vector<std::string> problems;
  EXPECT_EQ(ParseCommandEnvironment(stored, problems), settings);
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace vantrel
