// Find in the log (Ctrl+F) in the real window, and how the log's rows draw their colours and
// the matches.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/UiFixture.h"
#include "ui/log/LogDelegate.h"
#include "ui/log/LogFind.h"
#include "ui/log/LogFindBar.h"
#include "ui/log/LogView.h"

namespace vantrel::testing {
namespace {

// Five lines, one of them hidden by the filter Mark: "error" four times where the filter shows
// them (once in "errors", once as "ERROR"), once more in the hidden line.
const char kErrors[] =
    "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
    "[Command1]\r\nTitle=Scan\r\nFilter=Mark\r\nUseCommand=1\r\n"
    "Command=printf 'alpha error\\nbeta\\nERROR gamma error\\nSECRET error\\n"
    "errors are no words\\n'\r\n";

class LogFindTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteProject("Errors", kErrors);
    WriteFile(projects_ + "Mark.flt", "# \"String to find\",position\r\n\"SECRET\",0,delete\r\n");
  }
  void Start() {
    StartInProjects();
    view_ = Find<LogView>("OutputListBox");
  }
  void Run() {
    Find<QPushButton>("RunButton")->click();
    QApplication::processEvents();
  }
  QString Count() const { return Find<QLabel>("FindCount")->text(); }
  QString CurrentRowText() const { return view_->currentIndex().data().toString(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }

  LogView* view_ = nullptr;
};

// Ctrl+F opens the bar with the focus in its text; the count follows the text and the options;
// Enter, F3 and Shift+F3 step through the matches, wrapping, and select their rows; Esc closes
// the bar and ends the search.
TEST_F(LogFindTest, FindsStepsAndCloses) {
  Start();
  Run();
  auto* bar = Find<LogFindBar>("LogFindBar");
  auto* edit = Find<QLineEdit>("FindEdit");
  EXPECT_FALSE(bar->isVisible());
  Focus(view_);
  Key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), edit);

  QTest::keyClicks(edit, QStringLiteral("error"));
  EXPECT_EQ(Count(), "1 of 4");
  EXPECT_EQ(CurrentRowText(), "alpha error");
  Key(Qt::Key_Return);
  EXPECT_EQ(Count(), "2 of 4");
  EXPECT_EQ(CurrentRowText(), "ERROR gamma error");
  Key(Qt::Key_Return);
  Key(Qt::Key_F3);
  EXPECT_EQ(Count(), "4 of 4");
  EXPECT_EQ(CurrentRowText(), "errors are no words");
  Key(Qt::Key_F3);
  EXPECT_EQ(Count(), "1 of 4") << "wraps to the first";
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Count(), "4 of 4") << "and back to the last";

  Find<QAbstractButton>("FindWholeWords")->setChecked(true);
  EXPECT_EQ(Count().section(' ', 2), "3");
  Find<QAbstractButton>("FindMatchCase")->setChecked(true);
  EXPECT_EQ(Count().section(' ', 2), "2");
  Find<QAbstractButton>("FindWholeWords")->setChecked(false);
  Find<QAbstractButton>("FindMatchCase")->setChecked(false);
  // Unfiltered, the hidden line counts too.
  Find<QAction>("OutputFiltered")->setChecked(false);
  EXPECT_EQ(Count().section(' ', 2), "5");
  Find<QAction>("OutputFiltered")->setChecked(true);
  EXPECT_EQ(Count().section(' ', 2), "4");

  Find<QAbstractButton>("FindRegex")->setChecked(true);
  edit->setText(QStringLiteral("(er"));
  EXPECT_TRUE(Count().contains("missing closing parenthesis")) << Count().toStdString();
  edit->setText(QStringLiteral("^e\\w+s"));
  EXPECT_EQ(Count(), "1 of 1");
  EXPECT_EQ(CurrentRowText(), "errors are no words");
  edit->setText(QStringLiteral("zzz"));
  EXPECT_EQ(Count(), "No matches");

  Key(Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->Find().Total(), 0u) << "nothing stays highlighted";
  EXPECT_EQ(QApplication::focusWidget(), view_);
}

// Lines that arrive while the bar is open are counted as they come, without a new search.
TEST_F(LogFindTest, CountsLinesAsTheyArrive) {
  StoreSetting(QStringLiteral("ClearLogOnRunning.Checked"), false);
  Start();
  Run();
  Focus(view_);
  Key(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(Find<QLineEdit>("FindEdit"), QStringLiteral("error"));
  EXPECT_EQ(Count(), "1 of 4");
  Run();
  EXPECT_EQ(Count(), "1 of 8");
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Count(), "8 of 8");
  EXPECT_EQ(view_->currentIndex().row(), view_->model()->rowCount() - 2) << "before ...Finished";
}

// Span colours are drawn, moved away from the ground where they would not stand out; the view's
// own colours (red after a failure) are kept; inverse swaps.
TEST(LogDelegateTest, ColoursStandOut) {
  const RowColours white{Qt::black, Qt::white};
  const RowColours failed{Qt::red, Qt::white};
  TextStyle yellow;
  yellow.foreground = PaletteColour(3);
  const StretchColours drawn_yellow = ColoursOf(yellow, white);
  EXPECT_GE(Contrast(drawn_yellow.foreground, Qt::white), 4.5);
  EXPECT_GT(drawn_yellow.foreground.red(), drawn_yellow.foreground.blue()) << "still yellowish";
  EXPECT_FALSE(drawn_yellow.background.isValid());

  EXPECT_EQ(ColoursOf(TextStyle{}, failed).foreground, QColor(Qt::red));
  TextStyle on_red;
  on_red.background = PaletteColour(1);
  const StretchColours drawn_on_red = ColoursOf(on_red, failed);
  EXPECT_EQ(drawn_on_red.background, QColor(205, 0, 0));
  EXPECT_GE(Contrast(drawn_on_red.foreground, drawn_on_red.background), 4.5);

  TextStyle inverse;
  inverse.inverse = true;
  const StretchColours swapped = ColoursOf(inverse, white);
  EXPECT_EQ(swapped.foreground, QColor(Qt::white));
  EXPECT_EQ(swapped.background, QColor(Qt::black));
}

// A coloured stretch, a match and the current match are drawn where their bytes are.
TEST(LogDelegateTest, DrawsSpansAndMatches) {
  QImage image(300, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font = QApplication::font();
  font.setPixelSize(14);
  TextStyle blue;
  blue.foreground = PaletteColour(4);
  const std::vector<StyleSpan> spans{{0, 10, blue}};
  const std::vector<TextMatch> matches{{10, 10}, {20, 10}};
  {
    QPainter painter(&image);
    DrawStyledText(painter, image.rect(), font, "##########MMMMMMMMMMCCCCCCCCCC", spans, matches, 1,
                   {Qt::black, Qt::white});
  }
  const auto count = [&](int from, int to, auto wanted) {
    int n = 0;
    for (int x = from; x < to; ++x) {
      for (int y = 0; y < image.height(); ++y) n += wanted(QColor(image.pixel(x, y))) ? 1 : 0;
    }
    return n;
  };
  const QFontMetrics metrics(font);
  const int ten = metrics.horizontalAdvance(QStringLiteral("##########"));
  EXPECT_GT(count(0, ten, [](QColor c) { return c.blue() > 150 && c.red() < 80; }), 10);
  const int match_end = ten + metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM"));
  EXPECT_GT(count(ten, match_end, [](QColor c) { return c == QColor(0xff, 0xe0, 0x66); }), 50);
  EXPECT_GT(
      count(match_end, match_end + 20, [](QColor c) { return c == QColor(0xff, 0x96, 0x32); }), 50);
}

// A pattern that backtracks without end ("(a+)+$" over "aaa...ab") ends the search at once with
// "Pattern too complex" instead of freezing the window; a search of a long log goes on in slices
// that leave the event loop between them and ends with every match counted.
TEST_F(LogFindTest, SearchNeverHoldsTheWindow) {
  WriteProject("Long",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Long\r\nUseCommand=1\r\n"
               "Command=yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaab | head -n 20000\r\n");
  StartInProjects();
  PickProject("Long");
  view_ = Find<LogView>("OutputListBox");
  Run();
  ASSERT_EQ(LogLines().size(), 20002);
  Key(Qt::Key_F, Qt::ControlModifier);
  auto* regex = Find<QToolButton>("FindRegex");
  regex->setChecked(true);
  QTest::keyClicks(Find<QLineEdit>("FindEdit"), "(a+)+$");
  EXPECT_TRUE(Count().startsWith("Pattern too complex")) << Count().toStdString();

  auto* find = form_->findChild<LogFind*>();
  ASSERT_NE(find, nullptr);
  find->SetSliceMs(0);
  bool loop_ran = false;
  QTimer::singleShot(0, form_.get(), [&] { loop_ran = true; });
  Find<QLineEdit>("FindEdit")->setText(QStringLiteral("a+b$"));
  EXPECT_TRUE(find->Searching());
  EXPECT_TRUE(Count().endsWith("so far...")) << Count().toStdString();
  QElapsedTimer waited;
  waited.start();
  while (find->Searching() && waited.elapsed() < 10000) QApplication::processEvents();
  EXPECT_TRUE(loop_ran) << "the event loop ran between the slices";
  EXPECT_FALSE(find->Searching());
  EXPECT_EQ(find->Total(), 20000u);
  EXPECT_TRUE(Count().endsWith(" of 20,000")) << Count().toStdString();
  EXPECT_EQ(CurrentRowText(), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab");
}

}  // namespace
}  // namespace vantrel::testing
