#include "run/CommandRunner.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

#include "run/BuildThread.h"
#include "run/CommandRunnerFixture.h"

namespace vantrel {
namespace {

using testing::CommandRunnerTest;
using testing::WriteFile;

TEST_F(CommandRunnerTest, RunsEachPieceInItsOwnWorker) {
  std::int32_t n = Add("Both", "echo one;echo  two;");
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Both", "one", "...Finished", "two",
                                             "...Finished"}));
  EXPECT_FALSE(host_.red);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"disable", "enable"}));
  EXPECT_EQ(host_.started, std::vector<std::string>{"Both 1/1"});
  EXPECT_EQ(host_.finished, std::vector<std::string>{"succeeded"});
  ASSERT_TRUE(log_[1].error);  // a child's line carries a record; the program's own do not
  EXPECT_FALSE(log_[0].error);
  EXPECT_FALSE(log_[2].error);
}

TEST_F(CommandRunnerTest, ReportsAFailingReturnCodeAndStops) {
  std::int32_t n = Add("Fails", "echo before && exit 3;echo never");
  EXPECT_FALSE(runner_.RunCommand(n, {}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Fails", "before", "...Finished",
                                             "Error Code: 3"}));
  EXPECT_TRUE(host_.red);
  EXPECT_EQ(host_.finished, std::vector<std::string>{"failed 3"});

  // A code with the top bit set is shown as an unsigned number; killed by a signal gives 128+N.
  log_.Clear();
  EXPECT_FALSE(runner_.RunCommand(Add("Killed", "kill -TERM $$"), {}));
  EXPECT_EQ(Log().back(), "Error Code: 143");

  log_.Clear();
  EXPECT_TRUE(runner_.RunCommand(Add("Ignored", "exit 4;echo next", "", true, true), {}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Ignored", "...Finished", "next",
                                             "...Finished"}));
}

// A command that cannot be started fails like a failing return code, with the worker's own
// message as the only extra line.
TEST_F(CommandRunnerTest, StartFailuresFailTheCommand) {
  struct Case {
    const char* name;
    const char* command;
    const char* start_dir;
    bool use_interpreter;
    const char* message;
  };
  const std::string missing = dir_ / "missing";
  const Case cases[] = {
      {"missing directory", "echo x", missing.c_str(), true, nullptr},
      {"missing program", "no-such-program-vantrel --flag", "", false,
       "Unable to launch 'no-such-program-vantrel --flag' in directory '.'"},
      {"empty piece without interpreter", "", "  ", false, "Unable to launch '' in directory '.'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    host_.red = false;
    std::int32_t n = Add(c.name, c.command, c.start_dir, c.use_interpreter);
    EXPECT_FALSE(runner_.RunCommand(n, {}));
    std::string expected = c.message ? c.message : "Can't find directory '" + missing + "'";
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"Running Command: " + std::string(c.name), expected}));
    EXPECT_TRUE(host_.red);
    EXPECT_EQ(host_.finished.back(), "not started");
  }
  log_.Clear();
  std::int32_t ignored = Add("Ignored", "no-such-program-vantrel", "", false, true);
  EXPECT_TRUE(runner_.RunCommand(ignored, {}));
}

TEST_F(CommandRunnerTest, RunAllStopsAtTheFirstFailure) {
  Add("One", "echo 1");
  Add("Two", "exit 2");
  Add("Three", "echo 3");
  EXPECT_FALSE(runner_.RunAllButtonClick({}));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Running Command: One", "1", "...Finished",
                                      "Running Command: Two", "...Finished", "Error Code: 2"}));
  EXPECT_EQ(host_.calls.front(), "clear");
  EXPECT_EQ(host_.started, (std::vector<std::string>{"One 1/3", "Two 2/3"}));
  EXPECT_EQ(host_.finished, std::vector<std::string>{"failed 2"});
}

// Run runs the selected command as 1 of 1; with no command selected it runs nothing and reports
// no run.
TEST_F(CommandRunnerTest, RunReportsTheSelectedCommandOnly) {
  Add("One", "echo 1");
  Add("Two", "echo 2");
  project_.Selected = 1;
  runner_.RunButtonClick({});
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Two", "2", "...Finished"}));
  EXPECT_EQ(host_.started, std::vector<std::string>{"Two 1/1"});
  EXPECT_EQ(host_.finished, std::vector<std::string>{"succeeded"});

  project_.Selected.reset();
  runner_.RunButtonClick({});
  EXPECT_EQ(host_.started.size(), 1u);
  EXPECT_EQ(host_.finished.size(), 1u);
}

TEST_F(CommandRunnerTest, OptionsShowTheCommandLineOrRunNothing) {
  setenv("VANTREL_TEST_DIR", dir_.path().c_str(), 1);
  Add("A", "echo %VANTREL_TEST_DIR%", "%VANTREL_TEST_DIR%");
  Add("B", "echo %VANTREL_UNSET_VAR%");
  RunOptions options;
  options.show_command_line = true;
  options.dont_run = true;
  EXPECT_TRUE(runner_.RunAllButtonClick(options));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Running Command: A", " CommandLine: echo " + dir_.path(),
                                      " StartDir:    " + dir_.path(), "Running Command: B",
                                      "Couldn't find Environment Var: VANTREL_UNSET_VAR",
                                      " CommandLine: echo ", " StartDir:    "}));
}

TEST_F(CommandRunnerTest, FiltersEachPieceAndLocatesErrors) {
  WriteFile(dir_ / "Keil.flt", "\"banner\",0,delete\r\n\"*** \",1,append,5,100\r\n");
  std::int32_t n =
      Add("Compile", "printf 'banner\\nE IN LINE 7 OF A.C: bad\\n*** more\\n';printf 'x'", "", true,
          false, "Keil");
  std::int32_t missing = Add("NoFilter", "echo a;echo b", "", true, false, "Gone");
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  ASSERT_EQ(log_.size(), 6u);
  EXPECT_TRUE(log_[1].error->Hidden);
  EXPECT_EQ(log_[2].text, "E  bad: more @ Line7");
  EXPECT_EQ(log_[2].error->SourceFile, "a.c");
  EXPECT_EQ(log_[2].error->SourceLine, 7);
  EXPECT_EQ(log_[2].error->Severity, ErrorSeverity::kError);
  EXPECT_EQ(log_[2].error->StartDir, "") << "a Keil file is looked for under the source paths";
  EXPECT_EQ(log_[4].text, "x");  // a last line without a line end, before "...Finished"

  log_.Clear();
  EXPECT_TRUE(runner_.RunCommand(missing, {}));
  const std::string message = "Can't find filter: " + dir_.path() + "Gone.flt";
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: NoFilter", message, "a",
                                             "...Finished", message, "b", "...Finished"}));
  EXPECT_EQ(log_[1].error, nullptr) << "the filter's message is a line of the program's own";
}

TEST_F(CommandRunnerTest, LosesNothingOfALargeOutput) {
  // More than the pipe holds, written faster than any poll: every line arrives, in order.
  std::int32_t n = Add("Big", "seq 1 200000");
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  ASSERT_EQ(log_.size(), 200002u);
  for (std::size_t i = 1; i <= 200000; ++i) ASSERT_EQ(log_[i].text, std::to_string(i));
}

// CPU time used so far by all threads of this test program.
std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A child that closes its output early and runs on: the pipe has reached its end long before the
// child does, and the worker waits for the child instead of reading the ended pipe again and again.
TEST_F(CommandRunnerTest, ClosedOutputDoesNotMakeTheWorkerSpin) {
  std::int32_t n = Add("Quiet", "exec >/dev/null 2>&1 && sleep 1");
  const auto cpu_start = ProcessCpuTime();
  const auto wall_start = std::chrono::steady_clock::now();
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  const auto wall = std::chrono::steady_clock::now() - wall_start;
  const auto cpu = ProcessCpuTime() - cpu_start;
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Quiet", "...Finished"}));
  ASSERT_GE(wall, std::chrono::milliseconds(900)) << "the child did not run on";
  EXPECT_LT(cpu * 3, wall) << "cpu " << std::chrono::duration<double>(cpu).count() << " s, wall "
                           << std::chrono::duration<double>(wall).count() << " s";
}

// A worker starts one child at most; asking again is refused with a warning and changes nothing.
TEST_F(CommandRunnerTest, WorkerRefusesASecondLaunch) {
  TBuildThread worker("sleep 1", true, log_, "", "", {dir_.path(), host_, hand_over_});
  worker.Launch();
  ASSERT_TRUE(worker.Running());
  worker.Launch();
  EXPECT_EQ(host_.warnings, std::vector<std::string>{kAlreadyRunningWarning});
  EXPECT_FALSE(worker.StartFailed());
  while (worker.Running())
    host_.Wait(std::chrono::milliseconds(200), hand_over_, [] { return false; });
  EXPECT_EQ(worker.ExitCode(), 0u);
  EXPECT_EQ(Log(), std::vector<std::string>{"...Finished"});
}

}  // namespace
}  // namespace vantrel
