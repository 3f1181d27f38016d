// vantrel-run and the signals and terminals of POSIX: a stop signal ends the command's whole
// tree and the run, and a command cannot open the runner's terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/RunnerSpawn.h"
#include "platform/ProcessProbe.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ExitCodeWithin;
using testing::ReadFile;
using testing::ReadToEnd;
using testing::ScopedTempDir;
using testing::Spawned;
using testing::SpawnRunner;
using testing::WriteFile;

class RunnerSignalsTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

// SIGINT (Ctrl+C) and SIGTERM stop the run: the command's whole tree ends, a grandchild in a
// session of its own too, no further command starts, "Stopped" is printed, and the exit code
// says which signal it was.
TEST_F(RunnerSignalsTest, StopSignalsEndTheTreeAndTheRun) {
  using namespace std::chrono_literals;
  WriteFile(dir_ / "Hang.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
            "Item1=Command2\r\n"
            "[Command1]\r\nTitle=Hang\r\n"
            "Command=setsid sleep 30 & sleep 30 & echo $! >bg.pid && wait\r\n"
            "StartDir=" +
                dir_.path() +
                "\r\n"
                "[Command2]\r\nTitle=Never\r\nCommand=echo never >never.txt\r\n"
                "StartDir=" +
                dir_.path() + "\r\n");
  struct Case {
    int signal;
    int exit_code;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(c.signal);
    std::remove((dir_ / "bg.pid").c_str());
    const std::string marker =
        "VANTREL_TEST_TREE=stop-" + std::to_string(::getpid()) + "-" + std::to_string(c.signal);
    Spawned runner =
        SpawnRunner({"--all", "--dir", dir_.path(), "Hang"}, dir_ / "out.txt", {marker});
    ASSERT_NE(runner.pid, -1);
    ASSERT_TRUE(testing::Eventually([&] { return !ReadFile(dir_ / "bg.pid").empty(); }, 10000ms))
        << "the command did not start";
    // The runner itself carries the marker too. A process in the middle of starting its
    // program may not show its environment for a moment, so this is asked until it holds.
    EXPECT_TRUE(
        testing::Eventually([&] { return testing::ProcessesMarked(marker).size() >= 4u; }, 5000ms));
    ASSERT_EQ(::kill(runner.pid, c.signal), 0);

    EXPECT_EQ(ExitCodeWithin(runner.pid, 10000ms), c.exit_code);
    EXPECT_TRUE(ReadFile(dir_ / "out.txt").ends_with("Running Command: Hang\nStopped\n"))
        << ReadFile(dir_ / "out.txt");
    EXPECT_FALSE(std::ifstream(dir_ / "never.txt").good()) << "a command ran after the stop";
    EXPECT_TRUE(
        testing::Eventually([&] { return testing::ProcessesMarked(marker).empty(); }, 3000ms));
    testing::KillMarked(marker);
  }
}

// A stop signal reaches a run that starts no child at all (--dont-run) and ends it at its next
// step. The signal comes once the first line is out; left unread, the rest of the output fills
// the pipe long before the run could end, so the runner is mid-run then (busy, or held up by the
// pipe).
TEST_F(RunnerSignalsTest, StopSignalEndsADontRunRun) {
  using namespace std::chrono_literals;
  constexpr int kCommands = 2000;
  std::string ini =
      "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=" + std::to_string(kCommands) + "\r\n";
  for (int i = 0; i < kCommands; ++i) {
    ini += "Item" + std::to_string(i) + "=Command" + std::to_string(i + 1) + "\r\n";
  }
  const std::string padding(200, 'x');
  for (int i = 0; i < kCommands; ++i) {
    ini += "[Command" + std::to_string(i + 1) + "]\r\nTitle=" + std::to_string(i) + padding +
           "\r\nCommand=echo never >never.txt\r\nStartDir=" + dir_.path() + "\r\n";
  }
  WriteFile(dir_ / "Many.ini", ini);

  Spawned runner = SpawnRunner({"--all", "--dont-run", "--dir", dir_.path(), "Many"}, "");
  ASSERT_NE(runner.pid, -1);
  // The first line shows the run is going on; unread, the rest soon fills the pipe.
  char first[64];
  ASSERT_GT(::read(runner.out, first, sizeof first), 0);
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(::kill(runner.pid, SIGINT), 0);
  const std::string out = std::string(first, sizeof first) + ReadToEnd(runner.out);

  EXPECT_EQ(ExitCodeWithin(runner.pid, 10000ms), 130);
  EXPECT_TRUE(out.ends_with("\nStopped\n"));
  std::size_t commands = 0;
  for (std::size_t at = 0; (at = out.find("Running Command: ", at)) != std::string::npos; ++at) {
    ++commands;
  }
  EXPECT_LT(commands, static_cast<std::size_t>(kCommands));
  EXPECT_FALSE(std::ifstream(dir_ / "never.txt").good());
}

// Started from a terminal, a command that opens the terminal (sudo, ssh, a credential prompt)
// fails at once with its own message: it has no controlling terminal, so it is neither stopped
// by the terminal nor left waiting for it.
TEST_F(RunnerSignalsTest, ACommandCannotOpenTheTerminal) {
  using namespace std::chrono_literals;
  WriteFile(dir_ / "Tty.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
            "[Command1]\r\nTitle=Prompt\r\nCommand=read answer </dev/tty && echo got it\r\n");
  const std::string program = std::string(VANTREL_BIN_DIR) + "/vantrel-run";
  const std::string project = dir_ / "Tty.ini";
  int terminal = -1;
  // The runner leads a session whose controlling terminal is a new pseudo-terminal, as a shell
  // in a terminal window starts it.
  const pid_t runner = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_NE(runner, -1);
  if (runner == 0) {
    ::execl(program.c_str(), program.c_str(), project.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const int exit_code = ExitCodeWithin(runner, 10000ms);
  // The terminal's output; the terminal reports EIO once its last user has gone.
  const std::string out = ReadToEnd(terminal);
  EXPECT_EQ(exit_code, 1) << out;
  EXPECT_NE(out.find("/dev/tty"), std::string::npos) << out;
  EXPECT_NE(out.find("Error Code: "), std::string::npos) << out;
  EXPECT_EQ(out.find("got it"), std::string::npos) << out;
}

// A stop signal that comes in the runner's first moments, before or while it loads the
// project, stops it cleanly: it ends (by the signal itself, or with 128 + its number), no
// command starts after it came, and nothing is left running.
TEST_F(RunnerSignalsTest, ASignalAtTheVeryStartStopsCleanly) {
  using namespace std::chrono_literals;
  WriteFile(dir_ / "Early.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
            "[Command1]\r\nTitle=Early\r\nCommand=echo ran >ran.txt && sleep 30\r\nStartDir=" +
                dir_.path() + "\r\n");
  for (const auto delay : {0us, 200us, 1000us, 3000us, 10000us, 30000us}) {
    SCOPED_TRACE(delay.count());
    std::remove((dir_ / "ran.txt").c_str());
    const std::string marker = "VANTREL_TEST_TREE=early-" + std::to_string(::getpid()) + "-" +
                               std::to_string(delay.count());
    Spawned runner = SpawnRunner({"--dir", dir_.path(), "Early"}, dir_ / "out.txt", {marker});
    ASSERT_NE(runner.pid, -1);
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(::kill(runner.pid, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(testing::Eventually(
        [&] { return ::waitpid(runner.pid, &status, WNOHANG) == runner.pid; }, 10000ms))
        << "the runner did not end";
    const bool by_signal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    const bool by_exit = WIFEXITED(status) && WEXITSTATUS(status) == 143;
    EXPECT_TRUE(by_signal || by_exit) << status;
    const std::string out = ReadFile(dir_ / "out.txt");
    // A command that ran, or was announced (the stop may end its child before its first step),
    // ends with "Stopped"; one that ran was announced.
    const bool announced = out.find("Running Command") != std::string::npos;
    if (std::ifstream(dir_ / "ran.txt").good()) {
      EXPECT_TRUE(announced) << out;
    }
    if (announced) {
      EXPECT_TRUE(out.ends_with("Stopped\n")) << out;
    }
    EXPECT_TRUE(
        testing::Eventually([&] { return testing::ProcessesMarked(marker).empty(); }, 3000ms));
    testing::KillMarked(marker);
  }
}

}  // namespace
}  // namespace vantrel
