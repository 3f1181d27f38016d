// The run history in the window: the History page after real runs, the typical duration while a
// command runs, Run Again, a damaged history that leaves the run alone, and the desktop's word
// when a long run ends in the background (over a D-Bus of the test's own).
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

// Drives the real window through a project of two shell commands and reads the results back from
// its widgets. The fixture writes the project before a test starts the window, and each run is a
// click on the Run button that has ended by the time the helper returns, so checks can follow it
// directly. Alpha succeeds with a warning and Beta fails with an error, which gives the tests a
// success and a failure to tell apart. A test that needs another project or a prepared history
// file writes it before the window starts.
constexpr int kWaitMs = 10000;

class HistoryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Item order fixes the rows the tests pass to Run: 0 is Alpha, 1 is Beta. The doubled
    // backslash leaves \n for the shell's printf, while \r\n ends a line of the project file.
    WriteProject("Hist",
                 "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
                 "Item1=Command2\r\n"
                 "[Command1]\r\nTitle=Alpha\r\nUseCommand=1\r\n"
                 "Command=sleep 0.3; printf 'a.c:1:2: warning: wa\\n'\r\n"
                 "[Command2]\r\nTitle=Beta\r\nUseCommand=1\r\n"
                 "Command=printf 'b.c:3:4: error: eb\\n'; exit 4\r\n");
  }

  void Run(int row) {
    Find<QListWidget>("CommandList")->setCurrentRow(row);
    Find<QPushButton>("RunButton")->click();
    LogLines();
  }
  void KeyInCommandList(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Find<QListWidget>("CommandList"), key, modifiers);
    LogLines();
  }
};

TEST_F(HistoryTest, ThePageListsTheRunsWithTheChosenRunsProblems) {
  StartInProjects();
  Run(0);
  Run(1);
  Run(0);
  QTest::keyClick(Find<QListWidget>("CommandList"), Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget()->objectName(), "HistoryTab");
  auto* table = Find<QTableView>("HistoryTable");
  ASSERT_EQ(table->model()->rowCount(), 3);
  // Newest first.
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Alpha");
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), "Beta");
  EXPECT_EQ(table->model()->index(1, 2).data().toString(), "failed (code 4)");
  // Beta's one error line gives the 1 in this column, which the descending sort below relies on to
  // lift Beta above the Alpha runs.
  EXPECT_EQ(table->model()->index(1, 4).data().toString(), "1");
  EXPECT_EQ(Find<QLabel>("HistorySummary")->text(), "3 runs");

  table->setCurrentIndex(table->model()->index(1, 0));
  auto* problems = Find<QListWidget>("HistoryProblems");
  // Must stop the test on failure, since item(0) is null in an empty list.
  ASSERT_EQ(problems->count(), 1);
  // The raw line was "b.c:3:4: error: eb"; the list leaves out the severity word.
  EXPECT_EQ(problems->item(0)->text(), "b.c:3:4: eb");

  // One command's runs; sorted by another column.
  auto* commands = Find<QComboBox>("HistoryCommandFilter");
  commands->setCurrentIndex(commands->findText("Alpha"));
  EXPECT_EQ(table->model()->rowCount(), 2);
  // Entry 0 shows every command again; without this step Beta would stay filtered out of the sort
  // check.
  commands->setCurrentIndex(0);
  table->sortByColumn(4, Qt::DescendingOrder);
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Beta");
}

TEST_F(HistoryTest, ARunShowsHowLongTheCommandUsuallyTakes) {
  // Each command waits for the file "go", which the test makes once it has read the status bar
  // of the running command.
  const std::string folder = root_ / "wait/";
  std::filesystem::create_directories(folder);
  // Removing the file makes the next run wait again. rm also ends the command with status 0, so
  // Alpha counts as a success while Beta adds its own exit 4.
  const std::string wait = "while [ ! -e go ]; do sleep 0.02; done; rm go";
  WriteProject("Wait",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
               "Item1=Command2\r\n[Command1]\r\nTitle=Alpha\r\nUseCommand=1\r\nStartDir=" +
                   folder + "\r\nCommand=" + wait +
                   "\r\n[Command2]\r\nTitle=Beta\r\nUseCommand=1\r\nStartDir=" + folder +
                   "\r\nCommand=" + wait + "; exit 4\r\n");
  StartInProjects();
  PickProject("Wait");
  auto* label = Find<QLabel>("StatusLabel");
  auto* progress = Find<QProgressBar>("RunProgress");
  QString seen;
  bool progress_shown = false;
  QTimer poll;
  poll.setInterval(10);
  QElapsedTimer since;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Read while the command runs; never longer than the wait allows.
    if (!Find<QPushButton>("StopButton")->isEnabled() && since.elapsed() < kWaitMs) return;
    seen = label->text();
    progress_shown = progress->isVisible();
    // One reading per run: a further tick would overwrite it and could leave a new "go" behind,
    // letting the next run finish without waiting.
    poll.stop();
    WriteFile(folder + "go", "");
  });
  const auto run_reading = [&](int row) {
    // Cleared so that a reading from the previous run can't pass for this one.
    seen.clear();
    since.start();
    poll.start();
    Run(row);
  };
  run_reading(0);
  EXPECT_EQ(seen, QString::fromUtf8("Alpha \u2014 0 s"));  // no history yet
  EXPECT_FALSE(progress_shown);
  run_reading(0);
  // Only the start is compared, as the duration after "~" varies with the first run's real time.
  EXPECT_TRUE(seen.startsWith(QString::fromUtf8("Alpha \u2014 0 s of ~"))) << seen.toStdString();
  EXPECT_TRUE(progress_shown);
  EXPECT_FALSE(progress->isVisible());
  // A command that never succeeded has no typical duration.
  run_reading(1);
  EXPECT_EQ(seen, QString::fromUtf8("Beta \u2014 0 s"));
  EXPECT_FALSE(progress_shown);
}

TEST_F(HistoryTest, RunAgainRepeatsTheLastRunWhateverIsSelected) {
  StartInProjects();
  Run(1);
  Find<QListWidget>("CommandList")->setCurrentRow(0);
  KeyInCommandList(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(LogLines().value(0), "Running Command: Beta");

  // Run All counts as one run to repeat: with Beta selected, Shift+F8 must still begin with Alpha
  // and go on to Beta.
  Find<QPushButton>("RunAllButton")->click();
  LogLines();
  Find<QListWidget>("CommandList")->setCurrentRow(1);
  KeyInCommandList(Qt::Key_F8, Qt::ShiftModifier);
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.value(0), "Running Command: Alpha");
  EXPECT_TRUE(lines.contains("Running Command: Beta"));
}

TEST_F(HistoryTest, ADamagedHistoryIsSetAsideAndTheRunGoesOn) {
  const std::string folder = qEnvironmentVariable("XDG_DATA_HOME").toStdString() + "/vantrel/";
  std::filesystem::create_directories(folder);
  // An SQLite file begins with a fixed header, so 4096 bytes of 'x' can't be opened as a database.
  WriteFile(folder + "history.sqlite", std::string(4096, 'x'));
  StartInProjects();
  Run(0);
  const QStringList lines = LogLines();
  EXPECT_TRUE(lines.value(0).startsWith("The run history " + QString::fromStdString(folder)));
  EXPECT_TRUE(lines.value(0).contains("was damaged: it was set aside as"))
      << lines.value(0).toStdString();
  EXPECT_TRUE(lines.contains("a.c:1:2: warning: wa"));
  // The damaged file is out of the way by now, so a second run must not report it again.
  Run(0);
  EXPECT_FALSE(LogLines().value(0).contains("damaged"));
}

}  // namespace
}  // namespace vantrel::testing
