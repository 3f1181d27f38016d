// The process layer driven through one helper program (vantrel_test_child), so that every case
// here runs the same on each system; only what a system does differently is told apart.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/ProcessWatch.h"
#include "support/TempDir.h"
#include "support/TestChild.h"

namespace vantrel::platform {
namespace {

using namespace std::chrono_literals;
using testing::ChildPath;
using testing::Clock;
using testing::kLongWait;
using testing::kPrompt;
using testing::ScopedTempDir;
using testing::Since;
using testing::Watch;
using testing::Watched;

#ifdef _WIN32
constexpr std::uint32_t kEndedTree = 0xC000013A;
#else
constexpr std::uint32_t kEndedTree = 128 + 15;  // SIGTERM
#endif

std::optional<std::string> StartChild(Process& process, std::vector<std::string> steps,
                                      const std::string& work_dir = ".") {
  steps.insert(steps.begin(), ChildPath());
  return process.Start(steps, work_dir);
}

// Exit codes and the one output stream of children that run to their end.
TEST(ProcessChildTest, ReportsExitCodeAndOutputInWriteOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::uint32_t exit_code;
    std::string output;
  };
  const Case cases[] = {
      {"exit code", {"exit:3"}, 3, ""},
      {"stderr interleaved with stdout", {"out:a\\n", "err:b\\n", "out:c\\n"}, 0, "a\nb\nc\n"},
      {"last line without line end", {"out:one\\nlast", "exit:5"}, 5, "one\nlast"},
      {"stdin at its end at once", {"stdin", "out:done"}, 0, "done"},
      {"a crash", {"out:before\\n", "crash"}, testing::kCrashExitCode, "before\n"},
#ifdef _WIN32
      // 259 is STILL_ACTIVE, which GetExitCodeProcess also gives for a running process.
      {"exit code 259", {"exit:259"}, 259, ""},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    ASSERT_TRUE(process.PipeOk());
    ASSERT_EQ(StartChild(process, c.steps), std::nullopt);
    Watched watched = Watch(process);
    EXPECT_EQ(watched.exit_code, c.exit_code);
    EXPECT_EQ(watched.output, c.output);
  }
}

// More output than the pipe holds arrives complete while the watcher drains it.
TEST(ProcessChildTest, DeliversOutputLargerThanThePipe) {
  Process process;
  ASSERT_EQ(StartChild(process, {"flood:3000000"}), std::nullopt);
  Watched watched = Watch(process);
  EXPECT_EQ(watched.exit_code, 0u);
  EXPECT_EQ(watched.output.size(), 3'000'000u);
  EXPECT_EQ(watched.output.find_first_not_of("x\n"), std::string::npos);
}

// A grandchild that keeps the pipe open does not keep the watcher waiting, and what it writes
// after the child's end is not read; Kill ends it.
TEST(ProcessChildTest, ChildEndIsSeenWhileGrandchildHoldsThePipe) {
  Process process;
  ASSERT_EQ(StartChild(process, {"out:early\\n", "bg", "sleep:4000", "out:late\\n"}), std::nullopt);
  Watched watched = Watch(process);
  EXPECT_EQ(watched.exit_code, 0u);
  EXPECT_EQ(watched.output.rfind("early\n", 0), 0u) << watched.output;
  EXPECT_EQ(watched.output.find("late"), std::string::npos);
  EXPECT_EQ(watched.output.find("\n-1\n"), std::string::npos) << "the grandchild did not start";
  EXPECT_LT(watched.elapsed, kPrompt);
  char byte;
  EXPECT_EQ(process.ReadSome(&byte, 1), 0u);
  EXPECT_TRUE(testing::Eventually(
      [&] {
        process.Kill();
        return !process.TreeAlive();
      },
      kPrompt));
}

// Terminate ends the child and the grandchild it started, however long they meant to run.
TEST(ProcessChildTest, TerminateEndsTheWholeTree) {
  Process process;
  ASSERT_EQ(StartChild(process, {"bg", "sleep:30000"}), std::nullopt);
  // The child reports the grandchild and ends; a second tree member outlives it.
  Watched first = Watch(process);
  ASSERT_EQ(first.exit_code, 0u);
  EXPECT_TRUE(process.TreeAlive());
  const auto start = Clock::now();
  EXPECT_TRUE(testing::Eventually(
      [&] {
        process.Terminate();
        return !process.TreeAlive();
      },
      kPrompt));
  EXPECT_LT(Since(start), kPrompt);
}

// A child that runs on is ended by Terminate with the system's code for that.
TEST(ProcessChildTest, TerminateEndsARunningChild) {
  Process process;
  ASSERT_EQ(StartChild(process, {"out:ready\\n", "sleep:30000"}), std::nullopt);
  std::string output;
  for (auto start = Clock::now(); output.empty() && Since(start) < kLongWait;) {
    process.WaitForActivity(kLongWait);
    testing::Drain(process, output);
  }
  EXPECT_EQ(output, "ready\n");
  process.Terminate();
  EXPECT_EQ(Watch(process).exit_code, kEndedTree);
}

// Wake ends a current wait from another thread.
TEST(ProcessChildTest, WakeEndsAWait) {
  Process process;
  ASSERT_EQ(StartChild(process, {"sleep:30000"}), std::nullopt);
  const auto start = Clock::now();
  std::jthread waker([&process] {
    std::this_thread::sleep_for(200ms);
    process.Wake();
  });
  process.WaitForActivity(kLongWait);
  EXPECT_LT(Since(start), kPrompt);
  process.Kill();
  EXPECT_TRUE(Watch(process).exit_code.has_value());
}

// The child runs in the folder it is given; a missing program or folder starts nothing.
TEST(ProcessChildTest, WorkDirAndStartFailures) {
  ScopedTempDir dir;
  testing::WriteFile(dir / "here.txt", "found");
  {
    Process process;
    // A relative name is looked for in the child's own folder.
    ASSERT_EQ(StartChild(process, {"out:x"}, dir.path()), std::nullopt);
    EXPECT_EQ(Watch(process).exit_code, 0u);
    EXPECT_TRUE(process.Started());
  }
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::string work_dir;
  };
  const Case cases[] = {
      {"missing program", {dir / "no-such-program"}, dir.path()},
      {"missing folder", {ChildPath()}, dir / "missing/"},
      {"empty command", {}, dir.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process process;
    std::optional<std::string> reason = process.Start(c.argv, c.work_dir);
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->empty());
    EXPECT_FALSE(process.Started());
  }
  Process twice;
  ASSERT_EQ(StartChild(twice, {}), std::nullopt);
  EXPECT_TRUE(StartChild(twice, {}).has_value()) << "a second start";
  Watch(twice);
}

// Arguments reach the child as they were given, blanks, quotes and backslashes included.
TEST(ProcessChildTest, ArgumentsArriveWhole) {
  Process process;
  ASSERT_EQ(StartChild(process, {"args", "two words", "", "quote\"inside", "back\\slash\\",
                                 "C:\\dir with blank\\"}),
            std::nullopt);
  EXPECT_EQ(Watch(process).output,
            "[two words]\n[]\n[quote\"inside]\n[back\\slash\\]\n[C:\\dir with blank\\]\n");
}

#ifdef _WIN32
// The text of a command reaches the child verbatim: the child splits it, not the layer.
TEST(ProcessChildTest, CommandTextIsPassedVerbatim) {
  Process process;
  const std::string text = "\"" + ChildPath() + "\" args  a\"b c\"  f\\\"g";
  ASSERT_EQ(process.Start(CommandToStart{text, {"ignored"}}, "."), std::nullopt);
  // The C runtime's rules: quotes group and vanish, \" is a quote, blanks part arguments.
  EXPECT_EQ(Watch(process).output, "[ab c]\n[f\"g]\n");
}

// Output in the console code page arrives as UTF-8.
TEST(ProcessChildTest, OutputIsConvertedFromTheConsoleCodePage) {
  const unsigned code_page = ::GetOEMCP();
  if (::GetConsoleOutputCP() != 0 || (code_page != 437 && code_page != 850)) {
    GTEST_SKIP() << "the test knows the bytes of code pages 437 and 850 only";
  }
  Process process;
  ASSERT_EQ(StartChild(process, {"out:gr\\x81n\\n"}), std::nullopt);
  EXPECT_EQ(Watch(process).output, "gr\xC3\xBCn\n");
}
#endif

}  // namespace
}  // namespace vantrel::platform
