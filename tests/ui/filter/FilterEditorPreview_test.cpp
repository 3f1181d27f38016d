// The filter editor's preview: a command's output through the rules being edited, as a run
// would log it, following the edits; pasted text in place of the output.
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>

#include "ui/filter/FilterFormFixture.h"

namespace vantrel::testing {
namespace {

class FilterEditorPreviewTest : public FilterFormTest {
 protected:
  QListView* Preview() const { return Part<QListView>("PreviewList"); }
  QString Summary() const { return Part<QLabel>("PreviewSummary")->text(); }
  QStringList Shown() const {
    QStringList texts;
    const QAbstractItemModel* model = Preview()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      texts << model->index(row, 0).data().toString();
    return texts;
  }
  QVariant Look(int row, int role) const { return Preview()->model()->index(row, 0).data(role); }
  // Waits until the preview has followed the rules (it does so after a short pause).
  bool SummaryBecomes(const QString& text) const {
    return QTest::qWaitFor([&] { return Summary() == text; }, 3000);
  }
};

const char kRules[] =
    "\"noise\",0,delete\r\n"
    "\"+ \",1,append,3,20\r\n"
    "\"ERROR \",0,keepafter\r\n";

// The output shows as a run would log it: the hidden line grey, the line joined onto tinted,
// the cut line italic on a tint, each with a tooltip that names the rule; plain lines as they
// are, blank lines gone. An edit of the rules shows without "Apply", and a line cut to nothing
// shows struck through.
TEST_F(FilterEditorPreviewTest, ShowsTheOutputThroughTheEditedRules) {
  WriteFilter("K", kRules);
  Open("K", {"noise line", "+ joined", "a ERROR b", "", "plain"});
  EXPECT_EQ(Shown(), (QStringList{"noise line: joined", "b", "plain"}));
  EXPECT_EQ(Summary(),
            "5 output lines give 3 log lines: 1 hidden, 1 cut, 1 joined onto others, 0 cut to "
            "nothing.");
  EXPECT_TRUE(Look(0, Qt::ForegroundRole).isValid()) << "hidden: grey";
  EXPECT_TRUE(Look(0, Qt::BackgroundRole).isValid()) << "joined onto: tinted";
  EXPECT_TRUE(Look(0, Qt::ToolTipRole).toString().contains("Hidden"));
  EXPECT_TRUE(Look(1, Qt::FontRole).value<QFont>().italic()) << "cut";
  EXPECT_TRUE(Look(1, Qt::BackgroundRole).isValid());
  EXPECT_TRUE(Look(1, Qt::ToolTipRole).toString().contains("\"ERROR \",0,keepafter"));
  EXPECT_TRUE(Look(1, Qt::ToolTipRole).toString().contains("a ERROR b"));
  for (int role : {Qt::ForegroundRole, Qt::BackgroundRole, Qt::FontRole}) {
    EXPECT_FALSE(Look(2, role).isValid()) << "plain line, role " << role;
  }

  Rules()->setCurrentRow(0);
  RetypeRule("\"plain\",1,keepbefore");
  ASSERT_TRUE(SummaryBecomes(
      "5 output lines give 2 log lines: 0 hidden, 1 cut, 1 joined onto others, 1 cut to "
      "nothing."))
      << Summary().toStdString();
  EXPECT_EQ(Shown(), (QStringList{"noise line: joined", "b", "plain"}));
  EXPECT_TRUE(Look(2, Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_TRUE(Look(2, Qt::ForegroundRole).isValid());
  EXPECT_FALSE(Look(0, Qt::ForegroundRole).isValid()) << "no longer hidden";
}

// A rule without an action shows in red with the run's warning; a line no rule matches has no
// tooltip.
TEST_F(FilterEditorPreviewTest, MarksARuleWithoutAction) {
  WriteFilter("K", "\"odd\",0,kept\r\n");
  Open("K", {"an odd line", "even"});
  EXPECT_EQ(Shown(), (QStringList{"an odd line", "even"}));
  EXPECT_TRUE(Look(0, Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Look(0, Qt::ToolTipRole).toString().contains("INTERNAL ERROR: Unknown action"));
  EXPECT_TRUE(Look(1, Qt::ToolTipRole).toString().isEmpty());
}

// A "locate" rule places the lines of its pattern, and the built-in formats place the others:
// each placed line shows its severity's icon and its place in the tooltip. A pattern that does
// not compile is named under the rule, with the offset of the fault.
TEST_F(FilterEditorPreviewTest, ShowsEachLinesPlace) {
  WriteFilter("L", "\"^\\[(?<severity>WRN)\\] (?<file>\\S+) @ (?<line>\\d+)\",0,locate\r\n");
  Open("L", {"[WRN] src/a.q @ 12 careful", "main.c:3:4: error: y", "plain"});
  EXPECT_EQ(Shown(), (QStringList{"[WRN] src/a.q @ 12 careful", "main.c:3:4: error: y", "plain"}));
  EXPECT_TRUE(Look(0, Qt::DecorationRole).isValid());
  EXPECT_TRUE(Look(0, Qt::ToolTipRole).toString().contains("Names src/a.q:12 (warning)."))
      << Look(0, Qt::ToolTipRole).toString().toStdString();
  EXPECT_TRUE(Look(1, Qt::ToolTipRole).toString().contains("Names main.c:3:4 (error)."));
  EXPECT_FALSE(Look(2, Qt::DecorationRole).isValid());

  // The preview is in the log's fixed-pitch font, so that "^" markers line up.
  EXPECT_TRUE(QFontInfo(Preview()->font()).fixedPitch());
  Rules()->setCurrentRow(0);
  // The rule's fields keep their places when a note comes.
  QWidget* window = editor_->window();
  const auto place = [&](const char* part) {
    QWidget* widget = Part<QWidget>(part);
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
  };
  QList<QRect> places;
  for (const char* part : {"SearchEdit", "PositionCombo", "ActionCombo"}) places << place(part);
  const QSize size_before = window->size();
  RetypeRule("\"^(?<file>\\S+:(?<line>\\d+)\",0,locate");
  const auto notes = [this] { return Part<QLabel>("RuleNotes")->text(); };
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return notes().contains("missing closing parenthesis"); }, 3000))
      << notes().toStdString();
  QApplication::processEvents();
  int at = 0;
  for (const char* part : {"SearchEdit", "PositionCombo", "ActionCombo"}) {
    EXPECT_EQ(place(part), places[at++]) << part;
  }
  EXPECT_EQ(window->size(), size_before);
  EXPECT_TRUE(notes().contains("at offset")) << notes().toStdString();
  // The bad rule places nothing; the built-in formats still do.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Look(0, Qt::DecorationRole).isValid(); }, 3000));
  EXPECT_TRUE(Look(1, Qt::DecorationRole).isValid());
}

// Without output the preview says how to get some; "Paste" and Ctrl+V in the preview take the
// clipboard's text as the output, split as a run splits it, until the next showing.
TEST_F(FilterEditorPreviewTest, PastedTextTakesThePlaceOfTheOutput) {
  WriteFilter("K", kRules);
  Open("K");
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(Summary().startsWith("No output to preview")) << Summary().toStdString();

  QApplication::clipboard()->setText("x ERROR y\r\nnoise\n\n");
  Button("PasteButton")->click();
  EXPECT_EQ(Shown(), (QStringList{"y", "noise"}));
  EXPECT_TRUE(Look(1, Qt::ForegroundRole).isValid());

  QApplication::clipboard()->setText("other");
  Preview()->setFocus();
  QTest::keyClick(Preview(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Shown(), QStringList{"other"});

  Open("K", {"fresh"});
  EXPECT_EQ(Shown(), QStringList{"fresh"});
}

// Shift+F10 in the preview opens its menu with the paste entry.
TEST_F(FilterEditorPreviewTest, ShiftF10OpensThePreviewMenu) {
  Open("", {"a"});
  auto* menu = Part<QMenu>("PreviewPopup");
  Preview()->setFocus();
  QTest::keyClick(Preview(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  EXPECT_EQ(menu->actions().front()->text(), "&Paste Output");
  menu->close();
}

}  // namespace
}  // namespace vantrel::testing
