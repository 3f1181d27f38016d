// The source paths of the "Project Options" page: adding with the button or Enter (trimmed, no
// duplicates), deleting with the button or Del in the edit, and what the file then holds.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

class SourcePathsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteProject("Build", kThreeCommands);
    StartInProjects();
    edit_ = Find<QLineEdit>("SourcePathEdit");
  }
  void Type(const QString& text) {
    edit_->clear();
    QTest::keyClicks(edit_, text);
  }
  QStringList Shown() const {
    QStringList paths;
    auto* list = Find<QListWidget>("SourcePathList");
    for (int i = 0; i < list->count(); ++i) paths << list->item(i)->text();
    return paths;
  }
  std::string Path(int k) const {
    return Stored("Build", "__Config__", "Path" + std::to_string(k));
  }

  QLineEdit* edit_ = nullptr;
};

// Enter adds the trimmed text when it is not empty; a path already listed in another letter
// case is ignored; the edit keeps its text.
TEST_F(SourcePathsTest, EnterAddsTrimmedPathsOnce) {
  struct Case {
    const char* name;
    const char* typed;
    bool add_enabled;
    QStringList shown_after_enter;
  };
  const Case cases[] = {
      {"blanks only", "   ", false, {}},
      {"blanks around", "  /src/main  ", true, {"/src/main"}},
      {"same path, other case", "/SRC/Main", true, {"/src/main"}},
      {"a second path", "%ROOT%/lib", true, {"/src/main", "%ROOT%/lib"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.typed);
    EXPECT_EQ(Find<QPushButton>("AddPathButton")->isEnabled(), c.add_enabled);
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(Shown(), c.shown_after_enter);
    EXPECT_EQ(edit_->text(), c.typed);
  }
  EXPECT_EQ(Stored("Build", "__Config__", "PathCount"), "2");
  EXPECT_EQ(Path(0), "/src/main");
  EXPECT_EQ(Path(1), "%ROOT%/lib");
  EXPECT_EQ(Find<QListWidget>("SourcePathList")->currentRow(), 1);
  EXPECT_TRUE(Find<QPushButton>("DeletePathButton")->isEnabled());
}

// Del in the edit deletes the selected path (not a character) and selects the next one, else the
// new last one; the old key beyond PathCount stays in the file. With nothing left, Del edits.
TEST_F(SourcePathsTest, DelInTheEditDeletesTheSelectedPath) {
  for (const char* path : {"/a", "/b", "/c"}) {
    Type(path);
    Find<QPushButton>("AddPathButton")->click();
  }
  Find<QListWidget>("SourcePathList")->setCurrentRow(0);
  Type("keep");
  QTest::keyClick(edit_, Qt::Key_Home);
  const int backups = Backups("Build");
  QTest::keyClick(edit_, Qt::Key_Delete);
  ASSERT_EQ(dialogs_.questions.size(), 1u) << "asked first";
  EXPECT_EQ(dialogs_.questions[0].text, "Delete the source path \"/a\"?");
  EXPECT_EQ(Shown(), QStringList({"/a", "/b", "/c"})) << "No keeps it";
  dialogs_.answer_yes = true;
  QTest::keyClick(edit_, Qt::Key_Delete);
  EXPECT_EQ(edit_->text(), "keep");
  EXPECT_EQ(Shown(), QStringList({"/b", "/c"}));
  EXPECT_EQ(Find<QListWidget>("SourcePathList")->currentRow(), 0);
  EXPECT_EQ(Backups("Build"), backups + 1);
  EXPECT_EQ(Stored("Build", "__Config__", "PathCount"), "2");
  EXPECT_EQ(Path(0), "/b");
  EXPECT_EQ(Path(1), "/c");
  EXPECT_EQ(Path(2), "/c") << "the key beyond PathCount stays";

  Find<QListWidget>("SourcePathList")->setCurrentRow(1);
  Find<QPushButton>("DeletePathButton")->click();
  EXPECT_EQ(Find<QListWidget>("SourcePathList")->currentRow(), 0) << "the new last one";
  Find<QPushButton>("DeletePathButton")->click();
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_FALSE(Find<QPushButton>("DeletePathButton")->isEnabled());
  QTest::keyClick(edit_, Qt::Key_Delete);
  EXPECT_EQ(edit_->text(), "eep") << "with no path to delete, Del edits the text";
}

// The page says what source paths are for; "..." picks a folder into the field (starting in the
// project folder), which Add then adds; a cancel changes nothing.
TEST_F(SourcePathsTest, BrowseFillsTheFieldFromAFolderPicker) {
  EXPECT_TRUE(Find<QLabel>("SourcePathHelp")->text().contains("double click"));
  auto* browse = Find<QPushButton>("BrowsePathButton");
  dialogs_.folder_answer.reset();
  browse->click();
  ASSERT_EQ(dialogs_.folder_requests.size(), 1u);
  EXPECT_EQ(dialogs_.folder_requests[0].text.toStdString(), projects_);
  EXPECT_EQ(edit_->text(), "");
  dialogs_.folder_answer = QStringLiteral("/usr/src/lib");
  browse->click();
  EXPECT_EQ(edit_->text(), "/usr/src/lib");
  Find<QPushButton>("AddPathButton")->click();
  EXPECT_EQ(Shown(), QStringList({"/usr/src/lib"}));
}

}  // namespace
}  // namespace vantrel::testing
