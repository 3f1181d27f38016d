// How runs end on POSIX, where the shell's own means make the trees: a command's end ends its
// run whatever it left running (memory stays bounded however fast a grandchild writes), a
// suspended child is ended, and Stop ends the command's whole process tree. What every system
// shares is in CommandRunner_test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/ProcessProbe.h"
#include "run/BuildThread.h"
#include "run/CommandRunnerFixture.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::CommandRunnerTest;
using testing::Eventually;
using testing::ProcessesMarked;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// Every process a command starts carries a marker in its environment (the test program's own
// environment is passed on), so the test finds all of them, whatever sessions or parents they
// took, and ends them if the run did not.
class RunEndTest : public CommandRunnerTest {
 protected:
  RunEndTest()
      : marker_value_(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "-" + std::to_string(::getpid())),
        marker_(std::string(kMarkerName) + "=" + marker_value_) {
    ::setenv(kMarkerName, marker_value_.c_str(), 1);
  }
  ~RunEndTest() override {
    ::unsetenv(kMarkerName);
    testing::KillMarked(marker_);
  }

  std::size_t TreeSize() const { return ProcessesMarked(marker_).size(); }
  // "/proc/<pid>/stat" of each process of the tree, for a failure's message.
  std::string DescribeTree() const {
    std::string text;
    for (int pid : ProcessesMarked(marker_)) text += "\n" + testing::ReadProcFile(pid, "stat");
    return text;
  }
  bool TreeGone(std::chrono::milliseconds limit) const {
    return Eventually([&] { return TreeSize() == 0; }, limit);
  }

  static constexpr const char* kMarkerName = "VANTREL_TEST_TREE";
  const std::string marker_value_;
  const std::string marker_;
};

// What a fast writer writes, line after line: as long as a compiler's lines usually are, so
// that the few batches the worker may hold at a time stay small beside the bound tested.
constexpr const char* kFloodLine = "warning: a line about as long as the lines of a compiler";

// Remembers the lines a log that keeps none passed on, but for a fast writer's (the last of
// which may be cut where the reading stopped).
class TailListener : public OutputLog::Listener {
 public:
  TailListener(const OutputLog& log, std::string_view flood) : log_(log), flood_(flood) {}
  void LinesAppended(std::size_t first) override {
    for (std::size_t i = first; i < log_.size(); ++i) {
      if (!flood_.starts_with(log_[i].text)) {
        others.emplace_back(log_[i].text);
      }
    }
  }
  void Cleared() override {}
  std::vector<std::string> others;

 private:
  const OutputLog& log_;
  std::string_view flood_;
};

// A command that leaves a program running ends its run when it ends itself: the program is left
// alone (a server started with "&" is meant to stay) and what it writes afterwards is not read,
// so memory stays bounded however fast it writes. The child itself is reaped.
TEST_F(RunEndTest, ABackgroundGrandchildDoesNotHoldTheRunUp) {
  struct Case {
    const char* name;
    std::string command;
    bool left_running;  // a grandchild writing to the closed pipe ends by SIGPIPE
    const char* flood;  // the line it writes again and again, if any
  };
  const Case cases[] = {
      {"silent grandchild", "(sleep 5 && echo late) & echo $$ >child.pid && echo early", true, ""},
      {"grandchild writing as fast as it can",
       "yes '" + std::string(kFloodLine) + "' & echo $$ >child.pid && echo early && sleep 1", false,
       kFloodLine},
      // Each line costs a record besides its text: the shortest lines weigh the most.
      {"grandchild writing one-letter lines", "yes & echo $$ >child.pid && echo early && sleep 1",
       false, "y"},
  };
  // Far more than the few batches of output the worker may hold at a time. AddressSanitizer
  // also holds back up to 256 MiB of freed memory (its quarantine) to catch late uses, and
  // ThreadSanitizer keeps shadow memory beside all that is touched; an unbounded read still
  // grows by gigabytes.
  constexpr std::size_t kMaxGrowth = (50u << 20) + (kUnderSanitizer ? 256u << 20 : 0);
  log_.SetRetainLines(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TailListener tail(log_, c.flood);
    log_.SetListener(&tail);
    const std::size_t memory_before = testing::ResidentBytes();
    std::size_t memory_peak = memory_before;
    const auto start = Clock::now();
    host_.on_wait = [&] {
      memory_peak = std::max(memory_peak, testing::ResidentBytes());
      if (Clock::now() - start > 20s) runner_.Stop();  // a hang fails the test instead
    };

    EXPECT_TRUE(runner_.RunCommand(Add("Leaves", c.command, dir_.path()), {}));
    EXPECT_LT(Clock::now() - start, 4s);
    memory_peak = std::max(memory_peak, testing::ResidentBytes());
    EXPECT_LT(memory_peak - memory_before, kMaxGrowth)
        << "grew by " << (memory_peak - memory_before) / 1024 << " KiB";
    EXPECT_EQ(tail.others,
              (std::vector<std::string>{"Running Command: Leaves", "early", "...Finished"}));
    int child = 0;
    std::ifstream(dir_ / "child.pid") >> child;
    ASSERT_NE(child, 0);
    EXPECT_EQ(testing::ProcessState(child), testing::kNoProcess) << "the child was not reaped";
    if (c.left_running) {
      EXPECT_GT(TreeSize(), 0u) << "a program left running was killed";
    }
    testing::KillMarked(marker_);
    log_.SetListener(nullptr);
  }
}

// Stop ends every process of the command's tree, also one in a session of its own and one that
// ignores SIGTERM (ended for good after the grace period); the run ends with "Stopped" and no
// "...Finished" or "Error Code".
TEST_F(RunEndTest, StopEndsTheWholeTree) {
  struct Case {
    const char* name;
    const char* command;  // touches "ready" once the tree is complete
    bool ignores_term;
  };
  const Case cases[] = {
      {"grandchild in a session of its own", "setsid sh -c 'touch ready && sleep 100' & sleep 100",
       false},
      {"tree that ignores SIGTERM",
       "trap '' TERM && sleep 100 & trap '' TERM && touch ready && sleep 100", true},
      // Started so that their parent has ended before any look at the process table could see
      // them: only a subreaper keeps them in reach.
      {"daemon started with setsid -f", "setsid -f sleep 100 && touch ready && sleep 100", false},
      {"double fork", "(sh -c 'sleep 100' &) && touch ready && sleep 100", false},
      {"nohup", "nohup sleep 100 >/dev/null 2>&1 & touch ready && sleep 100", false},
      {"daemon that forks again and again",
       "setsid -f sh -c 'yes 0.05 | xargs -n1 sleep' && touch ready && sleep 100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    host_.Reset();
    std::remove((dir_ / "ready").c_str());
    std::optional<Clock::time_point> stopped_at;
    std::size_t tree_size = 0;
    const auto begun = Clock::now();
    host_.on_wait = [&] {
      if (stopped_at || !std::ifstream(dir_ / "ready").good()) return;
      tree_size = TreeSize();
      // A process in the middle of starting its program may not show its environment for a
      // moment: the tree is looked at again, for a while.
      if (tree_size < 3 && Clock::now() - begun < 10s) return;
      stopped_at = Clock::now();
      runner_.Stop();
    };

    EXPECT_FALSE(runner_.RunCommand(Add("Tree", c.command, dir_.path()), {}));
    ASSERT_TRUE(stopped_at) << "the tree never got ready: " << ::testing::PrintToString(Log());
    const auto took = Clock::now() - *stopped_at;
    EXPECT_GE(tree_size, 3u) << "the tree was not complete when it was stopped";
    EXPECT_TRUE(TreeGone(3s)) << "left: " << DescribeTree();
    if (c.ignores_term) {
      EXPECT_GE(took, kStopGracePeriod - 100ms);
    }
    EXPECT_LT(took, kStopGracePeriod + 1500ms);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Tree", "Stopped"}));
    EXPECT_TRUE(host_.red);
    EXPECT_TRUE(runner_.Stopped());
    EXPECT_EQ(host_.finished, std::vector<std::string>{"stopped"});
  }
}

// A Stop while the worker hands a flood of output over ends the run at once; what was read
// before it is all in the log, in order, and the flood's writer is gone.
TEST_F(RunEndTest, StopDuringAHugeOutput) {
  std::optional<Clock::time_point> stopped_at;
  host_.on_wait = [&] {
    if (!stopped_at && log_.size() > 1000) {
      stopped_at = Clock::now();
      runner_.Stop();
    }
  };
  EXPECT_FALSE(runner_.RunCommand(Add("Flood", "seq 1 10000000"), {}));
  ASSERT_TRUE(stopped_at);
  EXPECT_LT(Clock::now() - *stopped_at, 2s);
  EXPECT_TRUE(TreeGone(3s)) << "left: " << DescribeTree();
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 1002u);
  EXPECT_EQ(log.front(), "Running Command: Flood");
  EXPECT_EQ(log.back(), "Stopped");
  EXPECT_LT(log.size(), 10'000'000u);
  // The last number may be cut where the reading stopped.
  for (std::size_t i = 1; i + 2 < log.size(); ++i) ASSERT_EQ(log[i], std::to_string(i));
  EXPECT_TRUE(std::to_string(log.size() - 2).starts_with(log[log.size() - 2]));
}

// A child stopped by a signal would never end: the log says so, its tree is ended, and the
// command fails with the code the child ended with.
TEST_F(RunEndTest, SuspendedChildIsReportedAndEnded) {
  Add("Next", "echo never");
  const auto start = Clock::now();
  EXPECT_FALSE(runner_.RunCommand(Add("Halts", "echo before && kill -STOP $$ && echo after"), {}));
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Halts", "before",
                                             "Command suspended by SIGSTOP; ending it",
                                             "...Finished", "Error Code: 143"}));
  EXPECT_EQ(host_.finished, std::vector<std::string>{"failed 143"});
  EXPECT_TRUE(host_.red);
  EXPECT_FALSE(runner_.Stopped());
  EXPECT_TRUE(TreeGone(3s)) << "left: " << DescribeTree();
}

// A command that stops a process it waits for (here a shell stopping itself) would wait for
// ever: the stopped descendant is noticed, the log says so, and the tree is ended.
TEST_F(RunEndTest, SuspendedDescendantIsReportedAndEnded) {
  const auto start = Clock::now();
  EXPECT_FALSE(runner_.RunCommand(
      Add("Halts", "echo before && sh -c 'kill -STOP $$' && echo after", dir_.path()), {}));
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Halts", "before",
                                             "Command suspended by a stop signal; ending it",
                                             "...Finished", "Error Code: 143"}));
  EXPECT_TRUE(TreeGone(3s)) << "left: " << DescribeTree();
}

// A program the command leaves running (a server started with "&") goes on running and writing
// after the run: what it writes is read and thrown away, not refused with SIGPIPE.
TEST_F(RunEndTest, AProgramLeftRunningKeepsWriting) {
  EXPECT_TRUE(runner_.RunCommand(
      Add("Server", "(sleep 1 && seq 1 100000 && touch alive) & echo started", dir_.path()), {}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Running Command: Server", "started", "...Finished"}));
  EXPECT_TRUE(Eventually([&] { return std::ifstream(dir_ / "alive").good(); }, 10s))
      << "the program left running was ended";
}

}  // namespace
}  // namespace vantrel
