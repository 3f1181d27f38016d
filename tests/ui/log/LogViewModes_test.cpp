// The log's ways of looking at a long log, in the real window: a row found by its number in a
// large log, Errors Only (alone and with Filtered), soft wrap, times, the toggles during a run,
// and the selection and copy across a toggle.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "ui/UiFixture.h"
#include "ui/log/LogView.h"

namespace vantrel::testing {
namespace {

// Command1: plain lines, an error, a warning the filter hides, a note, and a line far longer
// than the view; Command2: 200,000 numbered lines; Command3: the lines of Command1 twice, a
// second apart, so that toggles can come while it runs.
const char kProject[] =
    "[__Config__]\r\nVersion=1\r\n"
    "[__Order__]\r\nCount=4\r\nItem0=Command1\r\nItem1=Command2\r\nItem2=Command3\r\n"
    "Item3=Command4\r\n"
    "[Command1]\r\nTitle=Mixed\r\nFilter=Hide\r\nUseCommand=1\r\n"
    "Command=sh ./mixed.sh\r\n"
    "[Command2]\r\nTitle=Many\r\nUseCommand=1\r\nCommand=seq 1 200000\r\n"
    "[Command3]\r\nTitle=Twice\r\nFilter=Hide\r\nUseCommand=1\r\n"
    "Command=sh ./mixed.sh && sleep 1 && sh ./mixed.sh\r\n"
    "[Command4]\r\nTitle=Redraw\r\nFilter=Hide\r\nUseCommand=1\r\nCommand=sh ./redraw.sh\r\n";

const char kMixed[] =
    "printf 'plain one\\n'\n"
    "printf 'main.c:3:5: error: one is wrong\\n'\n"
    "printf 'main.c:4:1: warning: TOHIDE this one\\n'\n"
    "printf 'plain two\\n'\n"
    "printf 'main.c:9:2: note: see here\\n'\n"
    "printf 'long %0400d end\\n' 0\n";

// Lines redrawn with a carriage return, each shown while it is redrawn (the sleeps let the window
// show it) and then replaced by a final text that the filter treats otherwise: one that it hides,
// one that it no longer hides, one that names a file.
const char kRedraw[] =
    "printf 'first\\r'; sleep 0.3; printf 'TOHIDE in the end\\n'\n"
    "printf 'TOHIDE at first\\r'; sleep 0.3; printf 'kept in the end\\n'\n"
    "printf 'compiling\\r'; sleep 0.3; printf 'main.c:7:1: error: in the end\\n'\n";

const QStringList kLocated = {"main.c:3:5: error: one is wrong",
                              "main.c:4:1: warning: TOHIDE this one", "main.c:9:2: note: see here"};

class LogViewModesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::string project = kProject;
    for (std::size_t at; (at = project.find("./")) != std::string::npos;) {
      project.replace(at, 2, projects_);
    }
    WriteProject("Modes", project);
    WriteFile(projects_ + "Hide.flt", "\"TOHIDE\",0,delete\r\n");
    WriteFile(projects_ + "mixed.sh", kMixed);
    WriteFile(projects_ + "redraw.sh", kRedraw);
    StartInProjects();
    view_ = Find<LogView>("OutputListBox");
    filtered_ = Find<QAction>("OutputFiltered");
    errors_only_ = Find<QAction>("OutputErrorsOnly");
    wrap_ = Find<QAction>("OutputWrap");
    times_ = Find<QAction>("OutputTimes");
  }
  void Run(int command_row) {
    Find<QListWidget>("CommandList")->setCurrentRow(command_row);
    Find<QPushButton>("RunButton")->click();
    QApplication::processEvents();
  }
  QModelIndex Row(int row) const { return view_->model()->index(row, 0); }
  QString TopLine() const {
    return view_->indexAt(view_->viewport()->rect().topLeft()).data().toString();
  }
  QString Copied() {
    QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  }

  LogView* view_ = nullptr;
  QAction* filtered_ = nullptr;
  QAction* errors_only_ = nullptr;
  QAction* wrap_ = nullptr;
  QAction* times_ = nullptr;
};

// In a log of 200,000 lines a row is found by its number: put at the top, in the middle, or
// brought into view; the keys move by rows and pages and to both ends, and a click picks the row
// under the pointer.
TEST_F(LogViewModesTest, RowsOfALargeLogAreFoundByNumber) {
  Run(1);
  ASSERT_EQ(view_->model()->rowCount(), 200002);
  view_->scrollTo(Row(150000), QAbstractItemView::PositionAtTop);
  EXPECT_EQ(TopLine(), "150000");
  view_->scrollTo(Row(100000), QAbstractItemView::PositionAtCenter);
  const QRect middle = view_->visualRect(Row(100000));
  EXPECT_LE(std::abs(middle.center().y() - view_->viewport()->height() / 2), view_->LineHeight());
  EXPECT_EQ(view_->indexAt(middle.center()).row(), 100000);
  view_->scrollTo(Row(7), QAbstractItemView::EnsureVisible);
  EXPECT_EQ(TopLine(), "7");
  view_->scrollTo(Row(8));
  EXPECT_EQ(TopLine(), "7") << "a row in view does not move the view";

  Focus(view_);
  view_->setCurrentIndex(Row(10));
  QTest::keyClick(view_, Qt::Key_Down);
  EXPECT_EQ(view_->currentIndex().row(), 11);
  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view_->currentIndex().data().toString(), "...Finished");
  const QScrollBar* bar = view_->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum()) << "the last row is brought into view";
  QTest::keyClick(view_, Qt::Key_PageUp);
  const int page_up = view_->currentIndex().row();
  EXPECT_LT(page_up, 200001);
  EXPECT_GT(page_up, 200001 - view_->viewport()->height() / view_->LineHeight() - 1);
  QTest::keyClick(view_, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(view_->currentIndex().row(), 0);
  EXPECT_EQ(bar->value(), 0);

  const QRect third = view_->visualRect(Row(3));
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
  EXPECT_EQ(view_->currentIndex().row(), 3);
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    view_->visualRect(Row(5)).center());
  EXPECT_EQ(Copied(), "3\n4\n5");
}

// Errors Only shows the lines that name a file, notes among them, and says how many; with
// Filtered the hidden ones stay out.
TEST_F(LogViewModesTest, ErrorsOnlyShowsTheLocatedLines) {
  Run(0);
  auto* label = Find<QLabel>("ErrorsOnlyLabel");
  EXPECT_FALSE(label->isVisible());
  errors_only_->trigger();
  EXPECT_EQ(LogLines(), QStringList({kLocated[0], kLocated[2]})) << "Filtered hides the warning";
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), "Errors only: 2 lines");
  filtered_->trigger();
  EXPECT_EQ(LogLines(), kLocated);
  EXPECT_EQ(label->text(), "Errors only: 3 lines");
  EXPECT_EQ(Find<QLabel>("ErrorCountLabel")->text(), "1 error, 1 warning");

  errors_only_->trigger();
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(LogLines().size(), 8);
}

// Selected lines stay selected across a toggle of Errors Only (those still shown; back again,
// the lines from the first to the last of them), and Ctrl+C copies what is selected then.
TEST_F(LogViewModesTest, SelectionAndCopySurviveAToggle) {
  Run(0);
  filtered_->trigger();
  const QStringList all = LogLines();
  const int first = static_cast<int>(all.indexOf("plain one"));
  const int last = static_cast<int>(all.indexOf("main.c:9:2: note: see here"));
  Focus(view_);
  view_->setCurrentIndex(Row(first + 1));
  view_->selectionModel()->select(QItemSelection(Row(first), Row(last)),
                                  QItemSelectionModel::ClearAndSelect);
  errors_only_->trigger();
  EXPECT_EQ(Copied(), kLocated.join('\n'));
  EXPECT_EQ(view_->currentIndex().data().toString(), kLocated[0]) << "the focused line stays";
  errors_only_->trigger();
  EXPECT_EQ(Copied(), all.mid(first + 1, last - first).join('\n'));
}

// With wrap a long line is one row several text rows high, found and selected as one line at
// any of its text rows; nothing scrolls sideways. Without wrap it is one text row again.
TEST_F(LogViewModesTest, WrapKeepsALongLineOneRow) {
  Run(0);
  const int long_row = static_cast<int>(LogLines().indexOf(QRegularExpression("^long 0+ end$")));
  ASSERT_GE(long_row, 0);
  QApplication::processEvents();
  EXPECT_GT(view_->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view_->visualRect(Row(long_row)).height(), view_->LineHeight());

  wrap_->trigger();
  QApplication::processEvents();
  view_->scrollTo(Row(long_row), QAbstractItemView::PositionAtTop);
  const QRect rect = view_->visualRect(Row(long_row));
  ASSERT_GE(rect.height(), 3 * view_->LineHeight()) << "404 characters wrap to several rows";
  EXPECT_EQ(rect.height() % view_->LineHeight(), 0);
  EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view_->visualRect(Row(long_row + 1)).top(), rect.bottom() + 1);
  const QPoint second_text_row(rect.center().x(), rect.top() + view_->LineHeight() * 3 / 2);
  EXPECT_EQ(view_->indexAt(second_text_row).row(), long_row);
  Focus(view_);
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, second_text_row);
  EXPECT_TRUE(Copied().startsWith("long 0000")) << "the whole line is one row";
  EXPECT_EQ(QApplication::clipboard()->text().size(), 409);

  wrap_->trigger();
  QApplication::processEvents();
  EXPECT_EQ(view_->visualRect(Row(long_row)).height(), view_->LineHeight());
  EXPECT_GT(view_->horizontalScrollBar()->maximum(), 0);
}

// With times, each line of a run has its time since the command started; Save Log writes them
// before the lines; the choice of wrap and times survives a restart.
TEST_F(LogViewModesTest, TimesAreShownAndSaved) {
  Run(2);
  times_->trigger();
  const std::string path = root_ / "timed.txt";
  dialogs_.file_answer = QString::fromStdString(path);
  for (QAction* action : Find<QMenu>("OutputViewPopup")->actions()) {
    if (action->text() == "&Save Log to file") action->trigger();
  }
  const QStringList saved =
      QString::fromStdString(ReadFile(path)).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(saved.size(), LogLines().size());
  const QRegularExpression timed("^\\[(\\d+):(\\d\\d)\\.(\\d)\\] ");
  double last_seconds = 0;
  for (const QString& line : saved) {
    const QRegularExpressionMatch match = timed.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const double seconds = match.captured(1).toInt() * 60 + match.captured(2).toInt() +
                           match.captured(3).toInt() / 10.0;
    EXPECT_GE(seconds, last_seconds) << "times only grow within a command";
    last_seconds = seconds;
  }
  EXPECT_GE(last_seconds, 1.0) << "the second half came after a second's sleep";
  EXPECT_TRUE(saved[1].endsWith("] plain one"));

  wrap_->trigger();
  CloseWindow();
  StartInProjects();
  EXPECT_TRUE(Find<QAction>("OutputTimes")->isChecked());
  EXPECT_TRUE(Find<QAction>("OutputWrap")->isChecked());
  EXPECT_TRUE(Find<LogView>("OutputListBox")->Times());
  EXPECT_TRUE(Find<LogView>("OutputListBox")->Wrap());
}

// Toggles while a command runs: the lines that come meanwhile land in the right sets, and at the
// end each set holds what a toggle after the run would show.
TEST_F(LogViewModesTest, TogglesDuringARun) {
  bool toggled = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (toggled || view_->model()->rowCount() < 4) return;
    toggled = true;
    errors_only_->trigger();
    wrap_->trigger();
    filtered_->trigger();
  });
  poll.start();
  Run(2);
  poll.stop();
  ASSERT_TRUE(toggled);
  EXPECT_EQ(LogLines(), kLocated + kLocated);
  errors_only_->trigger();
  EXPECT_EQ(LogLines().size(), 2 + 2 * 6);
  filtered_->trigger();
  EXPECT_EQ(LogLines().size(), 2 + 2 * 5);
  const QScrollBar* bar = view_->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum()) << "a view at its end stays there";
}

// A line redrawn in place ends in the row sets its final text belongs to, whatever its shown
// versions were: hidden or not, naming a file or not.
TEST_F(LogViewModesTest, ARedrawnLineEndsInTheSetsOfItsFinalText) {
  QStringList seen;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (int row = 0; row < view_->model()->rowCount(); ++row) {
      const QString line = view_->model()->index(row, 0).data().toString();
      if (!seen.contains(line)) seen << line;
    }
  });
  poll.start();
  Run(3);
  poll.stop();
  EXPECT_TRUE(seen.contains("first")) << "the line showed while it was redrawn";
  EXPECT_TRUE(seen.contains("compiling"));
  EXPECT_EQ(LogLines(), QStringList({"Running Command: Redraw", "kept in the end",
                                     "main.c:7:1: error: in the end", "...Finished"}));
  EXPECT_EQ(Find<QLabel>("ErrorCountLabel")->text(), "1 error, 0 warnings");
  errors_only_->trigger();
  EXPECT_EQ(LogLines(), QStringList({"main.c:7:1: error: in the end"}));
  filtered_->trigger();
  errors_only_->trigger();
  EXPECT_EQ(LogLines(),
            QStringList({"Running Command: Redraw", "TOHIDE in the end", "kept in the end",
                         "main.c:7:1: error: in the end", "...Finished"}));
}

}  // namespace
}  // namespace vantrel::testing
