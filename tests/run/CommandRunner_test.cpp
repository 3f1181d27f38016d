// The runner on real children: every command starts the helper program (vantrel_test_child)
// through this system's interpreter (sh -c, cmd /C) or directly, so the cases serve every
// system.
#include "run/CommandRunner.h"

#include <gtest/gtest.h>
#include <time.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/BuildThread.h"
#include "run/CommandRunnerFixture.h"
#include "support/TestChild.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::ChildCommand;
using testing::CommandRunnerTest;
using testing::WriteFile;

TEST_F(CommandRunnerTest, RunsEachPieceInItsOwnWorker) {
  std::int32_t n =
      Add("Both", ChildCommand({"out:one\\n"}) + ";" + ChildCommand({"out:two\\n"}) + ";");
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
  std::int32_t n =
      Add("Fails", ChildCommand({"out:before\\n", "exit:3"}) + ";" + ChildCommand({"out:never"}));
  EXPECT_FALSE(runner_.RunCommand(n, {}));
  // The piece that failed is named, and the next does not run.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Running Command: Fails", "before", "...Finished", "Error Code: 3",
                       "Piece 1 of 2 failed: " + ChildCommand({"out:before\\n", "exit:3"})}));
  EXPECT_TRUE(host_.red);
  EXPECT_EQ(host_.finished, std::vector<std::string>{"failed 3"});

  // A crash's code: an exception's code with the top bit set is shown as an unsigned number
  // (Windows), killed by a signal gives 128+N (POSIX).
  log_.Clear();
  EXPECT_FALSE(runner_.RunCommand(Add("Crashes", ChildCommand({"crash"})), {}));
  EXPECT_EQ(Log().back(), "Error Code: " + std::to_string(testing::kCrashExitCode));

  log_.Clear();
  const std::string ignored = ChildCommand({"exit:4"}) + ";" + ChildCommand({"out:next\\n"});
  EXPECT_TRUE(runner_.RunCommand(Add("Ignored", ignored, "", true, true), {}));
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
  const std::string child = ChildCommand({"out:x"});
  const Case cases[] = {
      {"missing directory", child.c_str(), missing.c_str(), true, nullptr},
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
  Add("One", ChildCommand({"out:1\\n"}));
  Add("Two", ChildCommand({"exit:2"}));
  Add("Three", ChildCommand({"out:3\\n"}));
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
  Add("One", ChildCommand({"out:1\\n"}));
  Add("Two", ChildCommand({"out:2\\n"}));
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

// A command's own variables reach every piece's child, in place of the program's own of that
// name, their values expanded as the command line is; an entry without a name is logged.
TEST_F(CommandRunnerTest, CommandEnvironmentReachesEveryPiece) {
  setenv("VANTREL_ENV_BASE", "base", 1);
  setenv("VANTREL_ENV_REPLACED", "program's", 1);
  const std::string show = ChildCommand({"env:VANTREL_ENV_A", "env:VANTREL_ENV_REPLACED"});
  std::int32_t n = Add("Env", show + ";" + show, "", true, false, "",
                       "VANTREL_ENV_A=a;;b %VANTREL_ENV_BASE%; =nameless; "
                       "VANTREL_ENV_REPLACED=command's");
  RunOptions options;
  options.show_command_line = true;
  EXPECT_TRUE(runner_.RunCommand(n, options));
  const std::vector<std::string> log = Log();
  const std::vector<std::string> expected_children = {"a;b base", "command's"};
  int seen = 0;
  for (std::size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i] == expected_children[0] && log[i + 1] == expected_children[1]) ++seen;
  }
  EXPECT_EQ(seen, 2) << "both pieces";
  EXPECT_NE(std::find(log.begin(), log.end(), "Environment entry without a name: =nameless"),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), " Environment: VANTREL_ENV_A=a;b base"), log.end());
  unsetenv("VANTREL_ENV_BASE");
  unsetenv("VANTREL_ENV_REPLACED");
}

TEST_F(CommandRunnerTest, FiltersEachPieceAndLocatesErrors) {
  WriteFile(dir_ / "Keil.flt", "\"banner\",0,delete\r\n\"*** \",1,append,5,100\r\n");
  std::int32_t n = Add("Compile",
                       ChildCommand({"out:banner\\nE IN LINE 7 OF A.C: bad\\n*** more\\n"}) + ";" +
                           ChildCommand({"out:x"}),
                       "", true, false, "Keil");
  std::int32_t missing =
      Add("NoFilter", ChildCommand({"out:a\\n"}) + ";" + ChildCommand({"out:b\\n"}), "", true,
          false, "Gone");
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
  EXPECT_FALSE(log_[1].error) << "the filter's message is a line of the program's own";
}

TEST_F(CommandRunnerTest, LosesNothingOfALargeOutput) {
  // More than the pipe holds, written faster than any poll, and directly as well as through the
  // interpreter: every line arrives whole.
  constexpr std::size_t kLines = 100000;
  for (bool use_interpreter : {true, false}) {
    SCOPED_TRACE(use_interpreter ? "through the interpreter" : "directly");
    log_.Clear();
    std::int32_t n =
        Add("Big", ChildCommand({"flood:" + std::to_string(kLines * 100)}), "", use_interpreter);
    EXPECT_TRUE(runner_.RunCommand(n, {}));
    ASSERT_EQ(log_.size(), kLines + 2);
    for (std::size_t i = 1; i <= kLines; ++i) ASSERT_EQ(log_[i].text, std::string(99, 'x')) << i;
    EXPECT_EQ(log_[kLines + 1].text, "...Finished");
  }
}

// CPU time used so far by all threads of this test program.
std::chrono::nanoseconds ProcessCpuTime() {
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // 100 ns units
#else
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
}

// A child that closes its output early and runs on: the pipe has reached its end long before the
// child does, and the worker waits for the child instead of reading the ended pipe again and again.
TEST_F(CommandRunnerTest, ClosedOutputDoesNotMakeTheWorkerSpin) {
  // Started directly: an interpreter waiting for its child would hold the pipe open itself.
  std::int32_t n = Add("Quiet", ChildCommand({"close", "sleep:1000"}), "", false);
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
  TBuildThread worker(ChildCommand({"sleep:1000"}), true, log_, "", "",
                      {dir_.path(), host_, hand_over_});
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

// A command that leaves a program running (a grandchild holding the pipe) ends its run when it
// ends itself; what the grandchild writes later is not waited for.
TEST_F(CommandRunnerTest, AGrandchildHoldingThePipeDoesNotHoldTheRunUp) {
  // The helper writes the grandchild's process id on a line of its own before it ends.
  std::int32_t n = Add("Leaves", ChildCommand({"out:early\\n", "bg", "sleep:3000", "out:late\\n"}));
  const auto start = Clock::now();
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  EXPECT_LT(Clock::now() - start, 2500ms);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "early");
  EXPECT_NE(log[2], "-1") << "the grandchild did not start";
  EXPECT_EQ(log[3], "...Finished");
}

// A Stop where no child runs ends the run at its next step: between two pieces, between two
// commands, during the second piece, and when no child is started at all ("Don't run
// command"). Nothing further starts, and "Stopped" ends the log.
TEST_F(CommandRunnerTest, StopEndsTheRunAtItsNextStep) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;  // titled A, B, C, ...
    bool dont_run;
    std::function<void()>* hook;  // where the test calls Stop
    const char* stop_after;       // once the log holds this line; nullptr: at the first call
    std::vector<std::string> log;
    const char* started;
  };
  const std::string one = ChildCommand({"out:one\\n"});
  const std::string two = ChildCommand({"out:two\\n"});
  const Case cases[] = {
      {"second piece running",
       {ChildCommand({"sleep:200"}) + ";" + ChildCommand({"sleep:100000"})},
       false,
       &host_.on_wait,
       "...Finished",
       {"Running Command: A", "...Finished", "Stopped"},
       "A 1/1"},
      {"between pieces",
       {one + ";" + two},
       false,
       &host_.on_rebuild,
       "...Finished",
       {"Running Command: A", "one", "...Finished", "Stopped"},
       "A 1/1"},
      {"between commands",
       {one, two},
       false,
       &host_.on_enable,
       nullptr,
       {"Running Command: A", "one", "...Finished", "Stopped"},
       "A 1/2"},
      {"no child at all",
       {one, two, ChildCommand({"out:three\\n"})},
       true,
       &host_.on_rebuild,
       nullptr,
       {"Running Command: A", "Stopped"},
       "A 1/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project_.LoadProject(c.name, nullptr);  // a fresh, empty project
    host_.Reset();
    char title = 'A';
    for (const std::string& command : c.commands) Add(std::string(1, title++), command);
    *c.hook = [&] {
      if (!c.stop_after || LogHas(c.stop_after)) runner_.Stop();
    };
    RunOptions options;
    options.dont_run = c.dont_run;
    const auto start = Clock::now();
    EXPECT_FALSE(runner_.RunAllButtonClick(options));
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(host_.started, std::vector<std::string>{c.started});
    EXPECT_EQ(host_.finished, std::vector<std::string>{"stopped"});
    EXPECT_TRUE(host_.red);
    EXPECT_TRUE(runner_.Stopped());
  }
}

// Requests during a run are ignored; Stop ends it. Stop with no run does nothing, and a new run
// starts unstopped.
TEST_F(CommandRunnerTest, RequestsDuringARunAreIgnoredAndStopEndsIt) {
  Add("Slow", ChildCommand({"sleep:30000"}) + ";" + ChildCommand({"out:never\\n"}));
  const std::int32_t next = Add("Next", ChildCommand({"out:next\\n"}));
  bool nested_ran = false;
  host_.on_wait = [&] {
    if (!nested_ran) {
      nested_ran = true;
      runner_.RunButtonClick({});  // F8 during the run: ignored, the log is not cleared
      EXPECT_TRUE(runner_.Busy());
      runner_.Stop();
    }
  };
  auto start = Clock::now();
  EXPECT_FALSE(runner_.RunAllButtonClick({}));
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Slow", "Stopped"}));

  host_.Reset();
  runner_.Stop();
  EXPECT_TRUE(runner_.RunCommand(next, {}));
  EXPECT_FALSE(runner_.Stopped());
  EXPECT_EQ(host_.finished, std::vector<std::string>{"succeeded"});
  EXPECT_EQ(Log().back(), "...Finished");
}

}  // namespace
}  // namespace vantrel
