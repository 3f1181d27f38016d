// vantrel-run as a user runs it: a real process on real project files, whose commands start the
// helper program (vantrel_test_child), so that the cases serve every system. The runner's
// answer to stop signals and terminals is in RunnerSignals_test (POSIX).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunRunner.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "support/TestChild.h"

namespace vantrel {
namespace {

using testing::ChildCommand;
using testing::ReadFile;
using testing::Result;
using testing::RunRunner;
using testing::ScopedTempDir;
using testing::WriteFile;

// Gives each test a folder of its own with project Build and filter F. The three commands cover a
// success whose output is filtered, a failure, and a command that must not be reached once the
// failure has stopped the run.
class RunnerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Compile prints two lines, one for each rule of F.flt; Fail ends with exit code 5, which the
    // runner reports but does not return as its own.
    WriteFile(dir_ / "Build.ini",
              "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=3\r\nItem0=Command1\r\n"
              "Item1=Command2\r\nItem2=Command3\r\n"
              "[Command1]\r\nTitle=Compile\r\nCommand=" +
                  ChildCommand({"out:noise\\nE IN LINE 4 OF M.C: bad\\n"}) +
                  "\r\nFilter=F\r\n"
                  "[Command2]\r\nTitle=Fail\r\nCommand=" +
                  ChildCommand({"exit:5"}) +
                  "\r\n"
                  "[Command3]\r\nTitle=Never\r\nCommand=" +
                  ChildCommand({"out:never"}) + "\r\n");
    // The first rule hides "noise". The second names an action that does not exist, so "bad" stays
    // visible and a warning is raised.
    WriteFile(dir_ / "F.flt", "\"noise\",0,delete\r\n\"bad\",0,explode\r\n");
  }
  // GoogleTest builds a new fixture object for each test, so files that one test adds or upgrades
  // never reach another.
  ScopedTempDir dir_;
};

// Each object is compared whole, so a key that is missing or added fails the test as surely as a
// wrong value.
TEST_F(RunnerProcessTest, JsonLinesDescribeTheLog) {
  Result result = RunRunner("--json --unfiltered --dir " + dir_.path() + " Build Compile");
  EXPECT_EQ(result.exit_code, 0);
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  while (start < result.out.size()) {
    std::size_t end = result.out.find('\n', start);
    // A line that is not one complete JSON value makes parse throw, which fails the test.
    lines.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], nlohmann::json({{"text", "Running Command: Compile"}}));
  // --unfiltered keeps the deleted line and marks it hidden. It names no file, so file and
  // severity are empty, the numbers are 0 and there is no "new" key.
  EXPECT_EQ(lines[1], nlohmann::json({{"text", "noise"},
                                      {"file", ""},
                                      {"line", 0},
                                      {"column", 0},
                                      {"severity", ""},
                                      {"hidden", true}}));
  EXPECT_EQ(lines[2], nlohmann::json({{"text", "E  bad @ Line4"},
                                      {"file", "m.c"},
                                      {"line", 4},
                                      {"column", 0},
                                      {"severity", "error"},
                                      {"hidden", false},
                                      {"new", false}}));
  EXPECT_EQ(lines[3], nlohmann::json({{"text", "...Finished"}}));

  // The filtered view leaves the hidden line out; the unknown action is warned once, on stderr.
  Result filtered = RunRunner("--dir " + dir_.path() + " Build", true);
  // With no title given, only the project's first command runs: Fail and Never leave no trace
  // here.
  EXPECT_EQ(filtered.out,
            "Running Command: Compile\nINTERNAL ERROR: Unknown action\nE  bad @ Line4\n"
            "...Finished\n");
}

// The runner finds a project as the window does (letter case of the name or the extension
// aside) and never creates one: a missing project is a usage error and no file appears.
TEST_F(RunnerProcessTest, FindsProjectsButNeverCreatesThem) {
  const std::string titles = "Compile\nFail\nNever\n";
  // The three forms are a bare name, a file name looked up in --dir, and a full path without
  // --dir. The "/" binds tighter than the "+", so the path is joined first.
  for (const std::string& args :
       {"--list --dir " + dir_.path() + " build", "--list --dir " + dir_.path() + " BUILD.ini",
        "--list " + dir_ / "build.INI"}) {
    SCOPED_TRACE(args);
    Result result = RunRunner(args, true);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, titles);
  }
  ScopedTempDir other;
  WriteFile(other / "Upper.INI",
            "[__Order__]\r\nCount=1\r\nItem0=Command1\r\n[Command1]\r\nTitle=Up\r\n");
  EXPECT_EQ(RunRunner("--list --dir " + other.path() + " Upper").out, "Up\n");

  // The path ends with a delimiter and the runner's message leaves it out, so the last character
  // is cut off.
  const std::string folder = dir_.path().substr(0, dir_.path().size() - 1);
  struct Missing {
    std::string args;
    std::string message;
  };
  // Build exists in the first folder but not in the second, which shows that --dir alone decides.
  // A bare folder path ends in a delimiter and so gives an empty project name.
  const Missing missing[] = {
      {"--list --dir " + dir_.path() + " nope", "No project 'nope' in " + folder},
      {"--list --dir " + other.path() + " Build.ini",
       "No project 'Build' in " + other.path().substr(0, other.path().size() - 1)},
      {"--list " + dir_.path(), "No project '' in " + folder},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.args);
    Result result = RunRunner(m.args, true);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "vantrel-run: " + m.message + "\n");
  }
  // These are the files a runner that created missing projects would leave; ".ini" is the one for
  // the empty name.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nope.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".ini"));
  EXPECT_FALSE(std::filesystem::exists(other / "Build.ini"));
  // Windows finds "Upper.INI" by that name too: only the listing tells no file was made.
  std::size_t other_files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ScopedTempDir::Path(other.path()))) {
    other_files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(other_files, 1u);
}

TEST_F(RunnerProcessTest, ExitCodesTellTheOutcome) {
  // Compile succeeds, then Fail's code 5 ends the run: the output stops there, Never is not
  // started, and the runner's own code is 1.
  Result all = RunRunner("--all " + dir_ / "Build.ini");
  EXPECT_EQ(all.exit_code, 1);
  EXPECT_TRUE(all.out.ends_with("Running Command: Fail\n...Finished\nError Code: 5\n"));
  // Code 2 marks a request that cannot be carried out, be it an unknown title, an unknown option
  // or no arguments, as distinct from 1 for a command that failed.
  EXPECT_EQ(RunRunner("--dir " + dir_.path() + " Build Nope").exit_code, 2);
  EXPECT_EQ(RunRunner("--bogus Build").exit_code, 2);
  EXPECT_EQ(RunRunner("").exit_code, 2);
  EXPECT_EQ(RunRunner("--help").exit_code, 0);
  // Nothing is started, so Fail cannot stop the sequence and Never is announced too, without any
  // "...Finished".
  EXPECT_EQ(RunRunner("--dont-run --all " + dir_ / "Build.ini").out,
            "Running Command: Compile\nRunning Command: Fail\nRunning Command: Never\n");
}

TEST_F(RunnerProcessTest, ListUpgradesAnOlderFileInPlace) {
  WriteFile(dir_ / "Old.ini", "[Build]\r\nCommand=make\r\n[Clean]\r\nCommand=make clean\r\n");
  Result result = RunRunner("--list --dir " + dir_.path() + " Old");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "Build\nClean\n");
  // Even --list writes to an old file: the second section, Clean, is now Command1 and keeps its
  // former section name as its Title.
  EXPECT_NE(ReadFile(dir_ / "Old.ini").find("[Command1]\r\nTitle=Clean\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrel
