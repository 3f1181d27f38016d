#include "runner/RunnerOptions.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(RunnerOptionsTest, ParsesOptionsProjectAndTitles) {
  auto parsed = ParseRunnerOptions(
      {"--dir", "p", "--all", "--json", "--unfiltered", "--show-cmdline", "--dont-run", "Build"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
  const RunnerOptions& o = std::get<RunnerOptions>(parsed);
  EXPECT_EQ(o.dir, "p");
  EXPECT_TRUE(o.all && o.json && o.unfiltered && o.show_cmdline && o.dont_run);
  EXPECT_FALSE(o.list);
  EXPECT_EQ(o.project, "Build");

  auto titled = ParseRunnerOptions({"Build", "Clean", "--", "-odd title"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(titled));
  EXPECT_EQ(std::get<RunnerOptions>(titled).titles,
            (std::vector<std::string>{"Clean", "-odd title"}));
}

// --help wins over everything else on the line, even arguments that would be refused.
TEST(RunnerOptionsTest, HelpNeedsNothingElse) {
  const std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"--bogus", "--help"}};
  for (const auto& args : asks) {
    SCOPED_TRACE(testing::PrintToString(args));
    auto parsed = ParseRunnerOptions(args);
    ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
    EXPECT_TRUE(std::get<RunnerOptions>(parsed).help);
  }
  auto after_end = ParseRunnerOptions({"P", "--", "--help"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(after_end));
  EXPECT_FALSE(std::get<RunnerOptions>(after_end).help);
}

TEST(RunnerOptionsTest, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--dir"},
      {"--bogus", "P"},
      {"--list", "P", "T"},
      {"--list", "--all", "P"},
      {"--all", "P", "T"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseRunnerOptions(args)));
  }
}

TEST(RunnerOptionsTest, LocatesProjectsByNameOrPath) {
  struct Case {
    const char* project;
    const char* dir;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"Build", "/p", "/p/", "Build"},
      {"Build", "/p/", "/p/", "Build"},
      {"/x/y/Build.ini", "/p", "/x/y/", "Build"},
      {"Build.INI", "/p", "/p/", "Build"},  // a file name without a folder is in DIR
      {"sub/My Project", "/p", "sub/", "My Project"},
      {"D/", "/p", "D/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    ProjectLocation location = LocateProject(c.project, c.dir);
    EXPECT_EQ(location.project_dir, c.folder);
    EXPECT_EQ(location.name, c.name);
  }
}

}  // namespace
}  // namespace vantrel
