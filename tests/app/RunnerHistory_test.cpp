// vantrel-run and the run history: what it records, which lines it calls new, what --history
// lists, and two runners writing the history at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunRunner.h"
#include "support/TempDir.h"
#include "support/TestChild.h"

namespace vantrel {
namespace {

using testing::ChildCommand;
using testing::Result;
using testing::RunRunner;
using testing::ScopedTempDir;
using testing::WriteFile;

// The text split at "\n". A final line end adds no empty entry, and an empty text gives no lines,
// which the checks on the number of runs rely on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tab-separated columns of one --history line. An empty column between two tabs is kept, so
// later indexes do not shift.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Gives each test a project folder and a separate data folder. The runner is a child process and
// inherits the environment set here, so its records end up in data_ and a test starts with no
// earlier runs.
class RunnerHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runner started from here records into this test's own history.
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", data_.path().c_str());
#else
    setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
#endif
    WriteProject("x undeclared");
  }
  void TearDown() override {
#ifndef _WIN32
    // The variable belongs to the whole test process and would otherwise still name this test's
    // folder in later tests.
    unsetenv("XDG_DATA_HOME");
#endif
  }

  // Compile prints two errors and a warning and fails; Test succeeds.
  void WriteProject(const std::string& second_error) {
    // The doubled backslashes pass a backslash and an n to ChildCommand, not a line break. Only
    // the text of the b.c error varies, so a second call changes one line of Compile's output and
    // leaves the other two as they were.
    WriteFile(dir_ / "Build.ini",
              "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
              "Item1=Command2\r\n"
              "[Command1]\r\nTitle=Compile\r\nCommand=" +
                  ChildCommand({"out:a.c:3:5: error: y undeclared\\na.c:9:1: warning: unused "
                                "z\\nb.c:1:1: error: " +
                                    second_error + "\\n",
                                "exit:2"}) +
                  "\r\n"
                  "[Command2]\r\nTitle=Test\r\nCommand=" +
                  ChildCommand({"out:ok"}) + "\r\n");
  }

  // Gives only what the runner prints to stdout; a test that needs the exit code calls RunRunner
  // itself.
  std::string Run(const std::string& args) { return RunRunner(args + " --dir " + dir_.path()).out; }

  ScopedTempDir data_;
  ScopedTempDir dir_;
};

TEST_F(RunnerHistoryTest, LinesAreNewWhenTheLastRunDidNotReportThem) {
  // Pairs each output line's text with its "new" mark. Objects without that mark are skipped, but
  // every line has to be JSON, since parse throws on anything else.
  const auto new_of = [](const std::string& out) {
    std::vector<std::pair<std::string, bool>> marks;
    for (const std::string& line : Lines(out)) {
      const nlohmann::json object = nlohmann::json::parse(line);
      if (object.contains("new")) marks.emplace_back(object["text"], object["new"]);
    }
    return marks;
  };
  // The first run has nothing to compare with.
  EXPECT_EQ(new_of(Run("--json Build Compile")),
            (std::vector<std::pair<std::string, bool>>{{"a.c:3:5: error: y undeclared", false},
                                                       {"a.c:9:1: warning: unused z", false},
                                                       {"b.c:1:1: error: x undeclared", false}}));
  // The error stays at b.c:1:1 and only its wording changes, from x to w. That is enough to make
  // it new, while the two repeated lines stay false.
  WriteProject("w undeclared");
  EXPECT_EQ(new_of(Run("--json Build Compile")),
            (std::vector<std::pair<std::string, bool>>{{"a.c:3:5: error: y undeclared", false},
                                                       {"a.c:9:1: warning: unused z", false},
                                                       {"b.c:1:1: error: w undeclared", true}}));
}

TEST_F(RunnerHistoryTest, HistoryListsTheRunsNewestFirst) {
  // Compile fails with 2, yet the runner itself exits with 1. --all stops there: the two lines
  // expected below are this Compile and the separate Test run, so Test was not recorded here.
  EXPECT_EQ(RunRunner("--all --dir " + dir_.path() + " Build").exit_code, 1);
  Run("Build Test");
  Run("--no-history Build Test");  // not recorded

  const std::vector<std::string> lines = Lines(Run("--history"));
  ASSERT_EQ(lines.size(), 2u);
  // The columns are start, project, title, result, duration, errors and warnings. Test ran last
  // and therefore comes first.
  const std::vector<std::string> test = Fields(lines[0]);
  ASSERT_EQ(test.size(), 7u) << lines[0];
  EXPECT_EQ(test[1], "Build");
  EXPECT_EQ(test[2], "Test");
  EXPECT_EQ(test[3], "succeeded");
  EXPECT_EQ(test[5], "0 errors");
  EXPECT_EQ(test[6], "0 warnings");
  const std::vector<std::string> compile = Fields(lines[1]);
  ASSERT_EQ(compile.size(), 7u) << lines[1];
  EXPECT_EQ(compile[2], "Compile");
  EXPECT_EQ(compile[3], "failed (code 2)");
  EXPECT_TRUE(compile[4].ends_with(" s")) << compile[4];
  EXPECT_EQ(compile[5], "2 errors");
  // A count of one takes the singular, while zero and two take the plural.
  EXPECT_EQ(compile[6], "1 warning");
  // "2026-12-18 10:15:02"
  EXPECT_EQ(compile[0].size(), 19u);
  // The date fills the first ten characters, so index 10 is the blank before the time.
  EXPECT_EQ(compile[0][10], ' ');

  // The limit keeps the newest run, not the oldest.
  EXPECT_EQ(Lines(Run("--history --limit 1")), std::vector<std::string>{lines[0]});
  EXPECT_EQ(Lines(Run("--history Build Compile")), std::vector<std::string>{lines[1]});
  // A project can be given by its file as well as by its name. The path is joined without a
  // separator, so it relies on dir_.path() ending in one.
  EXPECT_EQ(Lines(Run("--history " + dir_.path() + "Build.ini")), lines);
  EXPECT_TRUE(Lines(Run("--history Other")).empty());

  const std::vector<std::string> json = Lines(Run("--history --json --limit 1 Build Compile"));
  ASSERT_EQ(json.size(), 1u);
  const nlohmann::json run = nlohmann::json::parse(json[0]);
  EXPECT_EQ(run["project"], "Build");
  EXPECT_EQ(run["title"], "Compile");
  EXPECT_EQ(run["result"], "failed");
  EXPECT_EQ(run["exit_code"], 2);
  EXPECT_EQ(run["errors"], 2);
  EXPECT_EQ(run["warnings"], 1);
  EXPECT_TRUE(run["duration_ms"].is_number());
  // JSON gives the same start with a "T" where the text listing has a blank, so the first ten
  // characters can be compared.
  EXPECT_TRUE(std::string(run["start"]).starts_with(compile[0].substr(0, 10) + "T"));
  EXPECT_TRUE(std::string(run["project_file"]).ends_with("Build.ini"));
}

TEST_F(RunnerHistoryTest, BadHistoryArgumentsAreUsageErrors) {
  // In turn: a limit of zero, a limit that is no number, --all together with --history, a third
  // name after project and title, and --limit without --history.
  for (const char* args : {"--history --limit 0", "--history --limit x", "--history --all Build",
                           "--history Build A B", "--limit 3 Build"}) {
    EXPECT_EQ(RunRunner(args).exit_code, 2) << args;
  }
}

#ifndef _WIN32
TEST_F(RunnerHistoryTest, TwoRunnersRecordAtOnce) {
  // Twenty quick commands each, the two runners side by side.
  std::string project = "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=20\r\n";
  // Items count from 0 and commands from 1: i = 1 writes Item0=Command1 and i = 20 writes
  // Item19=Command20, which matches Count=20.
  for (int i = 1; i <= 20; ++i) {
    project += "Item" + std::to_string(i - 1) + "=Command" + std::to_string(i) + "\r\n";
  }
  for (int i = 1; i <= 20; ++i) {
    project += "[Command" + std::to_string(i) + "]\r\nTitle=C" + std::to_string(i) +
               "\r\nCommand=" + ChildCommand({"out:a.c:1:1: warning: w\\n"}) + "\r\n";
  }
  WriteFile(dir_ / "Many.ini", project);
  const std::string runner = platform::ExecutableDirectory() + "vantrel-run --all --dir " +
                             dir_.path() + " Many >/dev/null 2>&1";
  // Both runners go to the background and the shell waits for them, so the history is complete
  // when it is read. A plain wait returns 0 whatever the runners returned; the checks on the
  // history below show whether they recorded.
  const int status = std::system(("(" + runner + " & " + runner + " & wait)").c_str());
  ASSERT_EQ(status, 0);
  const std::vector<std::string> lines = Lines(Run("--history Many"));
  // Two runners with twenty commands each; a record lost when both write at once would make it
  // fewer than 40.
  EXPECT_EQ(lines.size(), 40u);
  // at(3) throws on a line with fewer than four columns, so a torn record cannot pass unnoticed. A
  // warning alone leaves a command "succeeded".
  for (const std::string& line : lines) EXPECT_EQ(Fields(line).at(3), "succeeded") << line;
  EXPECT_EQ(RunRunner("--history Many 2>&1").out.find("off"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vantrel
