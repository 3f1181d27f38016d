#include "output/LastRunLines.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// The last run of the command is found by its title, its hidden lines come too, and the
// program's own lines between are left out; a command never run gives nothing.
TEST(LastRunLinesTest, TakesTheChildsLinesOfTheLastRun) {
  OutputLog log;
  const TFileError shown;
  const TFileError hidden("", 0, true);
  log.Add("Running Command: Build");
  log.Add("old output", shown);
  log.Add("...Finished");
  log.Add("Running Command: Test");
  log.Add("test output", shown);
  log.Add("...Finished");
  log.Add("Running Command: Build");
  log.Add("Couldn't find Environment Var: X");
  log.Add("compiling", shown);
  log.Add("noise", hidden);
  log.Add("done", shown);
  log.Add("...Finished");
  log.Add("Error Code: 2");

  EXPECT_EQ(LastRunLines(log, "Build"), (std::vector<std::string>{"compiling", "noise", "done"}));
  EXPECT_EQ(LastRunLines(log, "Test"), std::vector<std::string>{"test output"});
  EXPECT_TRUE(LastRunLines(log, "Lint").empty());
  EXPECT_TRUE(LastRunLines(log, "Buil").empty());
}

}  // namespace
}  // namespace vantrel
