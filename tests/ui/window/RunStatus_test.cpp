// The status bar's texts for a run going on and for its end.
#include <gtest/gtest.h>

#include <QString>

#include "ui/UiFixture.h"
#include "ui/window/RunStatus.h"

namespace vantrel::testing {
namespace {

TEST(RunStatusTest, Texts) {
  struct Case {
    const char* name;
    QString text;
    const char* expected;
  };
  const Case cases[] = {
      {"running, Run", RunStatus::RunningText("Build", 1, 1, 12'900), "Build - 12 s"},
      {"running, Run All", RunStatus::RunningText("Test", 2, 7, 999), "Test (2 of 7) - 0 s"},
      {"finished", RunStatus::FinishedText({RunOutcome::kSucceeded, 0}, 12'340),
       "Finished in 12.3 s"},
      {"failed", RunStatus::FinishedText({RunOutcome::kFailed, 3}, 2'060),
       "Failed with code 3 after 2.1 s"},
      {"stopped, whole seconds", RunStatus::FinishedText({RunOutcome::kStopped, 0}, 40'010),
       "Stopped after 40 s"},
      {"not started", RunStatus::FinishedText({RunOutcome::kNotStarted, 0}, 5), "Could not start"},
      {"a short run keeps its tenths", RunStatus::Duration(2'000), "2.0 s"},
      {"next to nothing", RunStatus::Duration(40), "0.0 s"},
      {"a minute and more", RunStatus::Duration(125'400), "2 min 5 s"},
      {"just under a minute", RunStatus::Duration(59'940), "59.9 s"},
      {"rounds up to a minute", RunStatus::Duration(59'960), "1 min 0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, QString::fromLatin1(c.expected));
  }
}

}  // namespace
}  // namespace vantrel::testing
