// The filter editor's rule editing: adding and deleting rules, a rule's parts beside its text,
// lines that are no rule or do not work as written, pending changes that are never dropped
// without a word, and the keyboard's way to the context menus.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <filesystem>

#include "platform/FileSystem.h"
#include "ui/filter/FilterFormFixture.h"

namespace vantrel::testing {
namespace {

class FilterRuleEditingTest : public FilterFormTest {
 protected:
  QLineEdit* SearchEdit() const { return Part<QLineEdit>("SearchEdit"); }
  QComboBox* PositionCombo() const { return Part<QComboBox>("PositionCombo"); }
  QComboBox* ActionCombo() const { return Part<QComboBox>("ActionCombo"); }
  QSpinBox* Spin(const char* name) const { return Part<QSpinBox>(name); }
  QString Notes() const { return Part<QLabel>("RuleNotes")->text(); }

  // Chooses entry `index` of `box` with the keyboard, as a user does.
  static void Choose(QComboBox* box, int index) {
    box->setFocus();
    if (box->currentIndex() < 0) QTest::keyClick(box, Qt::Key_Home);
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }
  static void Type(QSpinBox* spin, const QString& digits) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, digits);
  }
  // Presses `keys` in the rule list, which has the focus then.
  void InRules(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Rules()->setFocus();
    ASSERT_TRUE(Rules()->hasFocus());
    QTest::keyClick(Rules(), key, modifiers);
  }
};

// A new filter gets rules: "Add Rule" (button, Ctrl+A, menu) puts in a rule after the selected
// one with its text selected, so typing replaces it; "Delete Rule" (button, Del) takes the
// selected one out. Apply writes what the list then holds.
TEST_F(FilterRuleEditingTest, RulesAreAddedAndDeleted) {
  WriteFilter("Alpha", "\"alpha\"\r\n");
  Open("Alpha");
  Button("NewFilter")->click();
  Chooser()->setEditText("gcc");
  Button("NewFilter")->click();
  ASSERT_EQ(Chooser()->currentText(), "gcc");
  EXPECT_TRUE(RuleEdit()->text().isEmpty()) << "nothing of the filter shown before";
  EXPECT_FALSE(RuleEdit()->isEnabled());
  EXPECT_TRUE(Enabled("AddRuleButton"));
  EXPECT_FALSE(Enabled("DeleteRuleButton"));

  Button("AddRuleButton")->click();
  EXPECT_EQ(RuleTexts(), QStringList{"\"\",0,keepline"});
  EXPECT_TRUE(RuleEdit()->hasFocus());
  EXPECT_EQ(RuleEdit()->selectedText(), "\"\",0,keepline");
  QTest::keyClicks(RuleEdit(), "\"error\",0,keepline");
  EXPECT_EQ(RuleTexts(), QStringList{"\"error\",0,keepline"});
  EXPECT_TRUE(Enabled("ApplyButton"));
  EXPECT_TRUE(Enabled("DeleteRuleButton"));

  InRules(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Rules()->currentRow(), 1);
  QTest::keyClicks(RuleEdit(), "\"noise\",0,delete");
  Rules()->setCurrentRow(0);
  auto* add_entry = Part<QMenu>("CommandPopup")->actions().at(3);
  ASSERT_EQ(add_entry->text(), "Add Rule");
  add_entry->trigger();
  EXPECT_EQ(RuleTexts(),
            (QStringList{"\"error\",0,keepline", "\"\",0,keepline", "\"noise\",0,delete"}));

  InRules(Qt::Key_Delete);
  EXPECT_EQ(RuleTexts(), (QStringList{"\"error\",0,keepline", "\"noise\",0,delete"}));
  EXPECT_EQ(Rules()->currentRow(), 1) << "the line now at the deleted one's place";
  Button("ApplyButton")->click();
  EXPECT_EQ(Filter("gcc"),
            std::string(kFilterHeader) + "\"error\",0,keepline\r\n\"noise\",0,delete\r\n");
  EXPECT_FALSE(Enabled("ApplyButton"));

  Button("DeleteRuleButton")->click();
  EXPECT_EQ(Rules()->currentRow(), 0) << "the line before the deleted last one";
  Button("DeleteRuleButton")->click();
  EXPECT_TRUE(RuleTexts().isEmpty());
  EXPECT_FALSE(RuleEdit()->isEnabled());
  EXPECT_FALSE(Enabled("DeleteRuleButton"));
  EXPECT_TRUE(Enabled("ApplyButton"));
}

// The parts show the line as a run reads it, whatever is typed; the parts that an action does
// not read are disabled.
TEST_F(FilterRuleEditingTest, PartsShowTheTypedLine) {
  WriteFilter("F", "\"a\",0,keepline\r\n");
  Open("F");
  struct Case {
    const char* name;
    const char* line;
    const char* search;
    int position_entry;  // 0 anywhere, 1 at column, 2 not in the line
    int column;          // when at a column
    const char* action;  // "" for none
    int start, length;   // when appending
  };
  const Case cases[] = {
      {"at a column", R"("ERROR ",1,keepline)", "ERROR ", 1, 1, "keepline", -1, -1},
      {"append reads its numbers", R"("*** ",0,append,5,200)", "*** ", 0, 0, "append", 5, 200},
      {"not in the line", R"("ok",-1,delete)", "ok", 2, 0, "delete", -1, -1},
      {"unknown action", R"("x",7,keeep)", "x", 1, 7, "", -1, -1},
      {"hexadecimal column", R"("y",$10,keep)", "y", 1, 16, "keep", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RetypeRule(QString::fromLatin1(c.line));
    EXPECT_EQ(RuleTexts(), QStringList{QString::fromLatin1(c.line)});
    EXPECT_EQ(SearchEdit()->text(), c.search);
    EXPECT_EQ(PositionCombo()->currentIndex(), c.position_entry);
    EXPECT_EQ(Spin("ColumnSpin")->isEnabled(), c.position_entry == 1);
    if (c.position_entry == 1) {
      EXPECT_EQ(Spin("ColumnSpin")->value(), c.column);
    }
    EXPECT_EQ(ActionCombo()->currentText(), c.action);
    const bool appends = c.start >= 0;
    EXPECT_EQ(Spin("StartSpin")->isEnabled(), appends);
    EXPECT_EQ(Spin("LengthSpin")->isEnabled(), appends);
    if (appends) {
      EXPECT_EQ(Spin("StartSpin")->value(), c.start);
      EXPECT_EQ(Spin("LengthSpin")->value(), c.length);
    }
  }
}

// Editing a part writes the line anew, and the list and Apply follow; a search text cannot take
// a double quote, and no text a line end; the bytes of parts not edited are kept (an 8-bit
// search text).
TEST_F(FilterRuleEditingTest, EditingAPartWritesTheLine) {
  WriteFilter("F", "\"\",0,keepline\r\n\"caf\xe9\",0,keepline\r\n");
  Open("F");
  QTest::keyClicks(SearchEdit(), "wa\"rn");
  EXPECT_EQ(RuleEdit()->text(), R"("warn",0,keepline)");
  EXPECT_EQ(RuleTexts().front(), R"("warn",0,keepline)");
  EXPECT_TRUE(Enabled("ApplyButton"));

  // A rule line is one line: text with a line end is refused, in the line and in its parts.
  QApplication::clipboard()->setText("\"x\ny\",0,keep");
  RuleEdit()->selectAll();
  RuleEdit()->paste();
  QApplication::clipboard()->setText("x\r\ny");
  SearchEdit()->selectAll();
  SearchEdit()->paste();
  EXPECT_EQ(RuleEdit()->text(), R"("warn",0,keepline)");

  Choose(PositionCombo(), 1);
  Type(Spin("ColumnSpin"), "3");
  EXPECT_EQ(RuleEdit()->text(), R"("warn",3,keepline)");
  Choose(ActionCombo(), ActionCombo()->findText("append"));
  EXPECT_EQ(RuleEdit()->text(), R"("warn",3,append,0,0)");
  Type(Spin("StartSpin"), "5");
  Type(Spin("LengthSpin"), "20");
  EXPECT_EQ(RuleEdit()->text(), R"("warn",3,append,5,20)");
  Choose(PositionCombo(), 2);
  EXPECT_EQ(RuleEdit()->text(), R"("warn",255,append,5,20)");
  EXPECT_TRUE(Notes().isEmpty()) << Notes().toStdString();

  Rules()->setCurrentRow(1);
  Choose(ActionCombo(), ActionCombo()->findText("delete"));
  Button("ApplyButton")->click();
  EXPECT_EQ(Filter("F"),
            std::string(kFilterHeader) + "\"warn\",255,append,5,20\r\n\"caf\xe9\",0,delete\r\n");
}

// A line that is no rule is marked in the list and said to be none, and its parts cannot be
// edited until a quote makes it a rule; a rule that does not work as written is marked and says
// why; a sound rule is not marked.
TEST_F(FilterRuleEditingTest, WrongLinesAreShownAsSuch) {
  WriteFilter("F", "not a rule\r\n\"A\",0,keeep\r\n\"B\",0,keep\r\n");
  Open("F");
  QListWidgetItem* wrong = Rules()->item(0);
  EXPECT_TRUE(wrong->font().italic());
  EXPECT_TRUE(wrong->data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(wrong->toolTip().contains("Not a rule")) << wrong->toolTip().toStdString();
  EXPECT_TRUE(Notes().contains("Not a rule"));
  EXPECT_FALSE(SearchEdit()->isEnabled());
  EXPECT_TRUE(SearchEdit()->text().isEmpty()) << "a line that is no rule has no parts";
  EXPECT_FALSE(ActionCombo()->isEnabled());

  RuleEdit()->home(false);
  QTest::keyClick(RuleEdit(), '"');
  EXPECT_FALSE(Rules()->item(0)->font().italic());
  EXPECT_TRUE(SearchEdit()->isEnabled());
  EXPECT_TRUE(Notes().contains("No closing double quote")) << Notes().toStdString();

  Rules()->setCurrentRow(1);
  EXPECT_TRUE(Rules()->item(1)->data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Rules()->item(1)->toolTip().contains("Unknown action \"keeep\""));
  EXPECT_TRUE(Notes().contains("INTERNAL ERROR: Unknown action"));
  EXPECT_TRUE(SearchEdit()->isEnabled());
  EXPECT_EQ(ActionCombo()->currentIndex(), -1);

  Rules()->setCurrentRow(2);
  EXPECT_FALSE(Rules()->item(2)->data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Rules()->item(2)->toolTip().isEmpty());
  EXPECT_TRUE(Notes().isEmpty());
}

// "Cancel" (and Esc) with pending changes asks; "No" keeps the dialog open with the changes,
// "Yes" closes it and the file stays as it was. Without pending changes nothing is asked.
TEST_F(FilterRuleEditingTest, CancelAsksBeforeDroppingChanges) {
  const std::string content = "\"A\"\r\n";
  WriteFilter("F", content);
  Open("F");
  Button("CancelButton")->click();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_TRUE(dialogs_.questions.empty());

  Open("F");
  RetypeRule("\"A2\"");
  dialogs_.answer_yes = false;
  Button("CancelButton")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].caption, "Edit Filter");
  EXPECT_EQ(dialogs_.questions[0].text, "Discard the changes to F?");
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(RuleTexts(), QStringList{"\"A2\""});
  EXPECT_TRUE(Enabled("ApplyButton"));

  QTest::keyClick(editor_.get(), Qt::Key_Escape);
  EXPECT_EQ(dialogs_.questions.size(), 2u);
  EXPECT_TRUE(editor_->isVisible());

  dialogs_.answer_yes = true;
  Button("CancelButton")->click();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(editor_->result(), QDialog::Rejected);
  EXPECT_EQ(Filter("F"), content);
}

// Choosing another filter or confirming a new one would replace pending changes: it asks, and
// "No" keeps the list, its filter chosen, and creates nothing.
TEST_F(FilterRuleEditingTest, ReplacingTheRulesAsksFirst) {
  WriteFilter("F", "\"f\"\r\n");
  WriteFilter("G", "\"g\"\r\n");
  Open("F");
  RetypeRule("\"f2\"");

  // One step down the chooser, as a user picks the next entry.
  QTest::keyClick(Chooser(), Qt::Key_Down);
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].text, "Discard the changes to F?");
  EXPECT_EQ(Chooser()->currentText(), "F");
  EXPECT_EQ(RuleTexts(), QStringList{"\"f2\""});
  EXPECT_TRUE(Enabled("ApplyButton"));

  Button("NewFilter")->click();
  Chooser()->setEditText("H");
  Button("NewFilter")->click();
  EXPECT_EQ(dialogs_.questions.size(), 2u);
  EXPECT_FALSE(platform::FileExists(projects_ + "H.flt"));
  EXPECT_EQ(RuleTexts(), QStringList{"\"f2\""});

  dialogs_.answer_yes = true;
  Pick("G");
  EXPECT_EQ(RuleTexts(), QStringList{"\"g\""});
  EXPECT_FALSE(Enabled("ApplyButton"));
  EXPECT_EQ(Filter("F"), "\"f\"\r\n");
}

// "Ok" whose write fails shows the error and stays open with the changes.
TEST_F(FilterRuleEditingTest, OkStaysOpenWhenTheWriteFails) {
  WriteFilter("F", "\"f\"\r\n");
  Open("F");
  RetypeRule("\"f2\"");
  std::filesystem::remove(projects_ + "F.flt");
  std::filesystem::create_directory(projects_ + "F.flt");
  Button("OkButton")->click();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0],
            "Unable to write to " + QString::fromStdString(projects_) + "F.flt");
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_TRUE(Enabled("ApplyButton"));
}

// Shift+F10 opens the rule list's context menu at the selected rule; the menu offers the moves
// and the rule entries with their keys.
TEST_F(FilterRuleEditingTest, ShiftF10OpensTheRuleMenu) {
  WriteFilter("F", "\"a\"\r\n\"b\"\r\n");
  Open("F");
  auto* menu = Part<QMenu>("CommandPopup");
  QStringList entries;
  for (QAction* action : menu->actions()) {
    entries << action->text() +
                   (action->shortcut().isEmpty() ? QString() : " " + action->shortcut().toString());
  }
  EXPECT_EQ(entries, (QStringList{"Move &Up Ctrl+Shift+Up", "Move &Down Ctrl+Shift+Down", "",
                                  "Add Rule Ctrl+A", "Delete Rule Del"}));
  ASSERT_FALSE(menu->isVisible());
  Rules()->setCurrentRow(1);
  InRules(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  const QPoint at = Rules()->viewport()->mapFromGlobal(menu->pos());
  EXPECT_TRUE(Rules()->visualItemRect(Rules()->item(1)).adjusted(0, -4, 0, 4).contains(at))
      << at.x() << "," << at.y();
  menu->close();
}

}  // namespace
}  // namespace vantrel::testing
