// The run pump's rules for a run that meets the window's other events: one run at a time, a
// warning box that holds later hand-overs back, and a close during a run.
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <string>
#include <vector>

#include "ui/UiFixture.h"
#include "ui/window/RunPump.h"

namespace vantrel::testing {
namespace {

// Records what the pump tells the window, and lets a test act from inside a run.
class FakeRunView : public RunView {
 public:
  void ClearLog() override { log.Clear(); }
  void ShowNewLines() override {
    if (while_running) while_running();
  }
  void FitScrollWidth() override {}
  void SetLogColour(RunHost::LogColour) override {}
  void SetCommandColumnEnabled(bool) override {}
  void ShowOutputPage() override {}
  void CommandStarted(const std::string& title, std::size_t position, std::size_t count) override {
    started.push_back(title + " " + std::to_string(position) + "/" + std::to_string(count));
  }
  void RunFinished(const RunResult& result) override { results.push_back(result.outcome); }
  void RunEnded(bool close_requested) override { ends.push_back(close_requested); }

  OutputLog log;
  std::function<void()> while_running;
  std::vector<bool> ends;  // one entry per RunEnded
  std::vector<std::string> started;
  std::vector<RunOutcome> results;
};

class RunPumpTest : public ::testing::Test {
 protected:
  // Loads a one-command project running `command` through the shell, with filter `filter`.
  void LoadCommand(const std::string& command, const std::string& filter = "") {
    std::ofstream(dir_ / "P.ini", std::ios::binary)
        << "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
        << "[Command1]\r\nTitle=One\r\nCommand=" << command << "\r\nFilter=" << filter << "\r\n";
    project_.ProjectDir = dir_.path();
    project_.LoadProject("P", nullptr);
  }

  // The log's texts, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < view_.log.size(); ++i) lines.emplace_back(view_.log[i].text);
    return lines;
  }

  ScopedTempDir dir_;
  ProjectFile project_;
  FakeRunView view_;
  FakeDialogs dialogs_;
  QWidget owner_;
  RunPump pump_{project_, view_.log, view_, UserActions(dialogs_, &owner_)};
};

// A run asked for while one goes on (a key pressed inside the run's waits) is ignored.
TEST_F(RunPumpTest, RequestsDuringARunAreIgnored) {
  LoadCommand("sleep 0.3 && echo done");
  bool was_busy = false;
  view_.while_running = [&] {
    // Also after the run's end, when a request must start the next run.
    if (!pump_.Busy()) return;
    was_busy = true;
    pump_.Run(RunOptions());
    pump_.RunAll(RunOptions());
  };
  pump_.Run(RunOptions());
  view_.while_running = nullptr;
  EXPECT_TRUE(was_busy);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Running Command: One", "done", "...Finished"}));
  EXPECT_EQ(view_.ends, std::vector<bool>{false}) << "one run ended, with no close asked for";
  EXPECT_FALSE(pump_.Busy());
}

// A hand-over that shows a warning box runs the box's own event loop; the batches that arrive
// meanwhile are held back, so the log keeps the child's order.
TEST_F(RunPumpTest, AWarningBoxHoldsLaterHandOversBack) {
  std::ofstream(dir_ / "Odd.flt", std::ios::binary) << "\"first\",0,explode\r\n";
  LoadCommand("echo first && seq 1 200000", "Odd");
  std::optional<std::size_t> lines_during_box;
  dialogs_.while_warning_shows = [&] {
    const std::size_t before = view_.log.size();
    QTest::qWait(300);
    lines_during_box = view_.log.size() - before;
  };
  pump_.Run(RunOptions());
  ASSERT_EQ(dialogs_.warnings.size(), 1u);
  EXPECT_EQ(dialogs_.warnings[0].text, "INTERNAL ERROR: Unknown action");
  EXPECT_EQ(lines_during_box, 0u) << "no batch was appended while the box was open";
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 200003u);
  EXPECT_EQ(lines[1], "first");
  for (int i = 1; i <= 200000; ++i)
    ASSERT_EQ(lines[static_cast<std::size_t>(i) + 1], std::to_string(i));
  EXPECT_EQ(lines.back(), "...Finished");
}

// Stop and close during a run: the command's tree is stopped, its later output is not logged,
// the run ends as stopped, and RunEnded says the window is to close. Without a run, nothing.
TEST_F(RunPumpTest, StopAndCloseEndsTheRunAndAsksToClose) {
  LoadCommand("sleep 30 && echo late");
  QTimer::singleShot(200, &owner_, [&] { pump_.StopAndClose(); });
  pump_.Run(RunOptions());
  EXPECT_FALSE(pump_.Busy());
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "late"), 0);
  EXPECT_EQ(lines.back(), "Stopped");
  EXPECT_EQ(view_.ends, std::vector<bool>{true});
  EXPECT_EQ(view_.started, std::vector<std::string>{"One 1/1"});
  EXPECT_EQ(view_.results, std::vector<RunOutcome>{RunOutcome::kStopped});

  pump_.StopAndClose();  // no run: nothing happens
  pump_.Stop();
  EXPECT_EQ(view_.ends.size(), 1u);
}

}  // namespace
}  // namespace vantrel::testing
