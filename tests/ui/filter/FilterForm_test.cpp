// The filter editor: choosing and seeding filters, the rule list and its edits, moves and
// writes, new and deleted filters with their name checks, file errors, its stored settings, and
// how the main window opens it.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "platform/FileSystem.h"
#include "ui/filter/FilterForm.h"
#include "ui/filter/FilterFormFixture.h"

namespace vantrel::testing {
namespace {

// A folder without filters gets the default filter from the program's folder, which is listed
// and loaded; when the program's folder has none, the dialog shows nothing to write.
TEST_F(FilterFormTest, FolderWithoutFiltersIsSeededFromTheProgramFolder) {
  Open("Anything");
  const std::string seed = ReadFile(exe_dir_ + "Keilv312.flt");
  EXPECT_EQ(Filter("Keilv312"), seed);
  EXPECT_EQ(Entries(), QStringList{"Keilv312"});
  EXPECT_EQ(Chooser()->currentText(), "Keilv312");
  ASSERT_EQ(Rules()->count(), 6) << "the seed's six rule lines, its comment hidden";
  EXPECT_EQ(RuleTexts().front(), "\"ERROR \",1,keepline");
  EXPECT_EQ(RuleTexts().back(), "\"ASSEMBLER V\",0,delete");
  EXPECT_TRUE(dialogs_.errors.empty());

  std::filesystem::remove(projects_ + "Keilv312.flt");
  std::filesystem::remove(exe_dir_ + "Keilv312.flt");
  Open("Keilv312");
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(RuleTexts().isEmpty()) << "nothing left of the earlier showing";
  EXPECT_FALSE(Enabled("ApplyButton"));
  EXPECT_TRUE(dialogs_.errors.empty()) << "a failed copy is not reported";
}

// The filter field's name chooses its filter without regard to letter case; an empty or
// unknown name chooses the first entry. Showing again reads the folder again.
TEST_F(FilterFormTest, ChoosesTheCurrentFilterIgnoringCaseElseTheFirst) {
  WriteFilter("Alpha", "\"alpha\"\r\n");
  WriteFilter("Beta", "\"beta\"\r\n");
  struct Case {
    const char* name;
    const char* current;
    const char* chosen;  // nullptr: the first entry
  };
  const Case cases[] = {
      {"other letter case", "bETA", "Beta"},
      {"exact name", "Alpha", "Alpha"},
      {"empty name", "", nullptr},
      {"no such filter", "Gamma", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.current);
    ASSERT_EQ(Entries().size(), 2);
    const QString chosen = c.chosen ? QString::fromLatin1(c.chosen) : Chooser()->itemText(0);
    EXPECT_EQ(Chooser()->currentText(), chosen);
    EXPECT_EQ(RuleTexts(), QStringList{"\"" + chosen.toLower() + "\""});
  }
}

// Comment lines and lines that are blank apart from control characters never show; every
// other line shows unchanged, and the first is selected.
TEST_F(FilterFormTest, RuleListHidesCommentAndBlankLines) {
  WriteFilter("F",
              "# one\r\n#two\r\n\r\n  \t\r\n\x01\r\n\"A\",0,keep\r\n plain\rnot a rule\n\"B\"");
  Open("F");
  EXPECT_EQ(RuleTexts(), (QStringList{"\"A\",0,keep", " plain", "not a rule", "\"B\""}));
  EXPECT_EQ(Rules()->currentRow(), 0);
  EXPECT_EQ(RuleEdit()->text(), "\"A\",0,keep");
  EXPECT_FALSE(Enabled("MoveUpButton"));
  EXPECT_TRUE(Enabled("MoveDownButton"));
  EXPECT_FALSE(Enabled("ApplyButton"));
}

// An edit changes the list at once and enables Apply, which stays enabled while the list differs
// from the file, whichever line is selected; undoing the edit by hand disables it again. Ok
// writes a pending change, then closes.
TEST_F(FilterFormTest, ApplyFollowsPendingChangesAndOkWritesThem) {
  const std::string content = "\"A\"\r\n\"B\"\r\n";
  WriteFilter("F", content);
  Open("F");
  RuleEdit()->end(false);
  QTest::keyClicks(RuleEdit(), ",0");
  EXPECT_EQ(RuleTexts(), (QStringList{"\"A\",0", "\"B\""}));
  EXPECT_TRUE(Enabled("ApplyButton"));

  Rules()->setCurrentRow(1);
  EXPECT_EQ(RuleEdit()->text(), "\"B\"");
  EXPECT_TRUE(Enabled("ApplyButton")) << "the edit of the first line is still pending";

  Rules()->setCurrentRow(0);
  RuleEdit()->end(false);
  QTest::keyClick(RuleEdit(), Qt::Key_Backspace);
  QTest::keyClick(RuleEdit(), Qt::Key_Backspace);
  EXPECT_FALSE(Enabled("ApplyButton")) << "the list is the file's again";

  RetypeRule("\"A2\"");
  Button("OkButton")->click();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(editor_->result(), QDialog::Accepted);
  EXPECT_EQ(Filter("F"), std::string(kFilterHeader) + "\"A2\"\r\n\"B\"\r\n");
  EXPECT_TRUE(dialogs_.questions.empty());
  Open("F");
  EXPECT_EQ(RuleTexts(), (QStringList{"\"A2\"", "\"B\""}));
}

// Apply writes the header and the lines in their new order with CR LF, keeping the bytes of
// lines it did not touch (even when they are no UTF-8), and drops the old comments.
TEST_F(FilterFormTest, ApplyWritesTheExactBytes) {
  WriteFilter("F", "# old comment\r\n\"caf\xe9\",0,keepline\n\n\"B\",1,delete\r\n\"C\"");
  Open("F");
  Rules()->setCurrentRow(2);
  RetypeRule("\"D\",0,keep");
  Button("MoveUpButton")->click();
  EXPECT_EQ(Rules()->currentRow(), 1);
  ASSERT_TRUE(Enabled("ApplyButton"));

  Button("ApplyButton")->click();
  EXPECT_EQ(Filter("F"), std::string(kFilterHeader) + "\"caf\xe9\",0,keepline\r\n\"D\",0,keep\r\n" +
                             "\"B\",1,delete\r\n");
  EXPECT_FALSE(Enabled("ApplyButton"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The menu's shortcuts move the selected line like the buttons, and do nothing at the ends.
TEST_F(FilterFormTest, MoveShortcutsDoNothingAtTheEnds) {
  WriteFilter("F", "\"A\"\r\n\"B\"\r\n\"C\"\r\n");
  Open("F");
  QApplication::setActiveWindow(editor_.get());
  Rules()->setFocus();
  const auto ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;

  QTest::keyClick(Rules(), Qt::Key_Up, ctrl_shift);
  EXPECT_EQ(RuleTexts(), (QStringList{"\"A\"", "\"B\"", "\"C\""}));
  EXPECT_FALSE(Enabled("ApplyButton"));

  QTest::keyClick(Rules(), Qt::Key_Down, ctrl_shift);
  EXPECT_EQ(RuleTexts(), (QStringList{"\"B\"", "\"A\"", "\"C\""}));
  EXPECT_EQ(Rules()->currentRow(), 1);
  EXPECT_EQ(RuleEdit()->text(), "\"A\"");
  EXPECT_TRUE(Enabled("MoveUpButton"));
  EXPECT_TRUE(Enabled("ApplyButton"));

  Rules()->setCurrentRow(2);
  QTest::keyClick(Rules(), Qt::Key_Down, ctrl_shift);
  EXPECT_EQ(RuleTexts(), (QStringList{"\"B\"", "\"A\"", "\"C\""}));
  EXPECT_TRUE(Enabled("ApplyButton")) << "the first move is still pending";
  EXPECT_FALSE(Enabled("MoveDownButton"));

  Rules()->setCurrentRow(1);
  QTest::keyClick(Rules(), Qt::Key_Up, ctrl_shift);
  EXPECT_EQ(RuleTexts(), (QStringList{"\"A\"", "\"B\"", "\"C\""}));
  EXPECT_FALSE(Enabled("ApplyButton")) << "moved back: the list is the file's again";
}

// "New Filter" asks for a name and offers "Confirm" only for a safe name that names no file;
// Enter confirms, which makes an empty file, lists and chooses it, back in normal mode.
TEST_F(FilterFormTest, NewFilterChecksTheNameAndCreatesAnEmptyFilter) {
  WriteFilter("Alpha", "\"alpha\"\r\n");
  Open("Alpha");
  Button("NewFilter")->click();
  ASSERT_TRUE(Chooser()->isEditable());
  EXPECT_EQ(Chooser()->currentText(), "New Filter");
  EXPECT_EQ(Button("NewFilter")->text(), "Confirm");
  EXPECT_TRUE(Button("NewFilter")->isDefault());
  EXPECT_FALSE(Button("OkButton")->isDefault());
  EXPECT_FALSE(Enabled("DeleteButton"));
  EXPECT_TRUE(Enabled("NewFilter"));

  struct Case {
    const char* name;
    QString text;
    bool acceptable;
  };
  const Case cases[] = {
      {"existing name", "Alpha", false},
      {"existing name with blanks", "  Alpha ", false},
      {"existing file by its full name", "Alpha.flt", false},
      {"blanks only", "   ", false},
      {"path separator", "../outside", false},
      {"backslash", "a\\b", false},
      {"parent folder", "..", false},
      {"this folder", ".", false},
      {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
      {"fresh name with blanks", " gcc ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chooser()->setEditText(c.text);
    EXPECT_EQ(Enabled("NewFilter"), c.acceptable);
  }

  QTest::keyClick(Chooser()->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(platform::FileExists(projects_ + "gcc.flt"));
  EXPECT_EQ(Filter("gcc"), "");
  EXPECT_EQ(Button("NewFilter")->text(), "New");
  EXPECT_FALSE(Button("NewFilter")->isDefault());
  EXPECT_TRUE(Button("OkButton")->isDefault());
  EXPECT_FALSE(Chooser()->isEditable());
  EXPECT_EQ(Entries().back(), "gcc");
  EXPECT_EQ(Chooser()->currentText(), "gcc");
  EXPECT_TRUE(RuleTexts().isEmpty());
  EXPECT_FALSE(Enabled("ApplyButton"));
  EXPECT_TRUE(Enabled("DeleteButton"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Picking an entry while a new name is asked for leaves that mode and creates nothing.
TEST_F(FilterFormTest, PickingAnEntryLeavesNewFilterMode) {
  WriteFilter("Alpha", "\"alpha\"\r\n");
  WriteFilter("Beta", "\"beta\"\r\n");
  Open("Alpha");
  Button("NewFilter")->click();
  Chooser()->setEditText("Fresh");
  const QString other = Chooser()->itemText(Chooser()->currentIndex() == 0 ? 1 : 0);
  Pick(other);
  EXPECT_EQ(Button("NewFilter")->text(), "New Filter");
  EXPECT_TRUE(Button("OkButton")->isDefault());
  EXPECT_FALSE(Chooser()->isEditable());
  EXPECT_TRUE(Enabled("DeleteButton"));
  EXPECT_FALSE(platform::FileExists(projects_ + "Fresh.flt"));
  EXPECT_EQ(RuleTexts(), QStringList{"\"" + other.toLower() + "\""});
}

// Delete removes the entry and its file, then loads the entry now at that place, or the one
// before when the last went; with none left the list is empty and nothing can be applied.
TEST_F(FilterFormTest, DeleteChoosesTheNextOrThePreviousEntry) {
  for (const char* name : {"A", "B", "C"}) WriteFilter(name, std::string("\"") + name + "\"\r\n");
  Open("");
  const QStringList listed = Entries();
  ASSERT_EQ(listed.size(), 3);

  dialogs_.answer_yes = true;
  Button("DeleteButton")->click();  // the first
  ASSERT_EQ(dialogs_.questions.size(), 1u) << "asked first";
  EXPECT_EQ(dialogs_.questions[0].text, "Delete the filter \"" + listed[0] + "\"?");
  EXPECT_FALSE(platform::FileExists(projects_ + listed[0].toStdString() + ".flt"));
  EXPECT_EQ(Entries(), (QStringList{listed[1], listed[2]}));
  EXPECT_EQ(Chooser()->currentText(), listed[1]);
  EXPECT_EQ(RuleTexts(), QStringList{"\"" + listed[1] + "\""});

  Pick(listed[2]);
  Button("DeleteButton")->click();  // the last
  EXPECT_FALSE(platform::FileExists(projects_ + listed[2].toStdString() + ".flt"));
  EXPECT_EQ(Chooser()->currentText(), listed[1]);
  EXPECT_EQ(RuleTexts(), QStringList{"\"" + listed[1] + "\""});

  Button("DeleteButton")->click();  // the only one
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(RuleTexts().isEmpty());
  EXPECT_TRUE(RuleEdit()->text().isEmpty());
  EXPECT_FALSE(Enabled("ApplyButton"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// An entry whose name is not a safe file name ("." from the file "..flt") is never deleted.
TEST_F(FilterFormTest, DeleteRefusesAnUnsafeName) {
  WriteFilter(".", "\"dot\"\r\n");
  Open(".");
  ASSERT_EQ(Entries(), QStringList{"."});
  dialogs_.answer_yes = true;
  Button("DeleteButton")->click();
  EXPECT_EQ(Entries(), QStringList{"."});
  EXPECT_TRUE(platform::FileExists(projects_ + "..flt"));
}

// A filter that commands use is deleted only after a question that names them (in every project
// of the folder); No keeps it.
TEST_F(FilterFormTest, DeleteNamesTheCommandsThatUseTheFilter) {
  WriteFilter("Gcc", "\"a\"\r\n");
  WriteProject("One",
               "[__Order__]\r\nCount=2\r\nItem0=Command1\r\nItem1=Command2\r\n"
               "[Command1]\r\nTitle=Build\r\nFilter=gcc\r\n"
               "[Command2]\r\nTitle=Lint\r\nFilter=Other\r\n");
  WriteProject("Two",
               "[__Order__]\r\nCount=1\r\nItem0=Command4\r\n"
               "[Command4]\r\nTitle=Test\r\nFilter=Gcc.flt\r\n");
  Open("Gcc");
  Button("DeleteButton")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].caption, "Delete Filter");
  const QString& text = dialogs_.questions[0].text;
  EXPECT_TRUE(text.startsWith("The filter \"Gcc\" is used by:")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"Build\" (in One)")) << text.toStdString();
  EXPECT_TRUE(text.contains("\"Test\" (in Two)")) << text.toStdString();
  EXPECT_FALSE(text.contains("Lint")) << text.toStdString();
  EXPECT_TRUE(platform::FileExists(projects_ + "Gcc.flt"));
  EXPECT_EQ(Entries(), QStringList{"Gcc"});
}

// Rename moves the file and its history copies, keeps pending edits pending for the new file,
// and every command in the folder's projects that named the filter names the new one.
TEST_F(FilterFormTest, RenameFollowsIntoEveryCommand) {
  WriteFilter("Gcc", "\"a\"\r\n");
  WriteFilter("Taken", "\"t\"\r\n");
  std::filesystem::create_directories(projects_ + "__History");
  WriteFile(projects_ + "__History/Gcc.flt~1~", "old");
  WriteProject("One",
               "[__Order__]\r\nCount=2\r\nItem0=Command1\r\nItem1=Command2\r\n"
               "[Command1]\r\nTitle=Build\r\nFilter=gcc\r\n"
               "[Command2]\r\nTitle=Lint\r\nFilter=Taken\r\n");
  Open("Gcc");
  RetypeRule("\"edited\"");
  ASSERT_TRUE(Enabled("ApplyButton"));

  dialogs_.text_answer = QStringLiteral("taken");
  Button("RenameButton")->click();
  ASSERT_EQ(dialogs_.errors.size(), 1u) << "a taken name renames nothing";
  EXPECT_TRUE(platform::FileExists(projects_ + "Gcc.flt"));

  dialogs_.text_answer = QStringLiteral("Compiler");
  Button("RenameButton")->click();
  EXPECT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_FALSE(platform::FileExists(projects_ + "Gcc.flt"));
  EXPECT_EQ(Filter("Compiler"), "\"a\"\r\n");
  EXPECT_TRUE(platform::FileExists(projects_ + "__History/Compiler.flt~1~"));
  EXPECT_EQ(Stored("One", "Command1", "Filter"), "Compiler");
  EXPECT_EQ(Stored("One", "Command2", "Filter"), "Taken");
  EXPECT_EQ(Chooser()->currentText(), "Compiler");
  Button("ApplyButton")->click();
  EXPECT_EQ(Filter("Compiler"), std::string(kFilterHeader) + "\"edited\"\r\n");
  EXPECT_FALSE(platform::FileExists(projects_ + "Gcc.flt"));
}

// A filter that cannot be read shows the error and keeps the list, with nothing to apply; a
// write that fails shows the error and leaves Apply enabled.
TEST_F(FilterFormTest, FileErrorsAreShownAndKeepTheRules) {
  WriteFilter("A", "\"a\"\r\n");
  WriteFilter("B", "\"b\"\r\n");
  Open("A");
  RetypeRule("\"a2\"");
  ASSERT_TRUE(Enabled("ApplyButton"));
  // A folder where a filter file should be: it can be neither read nor replaced.
  std::filesystem::remove(projects_ + "B.flt");
  std::filesystem::create_directory(projects_ + "B.flt");
  dialogs_.answer_yes = true;  // to "Discard the changes to A?"
  Pick("B");
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].startsWith("Cannot open file \"" +
                                            QString::fromStdString(projects_) + "B.flt\""))
      << dialogs_.errors[0].toStdString();
  EXPECT_EQ(RuleTexts(), QStringList{"\"a2\""});
  EXPECT_FALSE(Enabled("ApplyButton")) << "A's rules must not be written as B's";
  EXPECT_FALSE(RuleEdit()->isEnabled()) << "rules of no file cannot be edited";

  dialogs_.errors.clear();
  Pick("A");
  RetypeRule("\"a3\"");
  std::filesystem::remove(projects_ + "A.flt");
  std::filesystem::create_directory(projects_ + "A.flt");
  Button("ApplyButton")->click();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0],
            "Unable to write to " + QString::fromStdString(projects_) + "A.flt");
  EXPECT_TRUE(Enabled("ApplyButton"));
}

// The placement and the rule list's width are stored in "FilterForm" when the dialog closes,
// and the width comes back at the next program run.
TEST_F(FilterFormTest, PlacementAndRuleListWidthAreStored) {
  Open("");
  Button("CancelButton")->click();
  {
    QSettings store(QSettings::UserScope, "Drumlin", "Vantrel");
    EXPECT_TRUE(store.contains("FilterForm/Placement"));
    EXPECT_EQ(store.value("FilterForm/LhPanel.Width").toInt(), Part<QWidget>("LhPanel")->width());
    store.remove("FilterForm/Placement");
    store.setValue("FilterForm/LhPanel.Width", 300);
  }
  editor_.reset();
  Open("");
  auto* rules_panel = Part<QWidget>("LhPanel");
  EXPECT_TRUE(QTest::qWaitFor([&] { return rules_panel->width() == 300; })) << rules_panel->width();
}

using FilterEditorWindowTest = UiTest;

// The main window opens the editor on its filter field's name and its project folder; after Ok
// its filter choice lists the folder again and a filter made in the editor is the command's;
// after Cancel the choice lists the folder again too, since filters may have been made or
// deleted, and the command keeps its filter.
TEST_F(FilterEditorWindowTest, EditFilterButtonOpensTheEditorAndRefreshesAfterOk) {
  WriteProject("Build", kThreeCommands);
  WriteFile(projects_ + "Keilv312.flt", ReadFile(exe_dir_ + "Keilv312.flt"));
  WriteFile(projects_ + "Other.flt", "\"other\"\r\n");
  StartInProjects();
  Find<QListWidget>("CommandList")->setCurrentRow(0);
  auto* filter_field = Find<QComboBox>("FilterComboBox");
  filter_field->setEditText("kEILV312");
  auto* editor = form_->findChild<TFilterEditForm*>();
  ASSERT_NE(editor, nullptr);
  auto* chooser = editor->findChild<QComboBox*>("FilterComboBox");
  auto* new_filter = editor->findChild<QPushButton*>("NewFilter");
  auto create = [&](const char* name) {
    new_filter->click();
    chooser->setEditText(name);
    new_filter->click();
  };

  WhileModal([&] { Find<QPushButton>("EditFilterButton")->click(); }, editor,
             [&] {
               EXPECT_EQ(editor->FilterDir, projects_);
               EXPECT_EQ(chooser->currentText(), "Keilv312");
               create("Extra");
               editor->findChild<QPushButton*>("OkButton")->click();
             });
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  EXPECT_GE(filter_field->findText("Extra"), 0) << "listed again after Ok";
  EXPECT_EQ(filter_field->currentText(), "Extra") << "the filter made for the command";
  EXPECT_EQ(Stored("Build", "Command1", "Filter"), "Extra");

  WhileModal([&] { Find<QPushButton>("EditFilterButton")->click(); }, editor,
             [&] {
               create("Late");
               editor->findChild<QPushButton*>("CancelButton")->click();
             });
  EXPECT_TRUE(platform::FileExists(projects_ + "Late.flt"));
  EXPECT_GE(filter_field->findText("Late"), 0) << "what is on disk is listed after Cancel too";
  EXPECT_EQ(Stored("Build", "Command1", "Filter"), "Extra");
}

}  // namespace
}  // namespace vantrel::testing
