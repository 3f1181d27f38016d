// The project bar: new, duplicate and delete with their name checks and states, the Del key,
// the folder picker, and the empty window once the last project is gone.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "platform/FileSystem.h"
#include "project/ProjectFolder.h"
#include "ui/UiFixture.h"
#include "ui/dialogs/UserDialogs.h"

namespace vantrel::testing {
namespace {

class ProjectBarTest : public UiTest {
 protected:
  QComboBox* List() const { return Find<QComboBox>("ProjectList"); }
  QPushButton* NewButton() const { return Find<QPushButton>("NewProjectButton"); }
  QPushButton* DuplicateButton() const { return Find<QPushButton>("DuplicateProjectButton"); }
  void TypeName(const QString& text) {
    List()->lineEdit()->selectAll();
    QTest::keyClick(List()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(List()->lineEdit(), text);
    ASSERT_EQ(List()->currentText(), text);
  }
};

// New proposes "New Project", enables OK only for a usable name, and Enter creates, lists and
// loads the project, back in the picking state.
TEST_F(ProjectBarTest, NewProjectChecksTheNameAndCreatesTheProject) {
  WriteProject("Build", kThreeCommands);
  WriteProject("New Project", "");
  StartInProjects();

  NewButton()->click();
  ASSERT_TRUE(List()->isEditable());
  EXPECT_EQ(List()->currentText(), "New Project");
  EXPECT_EQ(NewButton()->text(), "OK");
  EXPECT_TRUE(NewButton()->isDefault());
  EXPECT_FALSE(NewButton()->isEnabled()) << "a project of that name exists";

  struct Case {
    const char* name;
    const char* text;
    bool acceptable;
  };
  const Case cases[] = {
      {"existing name", "Build", false}, {"blanks only", "   ", false},
      {"path separator", "a/b", false},  {"parent folder", "..", false},
      {"fresh name", "  Fresh  ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeName(c.text);
    EXPECT_EQ(NewButton()->isEnabled(), c.acceptable);
  }

  QTest::keyClick(List()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(platform::FileExists(projects_ + "Fresh.ini"), true);
  EXPECT_EQ(Stored("Fresh", "__Config__", "Version"), "1");
  EXPECT_FALSE(List()->isEditable());
  EXPECT_EQ(NewButton()->text(), "New");
  EXPECT_FALSE(NewButton()->isDefault());
  EXPECT_EQ(List()->currentText(), "Fresh");
  EXPECT_EQ(form_->windowTitle(), "Fresh - Vantrel");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Picking an entry while a new name is typed ends the entry and loads the picked project.
TEST_F(ProjectBarTest, PickingAProjectEndsAPendingNewEntry) {
  WriteProject("Alpha", "");
  WriteProject("Build", kThreeCommands);
  StartInProjects();
  NewButton()->click();
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_FALSE(List()->isEditable());
  EXPECT_EQ(NewButton()->text(), "New");
  EXPECT_TRUE(NewButton()->isEnabled());
  EXPECT_EQ(form_->windowTitle(), "Build - Vantrel");
  EXPECT_FALSE(platform::FileExists(projects_ + "New Project.ini"));
}

// Duplicate proposes "Copy of " in front until the name is free, refuses a name that leaves the
// folder, and copies and loads the project under the typed name.
TEST_F(ProjectBarTest, DuplicateProposesAFreeNameAndCopiesTheProject) {
  WriteProject("Build", kThreeCommands);
  WriteProject("Copy of Build", "");
  StartInProjects();
  PickProject("Build");

  DuplicateButton()->click();
  EXPECT_TRUE(List()->isEditable());
  EXPECT_EQ(List()->currentText(), "Copy of Copy of Build");
  EXPECT_EQ(DuplicateButton()->text(), "OK");
  EXPECT_TRUE(DuplicateButton()->isEnabled());
  TypeName("../Escaped");
  EXPECT_FALSE(DuplicateButton()->isEnabled());
  TypeName("Second");
  EXPECT_TRUE(DuplicateButton()->isEnabled());

  QTest::keyClick(List()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(DuplicateButton()->text(), "Duplicate");
  EXPECT_FALSE(List()->isEditable());
  EXPECT_EQ(List()->currentText(), "Second");
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
  EXPECT_EQ(Stored("Second", "Command2", "Command"), "make clean");
  EXPECT_FALSE(platform::FileExists(root_ / "Escaped.ini"));
}

// Delete removes the loaded project's file and selects the entry at the same place, else the
// one before; the Del key does the same in the pick-only list but edits text while naming.
TEST_F(ProjectBarTest, DeleteSelectsTheNeighbourAndDelKeyOnlyWhenPickOnly) {
  for (const char* name : {"A", "B", "C"}) WriteProject(name, "");
  StartInProjects();
  // The list comes sorted ignoring letter case.
  const QStringList names = ProjectEntries();
  ASSERT_EQ(names.size(), 3);
  PickProject(names[1]);

  Find<QPushButton>("DeleteProjectButton")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1u) << "asked first";
  EXPECT_EQ(dialogs_.questions[0].caption, "Delete Project");
  EXPECT_TRUE(dialogs_.questions[0].text.startsWith("Delete the project \"" + names[1] + "\"?"));
  EXPECT_EQ(ProjectEntries(), names) << "No keeps it";
  dialogs_.answer_yes = true;
  Find<QPushButton>("DeleteProjectButton")->click();
  EXPECT_FALSE(platform::FileExists(projects_ + names[1].toStdString() + ".ini"));
  EXPECT_EQ(ProjectEntries(), QStringList({names[0], names[2]}));
  EXPECT_EQ(List()->currentText(), names[2]);
  EXPECT_EQ(form_->windowTitle(), names[2] + " - Vantrel");

  Focus(List());
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(ProjectEntries(), QStringList({names[0]}));
  EXPECT_EQ(List()->currentText(), names[0]) << "the last entry gives way to the one before it";

  NewButton()->click();
  QTest::keyClick(List()->lineEdit(), Qt::Key_Home);
  QTest::keyClick(List()->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(List()->currentText(), "ew Project");
  EXPECT_TRUE(platform::FileExists(projects_ + names[0].toStdString() + ".ini"));
}

// A read-only project file is not deleted: a warning says so and the list stays as it was.
TEST_F(ProjectBarTest, ReadOnlyProjectIsKeptWithAWarning) {
  WriteProject("Locked", "");
  WriteProject("Other", "");
  StartInProjects();
  const QStringList before = ProjectEntries();
  PickProject("Locked");
  std::filesystem::permissions(projects_ + "Locked.ini", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  dialogs_.answer_yes = true;
  Find<QPushButton>("DeleteProjectButton")->click();
  ASSERT_EQ(dialogs_.warnings.size(), 1u);
  EXPECT_EQ(dialogs_.warnings[0].caption, "Warning");
  EXPECT_EQ(dialogs_.warnings[0].text, "Couldn't delete project. \nIs it Read Only?");
  EXPECT_EQ(ProjectEntries(), before);
  EXPECT_EQ(List()->currentText(), "Locked");
}

// Once the only project is deleted the window loads nothing: the caption is the program's name
// and nothing that writes to a project can be used, so the deleted file is never re-created.
TEST_F(ProjectBarTest, DeletingTheLastProjectEmptiesAndDisablesTheCommandArea) {
  WriteProject("Only", kThreeCommands);
  StartInProjects();
  ASSERT_EQ(CommandTitles().size(), 3);

  dialogs_.answer_yes = true;
  Find<QPushButton>("DeleteProjectButton")->click();
  EXPECT_TRUE(ProjectEntries().isEmpty());
  EXPECT_EQ(form_->windowTitle(), "Vantrel");
  EXPECT_TRUE(CommandTitles().isEmpty());
  EXPECT_FALSE(Find<QListWidget>("CommandList")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("CommandTitleEdit")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("NewCmdButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("RunButton")->isEnabled());
  EXPECT_FALSE(Find<QGroupBox>("SourcePathGroup")->isEnabled());
  EXPECT_FALSE(platform::FileExists(projects_ + "Only.ini"));
}

// The folder picker starts at the shown folder; a chosen folder is scanned (not seeded), and a
// cancel changes nothing.
TEST_F(ProjectBarTest, ChoosingAnotherFolderScansIt) {
  WriteProject("Here", "");
  const std::string other = root_ / "other";
  std::filesystem::create_directories(other);
  WriteFile(other + "/There.ini", "");
  StartInProjects();
  auto* set_dir = Find<QPushButton>("SetProjectDirButton");

  set_dir->click();  // cancelled
  ASSERT_EQ(dialogs_.folder_requests.size(), 1u);
  EXPECT_EQ(dialogs_.folder_requests[0].caption, "Select Project Directory");
  EXPECT_EQ(dialogs_.folder_requests[0].text.toStdString(), projects_);
  EXPECT_EQ(ProjectEntries(), QStringList({"Here"}));

  dialogs_.folder_answer = QString::fromStdString(other);
  set_dir->click();
  EXPECT_EQ(Find<QLineEdit>("ProjectDirEdit")->text().toStdString(), other + "/");
  EXPECT_EQ(ProjectEntries(), QStringList({"There"}));
  EXPECT_EQ(form_->windowTitle(), "There - Vantrel");
  EXPECT_FALSE(platform::FileExists(other + "/Default.ini"));
}

// A project whose file name is not UTF-8 (Latin-1, from an older tool) is shown decoded but
// loaded, edited, reselected at the next start and deleted under its own bytes: no second file
// with a replacement character ever appears. Its history copy outlives the deletion.
TEST_F(ProjectBarTest, FileNamesTravelAsTheirBytes) {
  const std::string latin1 =
      "\xDC"
      "bung";
  WriteProject("Alpha", "");
  WriteProject(latin1, kThreeCommands);
  StartInProjects();
  ASSERT_EQ(ProjectEntries(), QStringList({"Alpha", QString::fromUtf8("\xC3\x9C"
                                                                      "bung")}));
  PickProject(
      QString::fromUtf8("\xC3\x9C"
                        "bung"));
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
  QTest::keyClicks(Find<QLineEdit>("CommandLineEdit"), " -j2");
  EXPECT_EQ(Stored(latin1, "Command1", "Command"), "make -j2");

  CloseWindow();
  StartInProjects();
  EXPECT_EQ(List()->currentText(), QString::fromUtf8("\xC3\x9C"
                                                     "bung"));
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));

  dialogs_.answer_yes = true;
  Focus(List());
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_FALSE(platform::FileExists(projects_ + latin1 + ".ini"));
  EXPECT_NE(ReadFile(projects_ + "__History/" + latin1 + ".ini~1~").find("make -j2"),
            std::string::npos)
      << "the deleted project is kept in the history";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(projects_)) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 1u) << "only Alpha.ini is left";
  EXPECT_TRUE(dialogs_.errors.empty());
}

// New and Duplicate refuse a name that differs from a project only in letter case (as the
// Windows file system would) and a blank one; a project named with a backslash by another
// program duplicates under a typed name with its content.
TEST_F(ProjectBarTest, NewNamesNeverCollideIgnoringLetterCase) {
  WriteProject("Default", "");
  WriteProject("a\\b", kThreeCommands);
  StartInProjects();
  NewButton()->click();
  for (const char* typed : {"default", "DEFAULT ", "a\\B"}) {
    SCOPED_TRACE(typed);
    TypeName(typed);
    EXPECT_FALSE(NewButton()->isEnabled());
  }
  PickProject("a\\b");

  DuplicateButton()->click();
  for (const char* typed : {"", "   ", "default", "Copy/of"}) {
    SCOPED_TRACE(typed);
    TypeName(typed);
    EXPECT_FALSE(DuplicateButton()->isEnabled());
    QTest::keyClick(List()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(DuplicateButton()->text(), "OK") << "nothing was confirmed";
  }
  TypeName("Copy");
  QTest::keyClick(List()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(List()->currentText(), "Copy");
  EXPECT_EQ(Stored("Copy", "Command2", "Command"), "make clean");
  EXPECT_FALSE(platform::FileExists(projects_ + ".ini"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The proposed names are selected, so typing replaces them; Esc ends the naming, creates
// nothing and shows the loaded project again.
TEST_F(ProjectBarTest, TypingReplacesTheProposalAndEscCancelsTheNaming) {
  WriteProject("Build", kThreeCommands);
  StartInProjects();
  struct Case {
    const char* name;
    QPushButton* button;
    const char* caption;
  };
  const Case cases[] = {{"new project", NewButton(), "New"},
                        {"duplicate", DuplicateButton(), "Duplicate"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.button->click();
    QTest::keyClicks(List()->lineEdit(), "Mine");
    EXPECT_EQ(List()->currentText(), "Mine");
    QTest::keyClick(List()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(List()->isEditable());
    EXPECT_EQ(c.button->text(), c.caption);
    EXPECT_FALSE(c.button->isDefault());
    EXPECT_EQ(List()->currentText(), "Build");
    EXPECT_EQ(form_->windowTitle(), "Build - Vantrel");
    EXPECT_FALSE(platform::FileExists(projects_ + "Mine.ini"));
  }
  EXPECT_EQ(ProjectEntries(), QStringList({"Build"}));
}

// Message boxes may break a long path after each separator instead of cutting it off; the text
// reads the same.
TEST(WrappablePathsTest, EverySeparatorMayBreak) {
  const QString path = QStringLiteral("Cannot create file \"/home/user/Vantrel/a\\b.ini\".");
  const QString wrappable = WrappablePaths(path);
  EXPECT_EQ(wrappable.count(QChar(0x200B)), 5);
  EXPECT_EQ(QString(wrappable).remove(QChar(0x200B)), path);
  EXPECT_TRUE(wrappable.contains(QStringLiteral("/\u200Bhome/\u200Buser")));
}

// Rename gives the file and its history copies the new name and keeps the project selected; a
// name that is taken (letter case aside) renames nothing and says why.
TEST_F(ProjectBarTest, RenameMovesTheFileAndItsBackups) {
  WriteProject("Alpha", kThreeCommands);
  WriteProject("Other", "");
  StartInProjects();
  PickProject("Alpha");
  QTest::keyClicks(Find<QLineEdit>("CommandLineEdit"), " -j2");  // takes a backup
  ASSERT_EQ(Backups("Alpha"), 1);

  auto* rename = Find<QPushButton>("RenameProjectButton");
  dialogs_.text_answer = QStringLiteral("other");
  rename->click();
  ASSERT_EQ(dialogs_.text_requests.size(), 1u);
  EXPECT_EQ(dialogs_.text_requests[0].text, "New name of the project \"Alpha\":|Alpha");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(dialogs_.errors[0].startsWith("Cannot rename the project \"Alpha\" to \"other\""));
  EXPECT_TRUE(platform::FileExists(projects_ + "Alpha.ini"));

  dialogs_.text_answer = QStringLiteral(" Beta ");
  rename->click();
  EXPECT_FALSE(platform::FileExists(projects_ + "Alpha.ini"));
  EXPECT_EQ(Stored("Beta", "Command1", "Command"), "make -j2");
  EXPECT_EQ(Backups("Beta"), 1) << "the history copy follows the file";
  EXPECT_EQ(Backups("Alpha"), 0);
  EXPECT_EQ(ProjectEntries(), QStringList({"Beta", "Other"}));
  EXPECT_EQ(List()->currentText(), "Beta");
  EXPECT_EQ(form_->windowTitle(), "Beta - Vantrel");
  EXPECT_EQ(CommandTitles(), QStringList({"Build", "Clean", "Test"}));
}

}  // namespace
}  // namespace vantrel::testing
