// The command list and the "Edit Command" page: what selecting shows, the write-through of
// every field and flag, and new, duplicate, delete and move with their numbering and order.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <functional>

#include "project/IniFile.h"
#include "ui/UiFixture.h"
#include "ui/dialogs/CommandLinesForm.h"
#include "ui/filter/FilterForm.h"

namespace vantrel::testing {
namespace {

class CommandEditingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteProject("Build", kThreeCommands);
    std::filesystem::copy_file(exe_dir_ + "Keilv312.flt", projects_ + "Keilv312.flt");
    StartInProjects();
  }
  QListWidget* Commands() const { return Find<QListWidget>("CommandList"); }
  void Select(int row) {
    Commands()->setCurrentRow(row);
    ASSERT_EQ(Commands()->currentRow(), row);
  }
  std::string Order(int k) const {
    return Stored("Build", "__Order__", "Item" + std::to_string(k));
  }
};

// Selecting shows the stored values (defaults for missing keys) without writing anything, and
// sets the enabled states of the column and the page.
TEST_F(CommandEditingTest, SelectingShowsTheCommandAndWritesNothing) {
  const int backups = Backups("Build");
  Select(2);  // Test: no flags stored
  EXPECT_EQ(Find<QLineEdit>("CommandTitleEdit")->text(), "Test");
  EXPECT_EQ(Find<QLineEdit>("CommandLineEdit")->text(), "make test");
  EXPECT_TRUE(Find<QCheckBox>("UseCommandCheckBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("IgnoreRetCodeCheckBox")->isChecked());
  EXPECT_TRUE(Find<QPushButton>("MoveUpButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("MoveDownButton")->isEnabled());

  Select(1);  // Clean: both flags the other way
  EXPECT_FALSE(Find<QCheckBox>("UseCommandCheckBox")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("IgnoreRetCodeCheckBox")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("StartDirEdit")->text(), "");
  EXPECT_TRUE(Find<QPushButton>("RunButton")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("RunAllButton")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("SetCommandLineButton")->isEnabled());
  EXPECT_EQ(form_->findChild<QPushButton*>("InsertCmdOptionsButton"), nullptr)
      << "no control that does nothing";
  EXPECT_EQ(Backups("Build"), backups);
}

// Every change of a field or flag is written at once. A field takes one backup when its editing
// starts; further changes of the same field write through without another one. A flag change
// takes its own backup every time.
TEST_F(CommandEditingTest, EachFieldEditIsWrittenOnceWithABackup) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    const char* key;
    const char* expected;
    int new_backups;
  };
  const Case cases[] = {
      {"title typed", [&] { QTest::keyClicks(Find<QLineEdit>("CommandTitleEdit"), "X"); }, "Title",
       "BuildX", 1},
      {"title typed on", [&] { QTest::keyClicks(Find<QLineEdit>("CommandTitleEdit"), "YZ"); },
       "Title", "BuildXYZ", 0},
      {"command line typed", [&] { QTest::keyClicks(Find<QLineEdit>("CommandLineEdit"), "!"); },
       "Command", "make!", 1},
      {"start directory typed", [&] { QTest::keyClicks(Find<QLineEdit>("StartDirEdit"), "/"); },
       "StartDir", "src/", 1},
      {"environment typed",
       [&] { QTest::keyClicks(Find<QLineEdit>("EnvironmentEdit"), "CC=clang"); }, "Environment",
       "CC=clang", 1},
      {"filter picked",
       [&] {
         auto* filter = Find<QComboBox>("FilterComboBox");
         filter->setCurrentIndex(filter->findText("Keilv312"));
       },
       "Filter", "Keilv312", 1},
      {"filter typed on",
       [&] { QTest::keyClicks(Find<QComboBox>("FilterComboBox")->lineEdit(), "x"); }, "Filter",
       "Keilv312x", 0},
      {"interpreter flag", [&] { Find<QCheckBox>("UseCommandCheckBox")->click(); }, "UseCommand",
       "0", 1},
      {"return code flag", [&] { Find<QCheckBox>("IgnoreRetCodeCheckBox")->click(); },
       "IgnoreRetCode", "1", 1},
      {"title after the flags", [&] { QTest::keyClicks(Find<QLineEdit>("CommandTitleEdit"), "!"); },
       "Title", "BuildXYZ!", 1},
  };
  Select(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int backups = Backups("Build");
    c.edit();
    EXPECT_EQ(Stored("Build", "Command1", c.key), c.expected);
    EXPECT_EQ(Backups("Build"), backups + c.new_backups);
  }
  EXPECT_EQ(Commands()->item(0)->text(), "BuildXYZ!") << "the list shows the typed title";

  // Entering the field anew, or showing another command, starts a new editing burst.
  auto* command_line = Find<QLineEdit>("CommandLineEdit");
  int backups = Backups("Build");
  Focus(Find<QLineEdit>("StartDirEdit"));
  Focus(command_line);
  QTest::keyClicks(command_line, "ab");
  EXPECT_EQ(Backups("Build"), ++backups);
  Select(1);
  Select(0);
  QTest::keyClicks(command_line, "c");
  EXPECT_EQ(Backups("Build"), ++backups);
  EXPECT_EQ(Stored("Build", "Command1", "Command"), "make!abc");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// New takes the smallest free number, also one freed by a delete; delete keeps the place of the
// selection and leaves the stale order key beyond Count.
TEST_F(CommandEditingTest, DeleteAndNewReuseTheFreedNumber) {
  Select(1);
  // Delete asks first, naming the command; No keeps it.
  Find<QPushButton>("DeleteCmdButton")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].caption, "Delete Command");
  EXPECT_EQ(dialogs_.questions[0].text, "Delete the command \"Clean\" of project \"Build\"?");
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
  dialogs_.answer_yes = true;
  Find<QPushButton>("DeleteCmdButton")->click();
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Test"}));
  EXPECT_EQ(Commands()->currentRow(), 1);
  EXPECT_EQ(Find<QLineEdit>("CommandTitleEdit")->text(), "Test");
  EXPECT_EQ(Stored("Build", "Command2", "Title"), "");
  EXPECT_EQ(Stored("Build", "__Order__", "Count"), "2");
  EXPECT_EQ(Order(1), "Command3");
  EXPECT_EQ(Order(2), "Command3") << "the key beyond Count stays";

  Find<QTabWidget>("PageControl")->setCurrentIndex(0);
  Find<QPushButton>("NewCmdButton")->click();
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Test", "NewCommand"}));
  EXPECT_EQ(Commands()->currentRow(), 2);
  EXPECT_EQ(Stored("Build", "Command2", "Title"), "NewCommand");
  EXPECT_EQ(Order(2), "Command2");
  EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("ConfigTab"));
  EXPECT_TRUE(Find<QLineEdit>("CommandTitleEdit")->hasFocus());
}

// Deleting down to nothing leaves the fields empty and disabled, and Run disabled.
TEST_F(CommandEditingTest, DeletingEveryCommandDisablesTheFields) {
  dialogs_.answer_yes = true;
  Select(2);
  Focus(Commands());
  for (int left = 2; left >= 0; --left) {
    QTest::keyClick(Commands(), Qt::Key_Delete);
    EXPECT_EQ(CommandTitles().size(), left);
    EXPECT_EQ(Commands()->currentRow(), left - 1) << "the new last entry is selected";
  }
  EXPECT_EQ(Find<QLineEdit>("CommandTitleEdit")->text(), "");
  EXPECT_FALSE(Find<QLineEdit>("CommandTitleEdit")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("UseCommandCheckBox")->isChecked());
  EXPECT_FALSE(Find<QPushButton>("RunButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("RunAllButton")->isEnabled());
  EXPECT_EQ(Stored("Build", "__Order__", "Count"), "0");
}

// Tab follows the fields: out of the title into the command line, whose blanks then type text;
// New and Delete come after every field.
TEST_F(CommandEditingTest, TabOrderNeverLandsOnDeleteBetweenFields) {
  Select(0);
  Find<QTabWidget>("PageControl")->setCurrentWidget(Find<QWidget>("ConfigTab"));
  auto* title = Find<QLineEdit>("CommandTitleEdit");
  auto* line = Find<QLineEdit>("CommandLineEdit");
  Focus(title);
  QTest::keyClick(title, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), line)
      << QApplication::focusWidget()->objectName().toStdString() << " "
      << QApplication::focusWidget()->metaObject()->className();
  line->selectAll();
  QTest::keyClicks(line, "make -k");
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
  EXPECT_EQ(Stored("Build", "Command1", "Command"), "make -k");
  EXPECT_TRUE(dialogs_.questions.empty());
  // Every focusable control from the title on comes before Delete.
  QWidget* at = title;
  QStringList order;
  for (int i = 0; i < 14 && at; ++i, at = at->nextInFocusChain()) {
    if (at->focusPolicy() & Qt::TabFocus) order << at->objectName();
  }
  const qsizetype delete_at = order.indexOf("DeleteCmdButton");
  ASSERT_GE(delete_at, 0) << order.join(',').toStdString();
  for (const char* field : {"CommandLineEdit", "StartDirEdit", "FilterComboBox"}) {
    EXPECT_LT(order.indexOf(field), delete_at) << field;
  }
}

// Duplicate copies the shown texts under "Copy of " with a new number, but not the flags.
TEST_F(CommandEditingTest, DuplicateCopiesTheTextsButNotTheFlags) {
  Select(1);
  Focus(Commands());
  QTest::keyClick(Commands(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test", "Copy of Clean"}));
  EXPECT_EQ(Commands()->currentRow(), 3);
  EXPECT_EQ(Stored("Build", "Command4", "Command"), "make clean");
  EXPECT_EQ(Stored("Build", "Command4", "UseCommand"), "");
  EXPECT_TRUE(Find<QCheckBox>("UseCommandCheckBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("IgnoreRetCodeCheckBox")->isChecked());
  EXPECT_EQ(Order(3), "Command4");
}

// Moving changes only the order; the moved command stays selected and the buttons follow.
TEST_F(CommandEditingTest, MoveKeepsTheCommandSelectedAndRewritesTheOrder) {
  Select(0);
  EXPECT_FALSE(Find<QPushButton>("MoveUpButton")->isEnabled());
  Find<QPushButton>("MoveDownButton")->click();
  EXPECT_EQ(CommandTitles(), QStringList({"Clean", "Build", "Test"}));
  EXPECT_EQ(Commands()->currentRow(), 1);
  EXPECT_EQ(Find<QLineEdit>("CommandTitleEdit")->text(), "Build");
  EXPECT_EQ(Order(0), "Command2");
  EXPECT_EQ(Order(1), "Command1");

  Focus(Commands());
  QTest::keyClick(Commands(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CommandTitles(), QStringList({"Clean", "Test", "Build"}));
  EXPECT_FALSE(Find<QPushButton>("MoveDownButton")->isEnabled());
  QTest::keyClick(Commands(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CommandTitles(), QStringList({"Clean", "Test", "Build"})) << "no move past the end";
  EXPECT_EQ(Stored("Build", "Command1", "Title"), "Build") << "sections keep their numbers";
}

// The start-directory browser starts at the field's folder when it exists, and the chosen
// folder is written through the field.
TEST_F(CommandEditingTest, BrowsingTheStartDirectoryWritesTheChoice) {
  Select(0);
  Find<QLineEdit>("StartDirEdit")->setText(QString::fromStdString(root_.path()));
  dialogs_.folder_answer = QString::fromStdString(projects_);
  Find<QPushButton>("SetStartDirButton")->click();
  ASSERT_EQ(dialogs_.folder_requests.size(), 1u);
  EXPECT_EQ(dialogs_.folder_requests[0].caption, "Select Start Directory");
  EXPECT_EQ(dialogs_.folder_requests[0].text.toStdString(), root_.path());
  EXPECT_EQ(Stored("Build", "Command1", "StartDir"), projects_);

  dialogs_.folder_answer.reset();
  Find<QPushButton>("SetStartDirButton")->click();
  EXPECT_EQ(Stored("Build", "Command1", "StartDir"), projects_) << "a cancel changes nothing";
}

// A new command's proposed title is selected, so typing replaces it; a long command line shows
// its start; a click on the selected command reads it again from the file.
TEST_F(CommandEditingTest, ShowingACommandReadsTheFileAndShowsTheStart) {
  Find<QPushButton>("NewCmdButton")->click();
  auto* title = Find<QLineEdit>("CommandTitleEdit");
  QTest::keyClicks(title, "Lint");
  EXPECT_EQ(title->text(), "Lint");
  EXPECT_EQ(Commands()->currentItem()->text(), "Lint");

  const std::string long_line = "make " + std::string(300, 'x');
  IniFile(projects_ + "Build.ini").WriteString("Command1", "Command", long_line);
  Select(0);
  auto* command_line = Find<QLineEdit>("CommandLineEdit");
  EXPECT_EQ(command_line->text().toStdString(), long_line);
  EXPECT_EQ(command_line->cursorPosition(), 0);

  // Another program changes the file; clicking the selected command shows the change, and the
  // next keystroke writes on top of it.
  IniFile(projects_ + "Build.ini").WriteString("Command1", "Command", "ninja");
  const QRect row = Commands()->visualItemRect(Commands()->item(0));
  QTest::mouseClick(Commands()->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(command_line->text(), "ninja");
  QTest::keyClicks(command_line, " -v");
  EXPECT_EQ(Stored("Build", "Command1", "Command"), "ninja -v");
}

// Shift+F10 opens the command list's menu, as the Menu key and a right click do.
TEST_F(CommandEditingTest, ShiftF10OpensTheCommandMenu) {
  Select(1);
  Focus(Commands());
  auto* menu = Commands()->findChild<QMenu*>("CommandPopup");
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(Commands(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(menu->isVisible());
  menu->close();
}

// "..." and Shift+Enter open the command line one piece a line; Ok stores the lines as one
// command line of pieces; a ";" inside quotes or a loop stays in its line.
TEST_F(CommandEditingTest, MultiLineEditorShowsAndStoresThePieces) {
  Select(0);
  Find<QTabWidget>("PageControl")->setCurrentWidget(Find<QWidget>("ConfigTab"));
  auto* line = Find<QLineEdit>("CommandLineEdit");
  line->setText(R"(make -k; for i in 1 2; do echo $i; done; echo "a;b")");
  auto* form = form_->findChild<TCommandLinesForm*>();
  ASSERT_NE(form, nullptr);
  QString shown;
  WhileModal([&] { Find<QPushButton>("SetCommandLineButton")->click(); }, form,
             [&] {
               auto* lines = form->findChild<QPlainTextEdit*>("CommandLines");
               shown = lines->toPlainText();
               lines->setPlainText(QStringLiteral("make -k\n\n  make install  \necho \"a;b\""));
               form->findChild<QPushButton*>("OkButton")->click();
             });
  EXPECT_EQ(shown.toStdString(), "make -k\nfor i in 1 2; do echo $i; done\necho \"a;b\"");
  EXPECT_EQ(line->text().toStdString(), "make -k; make install; echo \"a;b\"");
  EXPECT_EQ(Stored("Build", "Command1", "Command"), "make -k; make install; echo \"a;b\"");

  Focus(line);
  WhileModal([&] { QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier); }, form,
             [&] { shown = form->findChild<QPlainTextEdit*>("CommandLines")->toPlainText(); });
  EXPECT_EQ(shown.toStdString(), "make -k\nmake install\necho \"a;b\"");
  EXPECT_EQ(Stored("Build", "Command1", "Command"), "make -k; make install; echo \"a;b\"")
      << "Cancel keeps the line";
}

// "(none)" in the filter choice takes the filter off (the field then shows nothing); a filter
// made with "New Filter" from the command's "..." is set on the command by Ok, one only looked at
// is not.
TEST_F(CommandEditingTest, FilterChoiceNoneAndTheFilterMadeForTheCommand) {
  Select(0);
  auto* filter = Find<QComboBox>("FilterComboBox");
  ASSERT_EQ(filter->itemText(0), "(none)");
  filter->setCurrentIndex(filter->findText("Keilv312"));
  ASSERT_EQ(Stored("Build", "Command1", "Filter"), "Keilv312");
  filter->setCurrentIndex(0);
  emit filter->activated(0);
  EXPECT_EQ(Stored("Build", "Command1", "Filter"), "");
  EXPECT_EQ(filter->currentText(), "");

  auto* editor = form_->findChild<TFilterEditForm*>();
  ASSERT_NE(editor, nullptr);
  WhileModal([&] { Find<QPushButton>("EditFilterButton")->click(); }, editor,
             [&] {
               editor->findChild<QPushButton*>("NewFilter")->click();
               auto* chooser = editor->findChild<QComboBox*>("FilterComboBox");
               chooser->setEditText(QStringLiteral("Made"));
               editor->findChild<QPushButton*>("NewFilter")->click();
               editor->findChild<QPushButton*>("OkButton")->click();
             });
  EXPECT_EQ(Stored("Build", "Command1", "Filter"), "Made");
  EXPECT_EQ(filter->currentText(), "Made");

  // A command with a filter keeps it when another one is only looked at.
  WhileModal([&] { Find<QPushButton>("EditFilterButton")->click(); }, editor,
             [&] {
               auto* chooser = editor->findChild<QComboBox*>("FilterComboBox");
               chooser->setCurrentIndex(chooser->findText("Keilv312"));
               emit chooser->activated(chooser->currentIndex());
               editor->findChild<QPushButton*>("OkButton")->click();
             });
  EXPECT_EQ(Stored("Build", "Command1", "Filter"), "Made");
}

}  // namespace
}  // namespace vantrel::testing
