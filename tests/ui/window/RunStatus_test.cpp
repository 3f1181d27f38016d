// The status bar's texts for a run going on and for its end, and the notification's.
#include <gtest/gtest.h>

#include <QString>

#include "ui/UiFixture.h"
#include "ui/window/RunNotifier.h"
#include "ui/window/RunStatus.h"

namespace vantrel::testing {
namespace {

// Checks the wording by calling the static text functions directly, with no window, process or
// clock, so each duration is a plain millisecond count. Every row pairs a finished text with the
// wording expected, and one loop compares them.
TEST(RunStatusTest, Texts) {
  struct Case {
    const char* name;
    // Computed while the table is built, before the loop and its trace begin.
    QString text;
    const char* expected;
  };
  // Running time is cut to whole seconds, so 12'900 gives 12 s and 999 gives 0 s, while the
  // typical duration is rounded: 89'700 gives ~1 min 30 s. End texts round to tenths before
  // choosing the form: 59'940 stays 59.9 s, but 59'960 becomes 1 min 0 s.
  const Case cases[] = {
      {"running, Run", RunStatus::RunningText("Build", 1, 1, 12'900), "Build \u2014 12 s"},
      {"running, Run All", RunStatus::RunningText("Test", 2, 7, 999), "Test (2 of 7) \u2014 0 s"},
      {"running past a minute", RunStatus::RunningText("Build", 1, 1, 95'400),
       "Build \u2014 1 min 35 s"},
      {"running, with its typical duration", RunStatus::RunningText("Build", 2, 7, 40'200, 89'700),
       "Build (2 of 7) \u2014 40 s of ~1 min 30 s"},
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
      {"notification, failed with new errors",
       RunNotifier::Summary("Build", {RunOutcome::kFailed, 2}, 3, 2, 92'000),
       "Build failed \u2014 3 errors (2 new) after 1 min 32 s"},
      {"notification, one error, none new",
       RunNotifier::Summary("Test", {RunOutcome::kFailed, 1}, 1, 0, 12'000),
       "Test failed \u2014 1 error after 12 s"},
      {"notification, finished", RunNotifier::Summary("Build", {}, 0, 0, 125'000),
       "Build finished after 2 min 5 s"},
      {"notification, stopped",
       RunNotifier::Summary("Build", {RunOutcome::kStopped, 0}, 0, 0, 40'000),
       "Build stopped after 40 s"},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so only this name tells which of them failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace vantrel::testing
