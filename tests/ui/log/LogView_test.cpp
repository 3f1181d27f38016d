// The output log's view in the real window: "Filtered", clear, save, copy, the location hint,
// the font and the scroll range, the colour after a failure, and the user's place kept while a
// run adds lines and while the filter is toggled.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
#include "ui/UiFixture.h"
#include "ui/log/LogView.h"
#include "ui/widgets/Colours.h"

namespace vantrel::testing {
namespace {

// Command1 prints a plain line, a line the filter marks (the longest), an error line with a
// location and a line with a byte that is not UTF-8; Command2 fails; Command3 prints 600 lines,
// every tenth of them marked.
const char kSample[] =
    "[__Config__]\r\nVersion=1\r\n"
    "[__Order__]\r\nCount=3\r\nItem0=Command1\r\nItem1=Command2\r\nItem2=Command3\r\n"
    "[Command1]\r\nTitle=Sample\r\nFilter=Mark\r\nUseCommand=1\r\n"
    "Command=printf 'plain line\\nSECRET line, the longest line of them all by far\\n"
    "ERROR C202 IN LINE 12 OF MAIN.SRC: x\\nbad \\377 byte\\n'\r\n"
    "[Command2]\r\nTitle=Fail\r\nCommand=sh -c \"exit 3\"\r\nUseCommand=0\r\n"
    "[Command3]\r\nTitle=Many\r\nFilter=Mark\r\nUseCommand=1\r\n"
    "Command=seq 1 600 | sed -e 's/^[0-9]*[0-46-9]$/line &/' -e 's/^[0-9]*5$/SECRET &/'\r\n";

const QString kBad = QStringLiteral("bad ") + QChar(QChar::ReplacementCharacter) + " byte";
// `text` with each "\n" the line end this system's text files have.
std::string WithLineEnds(std::string text) {
  if (!platform::kWindowsPaths) return text;
  std::string ended;
  for (char c : text) ended.append(c == '\n' ? std::string("\r\n") : std::string(1, c));
  return ended;
}

const QStringList kFilteredLines = {"Running Command: Sample", "plain line",
                                    "ERROR C202  x @ Line12", kBad, "...Finished"};

class LogViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteProject("Log", kSample);
    WriteFile(projects_ + "Mark.flt", "# \"String to find\",position\r\n\"SECRET\",0,delete\r\n");
  }
  void Start() {
    StartInProjects();
    view_ = Find<LogView>("OutputListBox");
    filtered_ = Find<QAction>("OutputFiltered");
  }
  // Runs a command and lets the view lay its rows out, as the user would see them.
  void Run(int command_row) {
    Find<QListWidget>("CommandList")->setCurrentRow(command_row);
    Find<QPushButton>("RunButton")->click();
    QApplication::processEvents();
  }
  // Chooses the entry of the log's menu with this caption.
  void Choose(const QString& caption) {
    for (QAction* action : Find<QMenu>("OutputViewPopup")->actions()) {
      if (action->text() == caption) return action->trigger();
    }
    ADD_FAILURE() << "no menu entry " << caption.toStdString();
  }
  QModelIndex Row(int row) const { return view_->model()->index(row, 0); }
  int RowOf(const QString& text) const { return static_cast<int>(LogLines().indexOf(text)); }
  QString TopLine() const {
    return view_->indexAt(view_->viewport()->rect().topLeft()).data().toString();
  }
  QStringList SelectedLines() const {
    QStringList lines;
    QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex& index : selected) lines << index.data().toString();
    return lines;
  }
  int WidestPixels(const QFont& font, const QStringList& lines) const {
    int widest = 0;
    for (const QString& line : lines) {
      widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    }
    return widest;
  }

  LogView* view_ = nullptr;
  QAction* filtered_ = nullptr;
};

// Filtered leaves out the marked line and nothing else; the choice survives a restart. A byte
// that is not UTF-8 shows as a replacement character and the line stays whole.
TEST_F(LogViewTest, FilteredLeavesOutMarkedLinesOnly) {
  Start();
  ASSERT_TRUE(filtered_->isChecked());
  Run(0);
  EXPECT_EQ(LogLines(), kFilteredLines);

  auto* unfiltered = Find<QWidget>("UnfilteredLabel");
  EXPECT_FALSE(unfiltered->isVisible());
  filtered_->trigger();
  EXPECT_TRUE(unfiltered->isVisible()) << "the status bar says the filter is off";
  QStringList all = kFilteredLines;
  all.insert(2, "SECRET line, the longest line of them all by far");
  EXPECT_EQ(LogLines(), all);
  filtered_->trigger();
  EXPECT_EQ(LogLines(), kFilteredLines);
  filtered_->trigger();

  CloseWindow();
  Start();
  EXPECT_FALSE(filtered_->isChecked());
  EXPECT_TRUE(Find<QWidget>("UnfilteredLabel")->isVisible());
  Run(0);
  EXPECT_EQ(LogLines(), all);
}

// Save writes the shown lines as the run produced them (no decoding, no BOM), each with this
// system's line end; the dialog starts in the stored folder (else the project folder) with a
// name from the command and the date; cancel and an empty name do nothing; a file that cannot
// be made is reported by name and the log stays.
TEST_F(LogViewTest, SaveWritesTheShownLinesByteForByte) {
  StoreSetting(QStringLiteral("SaveDialog.InitialDir"), QString::fromStdString(root_.path()));
  Start();
  Run(0);
  const std::string filtered_bytes = WithLineEnds(
      "Running Command: Sample\nplain line\nERROR C202  x @ Line12\nbad \xff byte\n"
      "...Finished\n");
  const std::string path = root_ / "saved.txt";
  WriteFile(path, "an older and longer file that is replaced as a whole");
  dialogs_.file_answer = QString::fromStdString(path);
  Choose("&Save Log to file");
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  const FileDialogRequest& request = dialogs_.save_requests[0];
  EXPECT_EQ(request.filters, QStringList({"Text Files (*.txt)", "Log Files (*.log)"}));
  EXPECT_EQ(request.default_suffix, "txt");
  EXPECT_TRUE(request.initial_file.startsWith(
      QDate::currentDate().toString(QStringLiteral("'Sample 'yyyy-MM-dd"))))
      << request.initial_file.toStdString();
  EXPECT_TRUE(request.initial_file.endsWith(".txt"));
  EXPECT_EQ(request.start_dir.toStdString(), root_.path());
  EXPECT_EQ(ReadFile(path), filtered_bytes);

  filtered_->trigger();
  const std::string all_path = root_ / "all.log";
  dialogs_.file_answer = QString::fromStdString(all_path);
  Choose("&Save Log to file");
  EXPECT_EQ(ReadFile(all_path),
            WithLineEnds("Running Command: Sample\nplain line\n"
                         "SECRET line, the longest line of them all by far\n"
                         "ERROR C202  x @ Line12\nbad \xff byte\n...Finished\n"));

  for (std::optional<QString> answer : {std::optional<QString>(), std::optional(QString())}) {
    dialogs_.file_answer = answer;
    Choose("&Save Log to file");
  }
  EXPECT_TRUE(dialogs_.errors.empty());

  const std::string bad_path = root_ / "no such folder/log.txt";
  dialogs_.file_answer = QString::fromStdString(bad_path);
  Choose("&Save Log to file");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].startsWith("Cannot create file \"" +
                                            QString::fromStdString(bad_path) + "\". "))
      << dialogs_.errors[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(bad_path));
  EXPECT_EQ(LogLines().size(), 6);

  // Without a stored folder the dialog starts in the project folder.
  CloseWindow();
  StoreSetting(QStringLiteral("SaveDialog.InitialDir"), QString());
  Start();
  dialogs_.file_answer.reset();
  Choose("&Save Log to file");
  EXPECT_EQ(dialogs_.save_requests.back().start_dir.toStdString(), projects_);
}

// With the view focused, Ctrl+C copies the selected lines in order (the focused one alone
// without a line end, nothing without one), Ctrl+Shift+C every shown line with this system's
// line ends, and Delete empties the log.
TEST_F(LogViewTest, KeysCopyAndClearWhileTheViewHasTheFocus) {
  Start();
  Run(0);
  Focus(view_);
  QClipboard* clipboard = QApplication::clipboard();
  struct Case {
    const char* name;
    int row;
    QString copied;
  };
  const Case cases[] = {
      {"plain line", 1, "plain line"},
      {"error line", 2, "ERROR C202  x @ Line12"},
      {"byte not UTF-8", 3, kBad},
      {"no focused line", -1, "left alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard->setText("left alone");
    view_->selectionModel()->setCurrentIndex(Row(c.row), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), c.copied);
  }
  // Shift and Ctrl selections copy every selected line, in the log's order.
  view_->selectionModel()->setCurrentIndex(Row(3), QItemSelectionModel::ClearAndSelect);
  view_->selectionModel()->select(Row(1), QItemSelectionModel::Select);
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text().toStdString(), WithLineEnds("plain line\n") + kBad.toStdString());

  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(clipboard->text().toStdString(),
            WithLineEnds(kFilteredLines.join("\n").toStdString() + "\n"));

  QTest::keyClick(view_, Qt::Key_Delete);
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_EQ(view_->ScrollWidth(), 0);
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(clipboard->text(), "");
}

// The hint over a line that names a place is "file @ line"; other lines show none, and moving
// onto one of them takes a showing hint away.
TEST_F(LogViewTest, LocationHintAsTooltip) {
  Start();
  Run(0);
  const auto hint_over = [&](int row) {
    const QPoint at = view_->visualRect(Row(row)).center();
    QHelpEvent event(QEvent::ToolTip, at, view_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view_->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(hint_over(0), "") << "the program's own line";
  EXPECT_EQ(hint_over(1), "") << "a child's line without a place";
  EXPECT_EQ(hint_over(2), "main.src @ 12");
  hint_over(1);
  for (int waited = 0; waited < 2000 && QToolTip::isVisible(); waited += 20) QTest::qWait(20);
  EXPECT_FALSE(QToolTip::isVisible());
}

// The scroll range is the widest shown line plus 10 pixels: fitted when a command ends and after
// a font change, left alone by a toggle, 10 for an empty view and 0 after a clear. A cancelled
// font dialog changes nothing.
TEST_F(LogViewTest, ScrollRangeFollowsTheWidestShownLine) {
  Start();
  Run(0);
  const QFont designed = view_->font();
  EXPECT_EQ(view_->ScrollWidth(), WidestPixels(designed, kFilteredLines) + 10);
  QApplication::processEvents();
  EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 0) << "every line fits";
  const int filtered_width = view_->ScrollWidth();
  filtered_->trigger();
  EXPECT_EQ(view_->ScrollWidth(), filtered_width);

  Find<QPushButton>("OutputFontButton")->click();
  ASSERT_EQ(dialogs_.font_requests.size(), 1u);
  EXPECT_EQ(dialogs_.font_requests[0], designed);
  EXPECT_EQ(view_->font(), designed);
  EXPECT_EQ(view_->ScrollWidth(), filtered_width);

  // A font that is not fixed-pitch is measured line by line.
  QFont bigger = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  bigger.setPointSize(20);
  dialogs_.font_answer = bigger;
  Find<QPushButton>("OutputFontButton")->click();
  EXPECT_EQ(view_->font(), bigger);
  EXPECT_EQ(view_->ScrollWidth(), WidestPixels(view_->font(), LogLines()) + 10);
  EXPECT_TRUE(LogLines().contains("SECRET line, the longest line of them all by far"));
  // The range is the view's: scrolled fully right, the widest line's end is in sight.
  QApplication::processEvents();
  ASSERT_GT(view_->ScrollWidth(), view_->viewport()->width());
  EXPECT_EQ(view_->horizontalScrollBar()->maximum() + view_->viewport()->width(),
            view_->ScrollWidth());

  Choose("&Clear Log");
  EXPECT_EQ(view_->ScrollWidth(), 0);
  Find<QPushButton>("OutputFontButton")->click();
  EXPECT_EQ(view_->ScrollWidth(), 10);
}

// A failure shows the red band above the log until the next command starts; the lines keep the
// palette's text colour, so error lines stay apart from the others.
TEST_F(LogViewTest, RedBandAfterAFailureUntilTheNextCommand) {
  Start();
  auto* band = Find<QWidget>("FailureBand");
  const QColor text = view_->palette().color(QPalette::Text);
  EXPECT_FALSE(band->isVisible());
  Run(1);
  EXPECT_EQ(LogLines().last(), "Error Code: 3");
  EXPECT_TRUE(band->isVisible());
  EXPECT_EQ(view_->palette().color(QPalette::Text), text);
  Run(0);
  EXPECT_FALSE(band->isVisible());
}

// While a run adds lines, a view at its end follows them; once the user has scrolled up and
// selected a line, both stay as they are. The command column is disabled meanwhile.
TEST_F(LogViewTest, RunKeepsTheUsersPlace) {
  WriteProject("Log",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Slow\r\nUseCommand=1\r\n"
               "Command=seq 1 400 && sleep 1 && seq 401 800\r\n");
  Start();
  bool followed = false;
  bool column_disabled = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (view_->model()->rowCount() < 401) return;
    poll.stop();
    const QScrollBar* bar = view_->verticalScrollBar();
    followed = bar->maximum() > 0 && bar->value() == bar->maximum();
    column_disabled = !Find<QWidget>("RunButton")->isEnabled() &&
                      !Find<QWidget>("CommandList")->isEnabled() &&
                      Find<QWidget>("StopButton")->isEnabled();
    view_->scrollTo(Row(100), QAbstractItemView::PositionAtTop);
    // A row in view (the problems list below the log leaves room for a dozen), so that
    // choosing it does not scroll.
    view_->setCurrentIndex(Row(105));
  });
  poll.start();
  Run(0);
  EXPECT_TRUE(followed) << "the view followed the first lines";
  EXPECT_TRUE(column_disabled);
  EXPECT_EQ(LogLines().size(), 802);
  EXPECT_EQ(TopLine(), "100");
  EXPECT_EQ(view_->currentIndex().data().toString(), "105");
  EXPECT_EQ(SelectedLines(), QStringList({"105"}));
  EXPECT_TRUE(Find<QWidget>("CommandList")->isEnabled());
}

// A run's rows all come, the last ones too: the view follows them to the end, and the counts and
// the scroll width take in the rows that came last.
TEST_F(LogViewTest, RowsAllComeWithTheirCounts) {
  WriteProject("Log",
               "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
               "[Command1]\r\nTitle=Paced\r\nUseCommand=1\r\n"
               "Command=seq 1 300 && sleep 0.3 && seq 301 600 && "
               "echo 'main.c:3:5: error: the last line, and the longest of them all'\r\n");
  Start();
  Run(0);
  QApplication::processEvents();
  EXPECT_EQ(LogLines().size(), 603);
  const QScrollBar* bar = view_->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum()) << "the view followed to the end";
  EXPECT_TRUE(view_->viewport()->rect().contains(view_->visualRect(Row(602)).bottomLeft()))
      << "the last row is in view, whole";
  EXPECT_EQ(Find<QLabel>("ErrorCountLabel")->text(), "1 error, 0 warnings");
  EXPECT_GE(view_->ScrollWidth(),
            WidestPixels(view_->font(), {"main.c:3:5: error: the last line, and the longest of "
                                         "them all"}));
}

// A toggle of "Filtered" keeps the first line in view (the next shown one when it is hidden),
// the focused line, and the selected lines that are still shown; a view at its end stays there.
TEST_F(LogViewTest, ToggleKeepsTheUsersPlace) {
  Start();
  Run(2);
  ASSERT_EQ(LogLines().size(), 1 + 540 + 1);
  view_->scrollTo(Row(RowOf("line 300")), QAbstractItemView::PositionAtTop);
  view_->setCurrentIndex(Row(RowOf("line 302")));
  view_->selectionModel()->select(QItemSelection(Row(RowOf("line 301")), Row(RowOf("line 308"))),
                                  QItemSelectionModel::ClearAndSelect);
  const QStringList shown = {"line 301", "line 302", "line 303", "line 304",
                             "line 306", "line 307", "line 308"};
  ASSERT_EQ(SelectedLines(), shown);

  filtered_->trigger();
  EXPECT_EQ(TopLine(), "line 300");
  EXPECT_EQ(view_->currentIndex().data().toString(), "line 302");
  QStringList all = shown;
  all.insert(4, "SECRET 305");
  EXPECT_EQ(SelectedLines(), all);

  view_->scrollTo(Row(RowOf("SECRET 295")), QAbstractItemView::PositionAtTop);
  filtered_->trigger();
  EXPECT_EQ(TopLine(), "line 296");
  EXPECT_EQ(view_->currentIndex().data().toString(), "line 302");
  EXPECT_EQ(SelectedLines(), shown);

  view_->scrollToBottom();
  filtered_->trigger();
  const QScrollBar* bar = view_->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_GT(bar->maximum(), 0);
}

// Under a dark palette every row stays readable: plain lines, the located line, the failure's
// lines and the selected row, measured on the drawn pixels (the glyph pixel that stands out most
// from the row's ground).
TEST_F(LogViewTest, DarkPaletteKeepsEveryRowReadable) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  const QPalette before = QApplication::palette();
  QApplication::setPalette(dark);
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{before};
  Start();
  // The text pixel that stands out most from `ground` in columns [left, right) of a row.
  const auto best_contrast = [](const QImage& image, const QRect& rect, int left, int right,
                                const QColor& ground) {
    double best = 1;
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
      for (int x = left; x < right; ++x) {
        best = std::max(best, Contrast(image.pixelColor(x, y), ground));
      }
    }
    return best;
  };
  const auto check_rows = [&](bool matches) {
    const QImage image = view_->viewport()->grab().toImage();
    ASSERT_GT(view_->model()->rowCount(), 2);
    int highlighted = 0;
    for (int row = 0; row < view_->model()->rowCount(); ++row) {
      const QRect rect = view_->visualRect(Row(row));
      if (!rect.isValid() || rect.bottom() >= image.height()) continue;
      const QString text = Row(row).data().toString();
      const int right = std::min(image.width() - 4, 260);
      const QColor ground = image.pixelColor(image.width() - 3, rect.center().y());
      EXPECT_GE(best_contrast(image, rect, 8, right, ground), 4.5)
          << "row " << row << ": " << text.toStdString();
      if (!matches) continue;
      // A find highlight: its own ground, and the text on it.
      int left_match = -1, right_match = -1;
      QColor match_ground;
      for (int x = 8; x < right; ++x) {
        const QColor pixel = image.pixelColor(x, rect.top() + 1);
        // The grounds of a match and of the current match.
        if (pixel == QColor(0xff, 0xe0, 0x66) || pixel == QColor(0xff, 0x96, 0x32)) {
          if (left_match < 0) {
            match_ground = pixel;
            left_match = x;
          }
          right_match = x + 1;
        }
      }
      if (left_match < 0) continue;
      ++highlighted;
      EXPECT_GE(best_contrast(image, rect, left_match, right_match, match_ground), 4.5)
          << "match in row " << row << ": " << text.toStdString();
    }
    if (matches) {
      EXPECT_GT(highlighted, 0) << "a highlighted match was measured";
    }
  };
  for (int command : {0, 1}) {
    SCOPED_TRACE(command == 0 ? "after a success" : "after a failure");
    Run(command);
    view_->setCurrentIndex(Row(1));
    check_rows(false);
  }
  SCOPED_TRACE("with find highlights");
  Run(0);
  Focus(view_);
  QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(Find<QLineEdit>("FindEdit"), "line");
  view_->clearSelection();
  check_rows(true);
}

}  // namespace
}  // namespace vantrel::testing
