#include "run/CommandRunner.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

#include "run/BuildThread.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

// A host without a window: waits block on the hand-over, and every call is recorded.
class RecordingHost : public RunHost {
 public:
  explicit RecordingHost(OutputLog& log) : log_(log) {}
  void ClearLog() override {
    log_.Clear();
    calls.push_back("clear");
  }
  void RebuildView() override {}
  void UpdateScrollWidth() override {}
  void SetLogColour(LogColour colour) override { red = colour == LogColour::kRed; }
  void SetCommandColumnEnabled(bool enabled) override {
    calls.push_back(enabled ? "enable" : "disable");
  }
  void ShowOutputPage() override {}
  void Wait(std::chrono::milliseconds period, HandOver& hand_over,
            const std::function<bool()>& done) override {
    ++waits;
    auto deadline = std::chrono::steady_clock::now() + period;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      hand_over.WaitForWork(std::chrono::milliseconds(20));
      hand_over.RunPending();
      if (on_wait) on_wait();
    }
    hand_over.RunPending();
  }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  bool ShuttingDown() const override { return false; }

  std::vector<std::string> calls, warnings;
  bool red = false;
  int waits = 0;
  std::function<void()> on_wait;

 private:
  OutputLog& log_;
};

class CommandRunnerTest : public ::testing::Test {
 protected:
  CommandRunnerTest() : host_(log_), runner_(project_, log_, host_, hand_over_) {
    project_.ProjectDir = dir_.path();
    project_.LoadProject("P", nullptr);
  }

  // Adds a command with the given values; returns its number.
  std::int32_t Add(const std::string& title, const std::string& command,
                   const std::string& start_dir = "", bool use_interpreter = true,
                   bool ignore = false, const std::string& filter = "") {
    project_.NewCommand();
    project_.WriteSelectedTitle(title);
    project_.WriteCommandField("Command", command);
    project_.WriteCommandField("StartDir", start_dir);
    project_.WriteCommandField("Filter", filter);
    project_.WriteCommandFlag("UseCommand", use_interpreter);
    project_.WriteCommandFlag("IgnoreRetCode", ignore);
    return project_.Commands.back().number;
  }

  std::vector<std::string> Log() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < log_.size(); ++i) texts.emplace_back(log_[i].text);
    return texts;
  }

  ScopedTempDir dir_;
  ProjectFile project_;
  OutputLog log_;
  HandOver hand_over_;
  RecordingHost host_;
  CommandRunner runner_;
};

TEST_F(CommandRunnerTest, RunsEachPieceInItsOwnWorker) {
  std::int32_t n = Add("Both", "echo one;echo  two;");
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Both", "one", "...Finished", "two",
                                             "...Finished"}));
  EXPECT_FALSE(host_.red);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"disable", "enable"}));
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
  EXPECT_EQ(*log_[2].error, TFileError("a.c", 7, false));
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

TEST_F(CommandRunnerTest, ABackgroundGrandchildDoesNotHoldTheRunUp) {
  std::int32_t n = Add("Leaves", "(sleep 5 && echo late) & echo early");
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(runner_.RunCommand(n, {}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Leaves", "early", "...Finished"}));
}

TEST_F(CommandRunnerTest, RequestsDuringARunAreIgnoredAndInterruptEndsIt) {
  std::int32_t n = Add("Slow", "sleep 30;echo never");
  Add("Next", "echo never either");
  bool nested_ran = false;
  host_.on_wait = [&] {
    if (!nested_ran) {
      nested_ran = true;
      runner_.RunButtonClick({});  // F8 during the run: ignored, the log is not cleared
      EXPECT_TRUE(runner_.Busy());
      runner_.Interrupt();
    }
  };
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(runner_.RunAllButtonClick({}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Running Command: Slow", "...Finished", "Error Code: 143"}));
  (void)n;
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
