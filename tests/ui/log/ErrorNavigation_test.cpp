// Stepping through the errors of a real run: F6 and Shift+F6 (anywhere in the window, or the
// log menu's entries) select the next and previous located line and open the editor there with
// its column; notes come last; the ends say "No more errors". Located lines carry a mark by
// severity, their hint names the column, and the status bar counts errors and warnings live.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

class ErrorNavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    src_ = root_ / "proj src/";
    std::filesystem::create_directories(src_);
    WriteFile(src_ + "main.c", "int x;\n");
    WriteFile(src_ + "util.h", "int y;\n");
    // The filter hides the second error, so the filtered view shows one error fewer.
    WriteFile(projects_ + "Hide.flt", "\"hidden by\",0,delete\r\n");
    WriteProject("Nav",
                 "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
                 "[Command1]\r\nTitle=Compile\r\nUseCommand=1\r\nFilter=Hide\r\nStartDir=" +
                     src_ +
                     "\r\nCommand=printf 'In file included from util.h:2,\\n"
                     "main.c:4:14: error: y undeclared\\nplain line\\n"
                     "main.c:20:1: error: hidden by the filter\\n"
                     "main.c:3:7: warning: unused i\\nmain.c:9:1: note: declared here\\n'\r\n");
  }

  void StartAndRun() {
    StartInProjects();
    view_ = Find<QAbstractItemView>("OutputListBox");
    Find<QComboBox>("EditorCombo")->setEditText("ed -l %LINE% -c %COLUMN% %FILE%");
    Find<QPushButton>("RunButton")->click();
    ASSERT_EQ(LogLines(),
              QStringList({"Running Command: Compile", "In file included from util.h:2,",
                           "main.c:4:14: error: y undeclared", "plain line",
                           "main.c:3:7: warning: unused i", "main.c:9:1: note: declared here",
                           "...Finished"}));
  }

  int CurrentRow() const { return view_->currentIndex().row(); }
  QString Note() const { return form_->statusBar()->currentMessage(); }
  // The arguments of the editor's last start, "" when it was not started.
  std::vector<std::string> LastStart() const {
    return dialogs_.started.empty() ? std::vector<std::string>()
                                    : dialogs_.started.back().arguments;
  }

  std::string src_;
  QAbstractItemView* view_ = nullptr;
};

// Forward from nothing: the error, the warning, then the notes once no error is left, then
// "No more errors"; backward the same way. Each step opens the editor at line and column.
TEST_F(ErrorNavigationTest, F6WalksTheErrorsAndOpensTheEditor) {
  StartAndRun();
  auto* commands = Find<QListWidget>("CommandList");
  Focus(commands);
  const auto step = [&](bool forward) {
    form_->statusBar()->clearMessage();
    QTest::keyClick(commands, Qt::Key_F6, forward ? Qt::NoModifier : Qt::ShiftModifier);
  };

  step(true);
  EXPECT_EQ(CurrentRow(), 2);
  EXPECT_EQ(LastStart(), (std::vector<std::string>{"-l", "4", "-c", "14", src_ + "main.c"}));
  EXPECT_EQ(view_->selectionModel()->selectedRows().size(), 1);
  step(true);
  EXPECT_EQ(CurrentRow(), 4);
  EXPECT_EQ(LastStart(), (std::vector<std::string>{"-l", "3", "-c", "7", src_ + "main.c"}));
  step(true);
  EXPECT_EQ(CurrentRow(), 5) << "a note once no error or warning is left";
  step(true);
  EXPECT_EQ(CurrentRow(), 5);
  EXPECT_EQ(Note(), "No more errors");
  EXPECT_EQ(dialogs_.started.size(), 3u);

  step(false);
  EXPECT_EQ(CurrentRow(), 4);
  EXPECT_EQ(Note(), "");
  step(false);
  EXPECT_EQ(CurrentRow(), 2);
  step(false);
  EXPECT_EQ(CurrentRow(), 1);
  EXPECT_EQ(LastStart(), (std::vector<std::string>{"-l", "2", "-c", "1", src_ + "util.h"}))
      << "an unknown column is 1";
  step(false);
  EXPECT_EQ(CurrentRow(), 1);
  EXPECT_EQ(Note(), "No more errors");
  EXPECT_EQ(dialogs_.started.size(), 6u);
}

// With the log focused its menu's shortcuts take the keys; each press is still one step. The
// entries stand in the log menu.
TEST_F(ErrorNavigationTest, LogMenuEntriesStepOnce) {
  StartAndRun();
  QMenu* menu = Find<QMenu>("OutputViewPopup");
  QAction* next_error = nullptr;
  QAction* previous_error = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == "Next Error") next_error = action;
    if (action->text() == "Previous Error") previous_error = action;
  }
  ASSERT_TRUE(next_error && previous_error);
  EXPECT_EQ(next_error->shortcut(), QKeySequence(Qt::Key_F6));
  EXPECT_EQ(previous_error->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));

  Focus(view_);
  QTest::keyClick(view_, Qt::Key_F6);
  EXPECT_EQ(CurrentRow(), 2);
  QTest::keyClick(view_, Qt::Key_F6);
  EXPECT_EQ(CurrentRow(), 4);
  QTest::keyClick(view_, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(CurrentRow(), 2);
  next_error->trigger();
  EXPECT_EQ(CurrentRow(), 4);
  previous_error->trigger();
  EXPECT_EQ(CurrentRow(), 2);
  EXPECT_EQ(dialogs_.started.size(), 5u);
}

// Counts follow the shown lines (the filter's hidden error counts only while unfiltered) and go
// when the log is cleared; the hint names the column; located rows carry a mark of their
// severity's colour, plain rows none.
TEST_F(ErrorNavigationTest, CountsHintsAndMarks) {
  StartAndRun();
  auto* counts = Find<QLabel>("ErrorCountLabel");
  EXPECT_EQ(counts->text(), "1 error, 1 warning");
  QAction* filtered = Find<QAction>("OutputFiltered");
  filtered->trigger();
  EXPECT_EQ(counts->text(), "2 errors, 1 warning");
  filtered->trigger();
  EXPECT_EQ(counts->text(), "1 error, 1 warning");

  const auto hint = [&](int row) {
    return view_->model()->data(view_->model()->index(row, 0), Qt::ToolTipRole).toString();
  };
  EXPECT_EQ(hint(2), "main.c @ 4:14");
  EXPECT_EQ(hint(1), "util.h @ 2");
  EXPECT_EQ(hint(3), "");

  const QImage shown = view_->viewport()->grab().toImage();
  const auto mark = [&](int row) {
    const QRect rect = view_->visualRect(view_->model()->index(row, 0));
    return QColor(shown.pixel(rect.left() + 2, rect.center().y()));
  };
  EXPECT_EQ(mark(2), QColor(0xe5, 0x39, 0x35));
  EXPECT_EQ(mark(4), QColor(0xf5, 0xa6, 0x23));
  EXPECT_EQ(mark(5), QColor(0x42, 0x85, 0xf4));
  for (int plain : {0, 3, 6}) {
    EXPECT_EQ(mark(plain), view_->palette().color(QPalette::Base)) << plain;
  }

  for (QAction* action : Find<QMenu>("OutputViewPopup")->actions()) {
    if (action->text() == "&Clear Log") action->trigger();
  }
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_EQ(counts->text(), "");
}

// During a run the counts grow as lines arrive, also when a line joined onto the shown last line
// becomes an error.
TEST_F(ErrorNavigationTest, CountsAreLiveDuringARun) {
  WriteProject("Live",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Live\r\nFilter=Keilv312\r\nUseCommand=1\r\n"
               "Command=echo 'a.c:1:1: warning: w' && echo b.c:3:4 && sleep 1 && "
               "echo '*** error: x' && sleep 1\r\n");
  std::filesystem::copy_file(exe_dir_ + "Keilv312.flt", projects_ + "Keilv312.flt");
  StartInProjects();
  PickProject("Live");
  auto* counts = Find<QLabel>("ErrorCountLabel");
  QString before_join, after_join;
  QTimer::singleShot(600, form_.get(), [&] { before_join = counts->text(); });
  QTimer::singleShot(1600, form_.get(), [&] { after_join = counts->text(); });
  Find<QPushButton>("RunButton")->click();
  EXPECT_EQ(before_join, "0 errors, 1 warning");
  EXPECT_EQ(after_join, "1 error, 1 warning");
  EXPECT_EQ(LogLines().value(2), "b.c:3:4: error: x");
  EXPECT_EQ(counts->text(), "1 error, 1 warning");
}

}  // namespace
}  // namespace vantrel::testing
