// vantrel-run as a user runs it: a real process on real project files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

struct Result {
  int exit_code = -1;
  std::string out;
};

// Runs vantrel-run with the arguments (already quoted for the shell); stderr goes to out too
// when `with_errors`.
Result RunRunner(const std::string& args, bool with_errors = false) {
  std::string command = std::string(VANTREL_BIN_DIR) + "/vantrel-run " + args +
                        (with_errors ? " 2>&1" : " 2>/dev/null");
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    result.out.append(buffer, got);
  int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class RunnerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(
        dir_ / "Build.ini",
        "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=3\r\nItem0=Command1\r\n"
        "Item1=Command2\r\nItem2=Command3\r\n"
        "[Command1]\r\nTitle=Compile\r\nCommand=printf 'noise\\nE IN LINE 4 OF M.C: bad\\n'\r\n"
        "Filter=F\r\n"
        "[Command2]\r\nTitle=Fail\r\nCommand=exit 5\r\n"
        "[Command3]\r\nTitle=Never\r\nCommand=echo never\r\n");
    WriteFile(dir_ / "F.flt", "\"noise\",0,delete\r\n\"bad\",0,explode\r\n");
  }
  ScopedTempDir dir_;
};

TEST_F(RunnerProcessTest, JsonLinesDescribeTheLog) {
  Result result = RunRunner("--json --unfiltered --dir " + dir_.path() + " Build Compile");
  EXPECT_EQ(result.exit_code, 0);
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  while (start < result.out.size()) {
    std::size_t end = result.out.find('\n', start);
    lines.push_back(nlohmann::json::parse(result.out.substr(start, end - start)));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], nlohmann::json({{"text", "Running Command: Compile"}}));
  EXPECT_EQ(lines[1],
            nlohmann::json({{"text", "noise"}, {"file", ""}, {"line", 0}, {"hidden", true}}));
  EXPECT_EQ(lines[2],
            nlohmann::json(
                {{"text", "E  bad @ Line4"}, {"file", "m.c"}, {"line", 4}, {"hidden", false}}));
  EXPECT_EQ(lines[3], nlohmann::json({{"text", "...Finished"}}));

  // The filtered view leaves the hidden line out; the unknown action is warned once, on stderr.
  Result filtered = RunRunner("--dir " + dir_.path() + " Build", true);
  EXPECT_EQ(filtered.out,
            "Running Command: Compile\nINTERNAL ERROR: Unknown action\nE  bad @ Line4\n"
            "...Finished\n");
}

TEST_F(RunnerProcessTest, ExitCodesTellTheOutcome) {
  Result all = RunRunner("--all " + dir_ / "Build.ini");
  EXPECT_EQ(all.exit_code, 1);
  EXPECT_TRUE(all.out.ends_with("Running Command: Fail\n...Finished\nError Code: 5\n"));
  EXPECT_EQ(RunRunner("--dir " + dir_.path() + " Build Nope").exit_code, 2);
  EXPECT_EQ(RunRunner("--bogus Build").exit_code, 2);
  EXPECT_EQ(RunRunner("").exit_code, 2);
  EXPECT_EQ(RunRunner("--dont-run --all " + dir_ / "Build.ini").out,
            "Running Command: Compile\nRunning Command: Fail\nRunning Command: Never\n");
}

// State letter of a process from /proc ('Z' for a zombie), or '-' when there is none.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? '-' : text[paren + 2];
}

// Ctrl+C ends the command's whole process group, a background grandchild included, and the
// runner exits with 130.
TEST_F(RunnerProcessTest, InterruptEndsTheChildGroupAndExitsWith130) {
  using namespace std::chrono_literals;
  WriteFile(dir_ / "Hang.ini",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
            "Item1=Command2\r\n"
            "[Command1]\r\nTitle=Hang\r\nCommand=sleep 30 & echo $! >bg.pid && wait\r\n"
            "StartDir=" +
                dir_.path() +
                "\r\n"
                "[Command2]\r\nTitle=Never\r\nCommand=echo never >never.txt\r\n"
                "StartDir=" +
                dir_.path() + "\r\n");
  const std::string program = std::string(VANTREL_BIN_DIR) + "/vantrel-run";
  std::vector<std::string> args = {program, "--all", "--dir", dir_.path(), "Hang"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t runner = -1;
  const int spawned =
      ::posix_spawn(&runner, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);

  int grandchild = 0;
  for (auto start = std::chrono::steady_clock::now();
       grandchild == 0 && std::chrono::steady_clock::now() - start < 10s;
       std::this_thread::sleep_for(20ms)) {
    std::ifstream(dir_ / "bg.pid") >> grandchild;
  }
  ASSERT_NE(grandchild, 0) << "the command did not start";
  ASSERT_EQ(::kill(runner, SIGINT), 0);

  int status = 0;
  ASSERT_EQ(::waitpid(runner, &status, 0), runner);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_FALSE(std::ifstream(dir_ / "never.txt").good()) << "a command ran after the interrupt";
  // Ended: at most a zombie is left for its new parent to collect.
  char state = ProcessState(grandchild);
  for (auto start = std::chrono::steady_clock::now();
       state != 'Z' && state != '-' && std::chrono::steady_clock::now() - start < 5s;
       std::this_thread::sleep_for(20ms)) {
    state = ProcessState(grandchild);
  }
  EXPECT_TRUE(state == 'Z' || state == '-') << "state " << state;
  if (state != 'Z' && state != '-') ::kill(grandchild, SIGKILL);
}

TEST_F(RunnerProcessTest, ListUpgradesAnOlderFileInPlace) {
  WriteFile(dir_ / "Old.ini", "[Build]\r\nCommand=make\r\n[Clean]\r\nCommand=make clean\r\n");
  Result result = RunRunner("--list --dir " + dir_.path() + " Old");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "Build\nClean\n");
  EXPECT_NE(ReadFile(dir_ / "Old.ini").find("[Command1]\r\nTitle=Clean\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrel
