#include "output/OutputLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

// What the log must read back: each line's text and record (none for a status line).
struct Expected {
  std::string text;
  std::optional<TFileError> error;
};

void ExpectLog(const OutputLog& log, const std::vector<Expected>& expected) {
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const OutputLog::Line line = log[i];
    ASSERT_EQ(line.text.size(), expected[i].text.size()) << "line " << i;
    ASSERT_EQ(line.text, expected[i].text) << "line " << i;
    ASSERT_EQ(line.error.has_value(), expected[i].error.has_value()) << "line " << i;
    if (line.error) {
      ASSERT_EQ(line.error->Copy(), *expected[i].error) << "line " << i;
    }
  }
}

// Lines of every size (short ones, ones that end a block exactly or overflow it, long ones a
// batch copies or hands over whole), status lines and amendments of the last line, in random
// order: every line reads back as it was given, whichever block holds it, and an amendment
// changes the last line only.
TEST(OutputLogTest, ReadsBackEveryLineAcrossBlocksAndAmendments) {
  constexpr std::size_t kMiB = 1024 * 1024;
  std::mt19937 random(1612);
  const auto length = [&] {
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
      case 0:
        return std::uniform_int_distribution<std::size_t>(kMiB, 5 * kMiB)(random);
      case 1:
        return std::uniform_int_distribution<std::size_t>(LineBatch::kLongLine - 2,
                                                          LineBatch::kLongLine + 2)(random);
      default:
        return std::uniform_int_distribution<std::size_t>(1, 300)(random);
    }
  };
  OutputLog log;
  std::vector<Expected> expected;
  bool amendable = false;
  // Places name a few files, the first under the source paths only and the others from one of
  // two start directories, so that each name is kept once and found again out of order.
  const std::string files[] = {"a.c", "src/b.c", "c.h"};
  LineLocation place;
  place.source_line = 4;
  place.severity = ErrorSeverity::kError;
  for (int step = 0; step < 400; ++step) {
    const char fill = static_cast<char>('a' + step % 26);
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind == 0) {
      const std::string text(length(), fill);
      log.Add(text);
      expected.push_back({text, std::nullopt});
      amendable = false;
      continue;
    }
    LineBatch batch;
    const std::string start_dir = step % 3 == 0 ? "/w/one/" : "/w/two/";
    batch.SetStartDir(start_dir);
    const int count = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < count; ++i) {
      const bool amends = std::uniform_int_distribution<int>(0, 3)(random) == 0;
      const bool hidden = std::uniform_int_distribution<int>(0, 4)(random) == 0;
      const bool with_place = std::uniform_int_distribution<int>(0, 2)(random) == 0;
      std::string text(length(), fill);
      text.front() = static_cast<char>('A' + i);
      const std::size_t file = std::uniform_int_distribution<std::size_t>(0, 2)(random);
      place.source_file = files[file];
      place.source_paths_only = file == 0;
      TFileError error("", 0, hidden);
      if (with_place) {
        error.SourceFile = files[file];
        error.SourceLine = 4;
        error.Severity = ErrorSeverity::kError;
        if (file != 0) error.StartDir = start_dir;
      }
      if (text.size() >= LineBatch::kLongLine) {
        batch.AddTaken(std::string(text), hidden, amends, with_place ? &place : nullptr);
      } else {
        batch.Add(text, hidden, amends, with_place ? &place : nullptr);
      }
      if (amends && amendable) {
        expected.back() = {text, error};
      } else {
        expected.push_back({text, error});
      }
      amendable = true;
    }
    if (kind == 1) {
      log.Append(static_cast<const LineBatch&>(batch));  // copies the taken texts
    } else {
      log.Append(batch);
    }
    ExpectLog(log, expected);
    if (::testing::Test::HasFatalFailure()) return;
  }
  log.Clear();
  ExpectLog(log, {});
  log.Add("after the clear");
  ExpectLog(log, {{"after the clear", std::nullopt}});
}

// A log that only passes its lines on holds none after its listener has seen them, also after
// a long line; the listener reads each line with its place, and a line amended within a batch
// only as amended.
TEST(OutputLogTest, PassingLogKeepsNoLine) {
  struct Seen : OutputLog::Listener {
    explicit Seen(const OutputLog& log) : log_(log) {}
    void LinesAppended(std::size_t first) override {
      for (std::size_t i = first; i < log_.size(); ++i) {
        const OutputLog::Line line = log_[i];
        lines.push_back(
            {std::string(line.text.substr(0, 8)),
             line.error ? std::optional<TFileError>(line.error->Copy()) : std::nullopt});
        sizes.push_back(line.text.size());
      }
    }
    void Cleared() override {}
    const OutputLog& log_;
    std::vector<Expected> lines;
    std::vector<std::size_t> sizes;
  };
  OutputLog log;
  log.SetRetainLines(false);
  Seen seen(log);
  log.SetListener(&seen);
  LineBatch batch;
  batch.SetStartDir("/w/");
  LineLocation place;
  place.source_file = "a.c";
  place.source_line = 3;
  place.source_column = 7;
  place.severity = ErrorSeverity::kError;
  batch.AddTaken(std::string(LineBatch::kLongLine * 3, 'x'), false);
  batch.Add("a.c:3:7: error", false, false, &place);
  batch.Add("hidden", true);
  log.Append(batch);
  EXPECT_EQ(log.size(), 0u);
  log.Add("status");
  EXPECT_EQ(log.size(), 0u);
  batch.Clear();
  batch.Add("first", false);
  batch.Add("first: joined", false, true);
  log.Append(batch);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(seen.sizes, (std::vector<std::size_t>{LineBatch::kLongLine * 3, 14, 6, 6, 13}));
  const TFileError plain;
  const TFileError hidden("", 0, true);
  TFileError located("a.c", 3, false);
  located.StartDir = "/w/";
  located.SourceColumn = 7;
  located.Severity = ErrorSeverity::kError;
  const std::vector<Expected> expected = {{"xxxxxxxx", plain},
                                          {"a.c:3:7:", located},
                                          {"hidden", hidden},
                                          {"status", std::nullopt},
                                          {"first: j", plain}};
  ASSERT_EQ(seen.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen.lines[i].text, expected[i].text) << "line " << i;
    EXPECT_EQ(seen.lines[i].error, expected[i].error) << "line " << i;
  }
  log.SetListener(nullptr);
}

// Lines carry the time from the clock's last start to when they came: none before the first
// start, growing within a command, from nought again after a new start, gone with a clear.
TEST(OutputLogTest, LinesCarryTheirTimeSinceTheCommandStarted) {
  OutputLog log;
  log.Add("before any command");
  log.StartClock();
  log.Add("Running Command: One");
  LineBatch batch;
  batch.Add("first", false);
  batch.Add("second", false);
  log.Append(batch);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  log.Add("later");
  EXPECT_FALSE(log.TimeOf(0).has_value());
  ASSERT_TRUE(log.TimeOf(1).has_value());
  EXPECT_LT(*log.TimeOf(1), 40u);
  EXPECT_EQ(log.TimeOf(2), log.TimeOf(3)) << "the lines of one batch came together";
  EXPECT_GE(*log.TimeOf(2), *log.TimeOf(1));
  EXPECT_GE(*log.TimeOf(4), 30u) << "to a hundredth of a second, after 40 ms";

  log.StartClock();
  log.Add("Running Command: Two");
  EXPECT_LT(*log.TimeOf(5), *log.TimeOf(4)) << "a new command's clock starts again";
  EXPECT_GE(*log.TimeOf(4), 30u) << "the earlier lines keep theirs";
  log.Clear();
  log.Add("after the clear");
  ASSERT_TRUE(log.TimeOf(0).has_value()) << "the clock goes on: the command still runs";
}

}  // namespace
}  // namespace vantrel
