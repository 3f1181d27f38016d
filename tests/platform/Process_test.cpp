#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ProcessProbe.h"
#include "platform/ProcessWatch.h"
#include "support/TempDir.h"

namespace vantrel::platform {
namespace {

using namespace std::chrono_literals;
using testing::Clock;
using testing::Drain;
using testing::kLongWait;
using testing::kNoProcess;
using testing::kPrompt;
using testing::ProcessState;
using testing::ScopedTempDir;
using testing::Since;
using testing::Watch;
using testing::Watched;

// Waits up to kStateWait for the process to reach one of `states` (state letters or
// kNoProcess).
constexpr auto kStateWait = 5s;
bool ReachesState(int pid, std::string_view states) {
  return testing::Eventually(
      [&] { return states.find(ProcessState(pid)) != std::string_view::npos; }, kStateWait);
}

// The first line the child writes, as a number (a process id it reports); 0 when none comes.
int ReadNumberLine(Process& process, std::string& out) {
  for (auto start = Clock::now();
       out.find('\n') == std::string::npos && Since(start) < kLongWait;) {
    process.WaitForActivity(kLongWait);
    Drain(process, out);
  }
  return out.find('\n') == std::string::npos ? 0 : std::stoi(out);
}

std::optional<std::string> StartShell(Process& process, const std::string& script,
                                      const std::string& work_dir = "/") {
  return process.Start({"sh", "-c", script}, work_dir);
}

// Exit codes and the shared output stream of children that run to their end.
TEST(ProcessTest, ReportsExitCodeAndOutputInWriteOrder) {
  struct Case {
    const char* name;
    const char* script;
    std::uint32_t exit_code;
    const char* output;
  };
  const Case cases[] = {
      {"exit code", "exit 3", 3, ""},
      {"killed by signal gives 128+N", "kill -TERM $$", 143, ""},
      {"stderr interleaved with stdout", "echo a; echo b >&2; echo c", 0, "a\nb\nc\n"},
      {"last line without newline", "printf 'one\\nlast'; exit 5", 5, "one\nlast"},
      {"stdin is /dev/null", "cat; echo done", 0, "done\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    ASSERT_TRUE(process.PipeOk());
    ASSERT_EQ(StartShell(process, c.script), std::nullopt);
    EXPECT_TRUE(process.Started());
    Watched watched = Watch(process);
    EXPECT_EQ(watched.exit_code, c.exit_code);
    EXPECT_EQ(watched.output, c.output);
    EXPECT_LT(watched.elapsed, kPrompt);
    // The child is reaped once; asking again gives the same answer.
    EXPECT_EQ(process.PollExit(), c.exit_code);
  }
}

// The child runs in the folder it was given, not in ours.
TEST(ProcessTest, RunsInWorkDir) {
  ScopedTempDir dir;
  Process process;
  ASSERT_EQ(process.Start({"pwd", "-P"}, dir.path()), std::nullopt);
  Watched watched = Watch(process);
  EXPECT_EQ(watched.exit_code, 0u);
  EXPECT_EQ(watched.output, std::filesystem::canonical(dir.path()).string() + "\n");
}

// A child that fails to start gives the system's reason and leaves nothing running.
TEST(ProcessTest, StartFailureGivesReason) {
  ScopedTempDir dir;
  const std::string not_executable = dir / "plain.txt";
  testing::WriteFile(not_executable, "echo hi\n");
  ::chmod(not_executable.c_str(), 0644);
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::string work_dir;
    const char* reason;  // nullptr: any non-empty text.
  };
  const Case cases[] = {
      {"program not on PATH", {"vantrel-no-such-program-7c1f"}, dir.path(), std::strerror(ENOENT)},
      {"missing program path", {dir / "missing"}, dir.path(), std::strerror(ENOENT)},
      {"not executable", {not_executable}, dir.path(), std::strerror(EACCES)},
      {"missing work dir", {"sh", "-c", "true"}, dir / "missing/", std::strerror(ENOENT)},
      {"work dir is a file", {"sh", "-c", "true"}, not_executable, std::strerror(ENOTDIR)},
      {"empty argv", {}, dir.path(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    std::optional<std::string> reason = process.Start(c.argv, c.work_dir);
    ASSERT_TRUE(reason.has_value());
    if (c.reason) {
      EXPECT_EQ(*reason, c.reason);
    } else {
      EXPECT_FALSE(reason->empty());
    }
    EXPECT_FALSE(process.Started());
    EXPECT_EQ(process.Id(), -1);
    EXPECT_EQ(process.PollExit(), std::nullopt);
  }
}

// Only one child per object.
TEST(ProcessTest, SecondStartFails) {
  Process process;
  ASSERT_EQ(StartShell(process, "exit 0"), std::nullopt);
  int first_id = process.Id();
  EXPECT_TRUE(StartShell(process, "exit 1").has_value());
  EXPECT_EQ(process.Id(), first_id);
  EXPECT_EQ(Watch(process).exit_code, 0u);
}

// More output than the pipe holds arrives complete while the watcher drains it.
TEST(ProcessTest, DeliversOutputLargerThanThePipe) {
  constexpr std::size_t kSize = 3'000'000;
  Process process;
  ASSERT_EQ(StartShell(process, "head -c 3000000 /dev/zero | tr '\\0' x"), std::nullopt);
  Watched watched = Watch(process);
  EXPECT_EQ(watched.exit_code, 0u);
  EXPECT_EQ(watched.output.size(), kSize);
  EXPECT_EQ(watched.output.find_first_not_of('x'), std::string::npos);
  char byte;
  EXPECT_EQ(process.ReadSome(&byte, 1), 0u);
}

// Output left in the pipe after the child ended is read in pieces of at most the capacity
// asked for; once the pipe is read empty at its end, every read gives 0.
TEST(ProcessTest, ReadSomeTakesWhatIsLeftAfterTheEndInPieces) {
  Process process;
  ASSERT_EQ(StartShell(process, "printf 12345"), std::nullopt);
  for (auto start = Clock::now(); !process.PollExit() && Since(start) < kLongWait;) {
    process.WaitForActivity(kLongWait);
  }
  ASSERT_EQ(process.PollExit(), 0u);
  char buffer[8] = {};
  ASSERT_EQ(process.ReadSome(buffer, 3), 3u);
  EXPECT_EQ(std::string_view(buffer, 3), "123");
  ASSERT_EQ(process.ReadSome(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string_view(buffer, 2), "45");
  EXPECT_EQ(process.ReadSome(buffer, sizeof buffer), 0u);
  EXPECT_EQ(process.ReadSome(buffer, sizeof buffer), 0u);
  EXPECT_EQ(process.ReadSome(buffer, 0), 0u);
}

// A background grandchild that keeps the pipe open does not keep the watcher waiting: the end
// of the child itself is noticed, and after it only what the pipe held then is read, however
// fast the grandchild writes on.
TEST(ProcessTest, ChildEndIsSeenWhileGrandchildHoldsThePipe) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"silent grandchild", "(sleep 5; echo late) & echo early"},
      {"grandchild writing as fast as it can", "yes & echo early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    ASSERT_EQ(StartShell(process, c.script), std::nullopt);
    Watched watched = Watch(process);
    EXPECT_EQ(watched.exit_code, 0u);
    EXPECT_NE(watched.output.find("early\n"), std::string::npos);
    EXPECT_EQ(watched.output.find("late"), std::string::npos);
    EXPECT_LT(watched.elapsed, kPrompt);
    // No more than a pipe can hold (the system's limit for one is 1 MiB).
    EXPECT_LE(watched.read_after_end, std::size_t{1} << 20);
    char byte;
    EXPECT_EQ(process.ReadSome(&byte, 1), 0u) << "the output goes on after the child's end";
    // Left running by the child; the tree still knows it. A process started just as Kill
    // looked is ended by the next call, as the worker repeats it.
    EXPECT_TRUE(testing::Eventually(
        [&] {
          process.Kill();
          return !process.TreeAlive();
        },
        kPrompt));
  }
}

// One wait returns soon after a silent child ends, even though the pipe stays open.
TEST(ProcessTest, WaitReturnsWhenSilentChildEnds) {
  Process process;
  ASSERT_EQ(StartShell(process, "sleep 5 & exit 4"), std::nullopt);
  const auto start = Clock::now();
  process.WaitForActivity(kLongWait);
  EXPECT_LT(Since(start), kPrompt);
  // Without a pidfd the wait returns after a short poll interval instead; allow for that.
  for (auto poll_start = Clock::now(); !process.PollExit() && Since(poll_start) < kPrompt;) {
    process.WaitForActivity(kLongWait);
  }
  EXPECT_EQ(process.PollExit(), 4u);
  ::kill(-process.Id(), SIGKILL);
}

// The pipe reaching its end is news once (our copy of the write end is closed, so the child
// closing its own ends the output); after ReadSome saw it, waiting blocks again.
TEST(ProcessTest, EndOfOutputEndsOneWaitOnly) {
  Process process;
  ASSERT_EQ(StartShell(process, "exec >/dev/null 2>&1; sleep 30"), std::nullopt);
  auto start = Clock::now();
  process.WaitForActivity(kLongWait);
  EXPECT_LT(Since(start), kPrompt);
  char buffer[16];
  EXPECT_EQ(process.ReadSome(buffer, sizeof buffer), 0u);

  start = Clock::now();
  for (int i = 0; i < 3; ++i) process.WaitForActivity(100ms);
  EXPECT_GE(Since(start), 250ms);
  EXPECT_EQ(process.PollExit(), std::nullopt);
  process.Terminate();
  EXPECT_EQ(Watch(process).exit_code, 128u + SIGTERM);
}

// Wake ends a current wait from another thread, or the next one; it is used up by that wait.
TEST(ProcessTest, WakeEndsOneWait) {
  Process process;
  ASSERT_EQ(process.Start({"sleep", "30"}, "/"), std::nullopt);

  auto start = Clock::now();
  std::jthread waker([&process] {
    std::this_thread::sleep_for(200ms);
    process.Wake();
  });
  process.WaitForActivity(kLongWait);
  EXPECT_LT(Since(start), kPrompt);
  waker.join();

  process.Wake();
  start = Clock::now();
  process.WaitForActivity(kLongWait);
  EXPECT_LT(Since(start), kPrompt);

  start = Clock::now();
  process.WaitForActivity(300ms);
  EXPECT_GE(Since(start), 250ms);

  process.Terminate();
  EXPECT_EQ(Watch(process).exit_code, 128u + SIGTERM);
}

// The child leads a session of its own, and Terminate (with Kill for what ignores SIGTERM) ends
// every process it started: one in its process group (which a shell starts with SIGINT
// ignored), one that started a session of its own, such a one whose parent has ended since
// (known only because WatchTree saw it earlier), and one that is stopped.
TEST(ProcessTest, TerminateEndsTheWholeTree) {
  struct Case {
    const char* name;
    const char* script;  // writes the grandchild's id on its first line
    bool orphaned;       // the grandchild's parent ends on its own after a second
    bool ignores_term;
    std::uint32_t exit_code;
  };
  const Case cases[] = {
      {"background grandchild", "sleep 30 & echo $!; wait", false, false, 143},
      {"grandchild in a session of its own", "setsid sleep 30 & echo $!; wait", false, false, 143},
      {"orphan in a session of its own", "(setsid sleep 30 & echo $!; sleep 1); sleep 30", true,
       false, 143},
      {"stopped grandchild", "sleep 30 & kill -STOP $!; echo $!; wait", false, false, 143},
      {"tree that ignores SIGTERM", "trap '' TERM; sleep 30 & echo $!; wait", false, true, 137},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    ASSERT_EQ(StartShell(process, c.script), std::nullopt);
    EXPECT_EQ(::getsid(process.Id()), process.Id());
    EXPECT_EQ(::getpgid(process.Id()), process.Id());

    std::string out;
    const int grandchild = ReadNumberLine(process, out);
    ASSERT_NE(grandchild, 0);
    process.WatchTree();
    if (c.orphaned) {
      const int parent = testing::ParentOf(grandchild);
      ASSERT_TRUE(
          testing::Eventually([&] { return testing::ParentOf(grandchild) != parent; }, kStateWait));
      ASSERT_NE(::getsid(grandchild), process.Id());
    }

    process.Terminate();
    if (c.ignores_term) {
      std::this_thread::sleep_for(300ms);
      EXPECT_TRUE(process.TreeAlive());
      process.Kill();
    }
    EXPECT_TRUE(testing::Eventually([&] { return !process.TreeAlive(); }, kPrompt));
    EXPECT_EQ(process.PollExit(), c.exit_code);
    // At most a zombie is left for its new parent to collect.
    EXPECT_TRUE(ReachesState(grandchild, "Z-"));
    if (!testing::Ended(grandchild)) ::kill(grandchild, SIGKILL);
  }
}

// A child stopped by SIGSTOP is seen stopped (it would never end by itself) and ends when asked,
// as SIGCONT follows SIGTERM; the terminal's stop signals do not stop it at all, as it runs in a
// session of its own.
TEST(ProcessTest, StoppedChildIsNoticed) {
  Process stopped;
  ASSERT_EQ(StartShell(stopped, "kill -STOP $$; echo resumed"), std::nullopt);
  EXPECT_TRUE(testing::Eventually(
      [&] { return !stopped.PollExit() && stopped.StoppedBy() == "SIGSTOP"; }, kPrompt));
  stopped.Terminate();
  Watched watched = Watch(stopped);
  EXPECT_EQ(watched.exit_code, 128u + SIGTERM);
  EXPECT_EQ(watched.output, "");
  EXPECT_EQ(stopped.StoppedBy(), std::nullopt);

  Process terminal_stops;
  ASSERT_EQ(StartShell(terminal_stops, "kill -TSTP $$; kill -TTIN $$; kill -TTOU $$; echo on"),
            std::nullopt);
  watched = Watch(terminal_stops);
  EXPECT_EQ(watched.exit_code, 0u);
  EXPECT_EQ(watched.output, "on\n");
  EXPECT_LT(watched.elapsed, kPrompt);
}

// Signals this program blocks or ignores are not passed on: the child reacts to them normally.
TEST(ProcessTest, ChildGetsDefaultSignalHandling) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &old_pipe), 0);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigset_t old_mask;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &old_mask), 0);

  Process ignored_pipe;
  Process blocked_term;
  auto ignored_pipe_started = StartShell(ignored_pipe, "kill -PIPE $$; exit 7");
  auto blocked_term_started = StartShell(blocked_term, "kill -TERM $$; exit 7");

  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);

  ASSERT_EQ(ignored_pipe_started, std::nullopt);
  ASSERT_EQ(blocked_term_started, std::nullopt);
  EXPECT_EQ(Watch(ignored_pipe).exit_code, 128u + SIGPIPE);
  EXPECT_EQ(Watch(blocked_term).exit_code, 128u + SIGTERM);
}

// The processes of the system that `wanted` picks by id.
template <typename Wanted>
std::vector<int> ProcessesWhere(Wanted wanted) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (wanted(std::stoi(name))) found.push_back(std::stoi(name));
  }
  return found;
}

// Ending the object never leaves a zombie: an ended child is reaped at once, and a running
// one keeps running and is reaped when it ends.
TEST(ProcessTest, DestructionLeavesNoZombie) {
  int ended_pid;
  {
    Process process;
    ASSERT_EQ(StartShell(process, "exit 0"), std::nullopt);
    ended_pid = process.Id();
    ASSERT_TRUE(ReachesState(ended_pid, "Z"));
  }
  EXPECT_EQ(ProcessState(ended_pid), kNoProcess);

  int running_pid;
  {
    Process process;
    ASSERT_EQ(process.Start({"sleep", "30"}, "/"), std::nullopt);
    running_pid = process.Id();
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ProcessState(running_pid), 'S');  // Still running, not killed.
  ::kill(running_pid, SIGKILL);
  EXPECT_TRUE(ReachesState(running_pid, "-"));
}

// What a command starts stays in reach however it leaves its parent: a process started with
// `setsid -f` (its parent ends at once, before any look at the process table could link it to
// the child) is still a member of the tree, and Terminate ends it.
TEST(ProcessTest, NothingEscapesTheTree) {
  // A time of this test's own, to know the escaping process by its command line.
  const std::string seconds = "30." + std::to_string(::getpid());
  auto escaped = [&] {
    return ProcessesWhere([&](int pid) {
      const std::string line = testing::ReadProcFile(pid, "cmdline");
      return line.find(std::string("\0", 1) + seconds) != std::string::npos &&
             ProcessState(pid) != 'Z';
    });
  };
  Process process;
  ASSERT_EQ(StartShell(process, "setsid -f sleep " + seconds + "; echo started; sleep 30"),
            std::nullopt);
  std::string out;
  for (auto start = Clock::now();
       out.find("started") == std::string::npos && Since(start) < kLongWait;) {
    process.WaitForActivity(kLongWait);
    Drain(process, out);
  }
  ASSERT_NE(out.find("started"), std::string::npos);
  ASSERT_TRUE(testing::Eventually([&] { return !escaped().empty(); }, kStateWait));
  process.Terminate();
  EXPECT_TRUE(testing::Eventually([&] { return !process.TreeAlive(); }, kPrompt));
  EXPECT_EQ(process.PollExit(), 128u + SIGTERM);
  const std::vector<int> left = escaped();
  EXPECT_TRUE(left.empty());
  for (int pid : left) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace vantrel::platform
