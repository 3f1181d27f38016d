// vantrel-run's own output on POSIX: a write that fails fails the run, a reader that goes away
// stops the command's whole tree, and a pipe gets each line as it comes.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/RunnerSpawn.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using testing::ExitCodeWithin;
using testing::ReadFile;
using testing::ReadToEnd;
using testing::ScopedTempDir;
using testing::Spawned;
using testing::SpawnRunner;
using testing::WriteFile;

class RunnerOutputTest : public ::testing::Test {
 protected:
  // Project P with one command, started in the test's folder. (A ";" would split the command
  // line into pieces: shell loops go into a script of their own.)
  void WriteProject(const std::string& command) {
    WriteFile(dir_ / "P.ini",
              "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
              "[Command1]\r\nTitle=T\r\nCommand=" +
                  command + "\r\nStartDir=" + dir_.path() + "\r\n");
  }
  // Runs `shell_line` with sh; its exit code.
  static int Shell(const std::string& shell_line) {
    const int status = std::system(shell_line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Runner() const {
    return "'" + std::string(VANTREL_BIN_DIR) + "/vantrel-run' --dir '" + dir_.path() + "'";
  }

  ScopedTempDir dir_;
};

// Output that cannot be written (a full disk; /dev/full) fails the run and the listing with 1,
// and says why on standard error; it is never reported as success.
TEST_F(RunnerOutputTest, AFailedWriteFailsTheRun) {
  WriteProject("echo hello");
  for (const char* what : {" P", " --all P", " --list P"}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Shell(Runner() + what + " >/dev/full 2>'" + dir_ / "err.txt'"), 1);
    EXPECT_EQ(ReadFile(dir_ / "err.txt"),
              "vantrel-run: cannot write the output: No space left on device\n");
  }
}

// A reader that goes away (| head -1) stops the run as Stop does: the command's whole tree
// ends, and the runner exits with 141 instead of dying of SIGPIPE and leaving it running.
TEST_F(RunnerOutputTest, AClosedPipeStopsTheCommandsTree) {
  WriteFile(dir_ / "tick.sh", "sleep 60 &\nwhile :; do echo tick; sleep 0.01; done\n");
  WriteProject("sh tick.sh");
  const std::string marker = "VANTREL_TEST_TREE=pipe-" + std::to_string(::getpid());
  EXPECT_EQ(Shell("{ " + marker + " " + Runner() + " P; echo $? >'" + dir_ / "status.txt'; } | " +
                  "head -1 >'" + dir_ / "first.txt'"),
            0);
  EXPECT_EQ(ReadFile(dir_ / "first.txt"), "Running Command: T\n");
  EXPECT_EQ(ReadFile(dir_ / "status.txt"), "141\n");
  EXPECT_TRUE(testing::Eventually([&] { return testing::ProcessesMarked(marker).empty(); }, 3000ms))
      << "the command's tree outlived the runner";
  testing::KillMarked(marker);
}

// Output to a pipe (tee, a CI log) comes line by line: the first line is there while the
// command still runs, not only when the runner ends.
TEST_F(RunnerOutputTest, APipeGetsLinesAsTheyCome) {
  WriteFile(dir_ / "wait.sh", "until [ -e go ]; do sleep 0.02; done\n");
  WriteProject("echo one && sh wait.sh && echo two");
  Spawned runner = SpawnRunner({"--dir", dir_.path(), "P"}, "");
  ASSERT_NE(runner.pid, -1);
  std::string seen;
  const bool first_came = testing::Eventually(
      [&] {
        pollfd ready{runner.out, POLLIN, 0};
        if (::poll(&ready, 1, 20) == 1) {
          char buffer[256];
          const ssize_t got = ::read(runner.out, buffer, sizeof buffer);
          if (got > 0) seen.append(buffer, static_cast<std::size_t>(got));
        }
        return seen.find("one\n") != std::string::npos;
      },
      10000ms);
  WriteFile(dir_ / "go", "");
  EXPECT_TRUE(first_came) << "only at the end: " << seen;
  seen += ReadToEnd(runner.out);
  EXPECT_EQ(seen, "Running Command: T\none\ntwo\n...Finished\n");
  EXPECT_EQ(ExitCodeWithin(runner.pid, 10000ms), 0);
}

}  // namespace
}  // namespace vantrel
