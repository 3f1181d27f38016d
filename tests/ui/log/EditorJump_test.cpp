// The jump from an error line to the editor: a double click on a line of a real run starts the
// editor template's program on the file found under the source paths, and says in the status
// bar why when nothing can start; the "..." button picks an editor program.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "editor/EditorCommand.h"
#include "platform/qt/Desktop.h"
#include "ui/UiFixture.h"
#include "ui/filter/FilterForm.h"

namespace vantrel::testing {
namespace {

class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The record names main.src; on disk the file is MAIN.SRC, under the second source path
    // only, which is reached through a variable. The third path names an unset variable.
    std::filesystem::create_directories(root_ / "first src");
    std::filesystem::create_directories(root_ / "second src");
    WriteFile(root_ / "second src/MAIN.SRC", "int x;\n");
    // both.c is in the two folders a make -j says it entered.
    for (const char* folder : {"da", "db"}) {
      std::filesystem::create_directories(root_ / folder);
      WriteFile(root_ / (std::string(folder) + "/both.c"), "int y;\n");
    }
    std::string root = root_.path();
    root.pop_back();
    ::setenv("VANTREL_NAV_ROOT", root.c_str(), 1);
    ::unsetenv("VANTREL_NAV_UNSET");
    WriteProject("Nav",
                 "[__Config__]\r\nVersion=1\r\nPathCount=3\r\nPath0=" + root_ / "first src" +
                     "\r\nPath1=%VANTREL_NAV_ROOT%/second src\r\nPath2=%VANTREL_NAV_UNSET%/x\r\n"
                     "[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
                     "[Command1]\r\nTitle=Compile\r\nUseCommand=1\r\n"
                     "Command=printf 'ERROR C202 IN LINE 12 OF MAIN.SRC: x\\nplain\\n"
                     "ERROR C1 IN LINE 3 OF NOWHERE.SRC: y\\ngone.c:3:1: error: z\\n"
                     "make[1]: Entering directory \\047" +
                     root_ / "da" + "\\047\\nmake[1]: Entering directory \\047" + root_ / "db" +
                     "\\047\\nboth.c:1:5: error: w\\n'\r\nStartDir=" + root_.path() + "\r\n");
    // The stub editor writes its arguments, one a line, to args.txt once it has them all.
    std::filesystem::create_directories(root_ / "my editor");
    stub_ = root_ / "my editor/stub.sh";
    WriteFile(stub_, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root_ / "args.tmp" + "\"\nmv \"" +
                         root_ / "args.tmp" + "\" \"" + root_ / "args.txt" + "\"\n");
    std::filesystem::permissions(stub_, std::filesystem::perms::owner_all);

    StartInProjects();
    view_ = Find<QAbstractItemView>("OutputListBox");
    editor_ = Find<QComboBox>("EditorCombo");
    Find<QPushButton>("RunButton")->click();
    QApplication::processEvents();
  }
  void TearDown() override {
    UiTest::TearDown();
    ::unsetenv("VANTREL_NAV_ROOT");
  }
  void DoubleClick(int row) {
    const QModelIndex index = view_->model()->index(row, 0);
    ASSERT_TRUE(index.isValid());
    // What a double click delivers: a click, then a press that comes with the double click.
    QWidget* viewport = view_->viewport();
    const QPoint at = view_->visualRect(index).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  }

  std::string stub_;
  QAbstractItemView* view_ = nullptr;
  QComboBox* editor_ = nullptr;
};

// The file is found under the second source path in its on-disk case; the program gets the
// parameters as separate arguments, a path with a blank staying one, placeholders in another
// case passed on.
TEST_F(NavigationTest, DoubleClickStartsTheEditorOnTheFoundFile) {
  ASSERT_EQ(LogLines().value(1), "ERROR C202  x @ Line12");
  editor_->setEditText(QString::fromStdString("\"" + stub_ + "\" \"%FILE%\" -l%LINE% %file%"));
  dialogs_.start_for_real = true;
  DoubleClick(1);
  ASSERT_EQ(dialogs_.started.size(), 1u);
  EXPECT_EQ(dialogs_.started[0].program, stub_);

  const std::string args = root_ / "args.txt";
  for (int waited = 0; waited < 5000 && !std::filesystem::exists(args); waited += 20) {
    QTest::qWait(20);
  }
  EXPECT_EQ(ReadFile(args), root_ / "second src/MAIN.SRC" + "\n-l12\n%file%\n");
}

// Nothing starts without a template, on a line without a record or without a file, when the
// file is found nowhere, or when the template names no program; a double click on a place
// always says in the status bar why nothing opens, and a line that names no place says nothing.
TEST_F(NavigationTest, DoubleClickSaysWhyNothingStarts) {
  const std::string good = "\"" + stub_ + "\" %FILE%";
  const std::string paths =
      root_ / "first src" + ", %VANTREL_NAV_ROOT%/second src, %VANTREL_NAV_UNSET%/x";
  struct Case {
    const char* name;
    std::string editor_template;
    int row;
    std::string note;
  };
  const Case cases[] = {
      {"empty template", "", 1, "No editor is set: choose one on the Options page"},
      {"blanks only", " \t ", 1, "No editor is set: choose one on the Options page"},
      {"the program's own line", good, 0, ""},
      {"no file named", good, 2, ""},
      {"file found nowhere", good, 3, "Can't find nowhere.src in " + paths},
      {"template starting with a blank", " " + stub_ + " %FILE%", 1,
       "The editor setting names no program"},
  };
  QStatusBar* status = form_->statusBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status->clearMessage();
    editor_->setEditText(QString::fromStdString(c.editor_template));
    DoubleClick(c.row);
    EXPECT_TRUE(dialogs_.started.empty());
    EXPECT_EQ(status->currentMessage().toStdString(), c.note);
  }
  // A name of the tool's own that is found nowhere: the paths tried, the start folder's first.
  status->clearMessage();
  editor_->setEditText(QString::fromStdString(good));
  DoubleClick(4);
  EXPECT_TRUE(dialogs_.started.empty());
  const std::string tried = status->currentMessage().toStdString();
  EXPECT_TRUE(tried.starts_with("Can't find gone.c: tried " + root_ / "gone.c, ")) << tried;
  // A program that cannot be started is named.
  dialogs_.start_for_real = true;
  editor_->setEditText(QString::fromStdString(root_ / "missing-editor %FILE%"));
  DoubleClick(1);
  EXPECT_EQ(status->currentMessage().toStdString(),
            "Can't start the editor: " + root_ / "missing-editor");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_TRUE(dialogs_.warnings.empty());
}

// A name that is in two folders make entered opens in the one entered last, and the status bar
// and the hint say so.
TEST_F(NavigationTest, SeveralFoldersHoldingTheNameAreSaid) {
  editor_->setEditText(QString::fromStdString("\"" + stub_ + "\" %FILE%"));
  const QString hint = view_->model()->index(7, 0).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(hint.contains("In 2 of the folders the build was working in")) << hint.toStdString();
  DoubleClick(7);
  ASSERT_EQ(dialogs_.started.size(), 1u);
  ASSERT_EQ(dialogs_.started[0].arguments.size(), 1u);
  EXPECT_EQ(dialogs_.started[0].arguments[0], root_ / "db/both.c");
  const std::string note = form_->statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(note.starts_with("both.c is in 2 of the folders the build was working in")) << note;
}

// Shift+F10 opens the log's menu, as the Menu key and a right click do.
TEST_F(NavigationTest, ShiftF10OpensTheLogMenu) {
  view_->setCurrentIndex(view_->model()->index(1, 0));
  Focus(view_);
  auto* menu = view_->findChild<QMenu*>("OutputViewPopup");
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(view_, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(menu->isVisible());
  menu->close();
}

// The filter editor previews its rules on the selected command's last run, as the log holds it.
TEST_F(NavigationTest, FilterEditorPreviewsTheLastRun) {
  auto* editor = form_->findChild<TFilterEditForm*>();
  ASSERT_NE(editor, nullptr);
  WhileModal([&] { Find<QPushButton>("EditFilterButton")->click(); }, editor,
             [&] { editor->findChild<QPushButton*>("CancelButton")->click(); });
  const QStringList shown = LogLines();
  ASSERT_EQ(shown.size(), 9) << shown.join("|").toStdString();  // start, 7 lines, end
  std::vector<std::string> expected;
  for (int i = 1; i <= 7; ++i) expected.push_back(shown[i].toStdString());
  EXPECT_EQ(editor->PreviewLines, expected);
}

// An unset variable in a source path is logged by the search and shows at once.
TEST_F(NavigationTest, UnknownVariableShowsAtOnce) {
  editor_->setEditText(QString::fromStdString(stub_ + " %FILE%"));
  DoubleClick(3);
  EXPECT_EQ(LogLines().last(), "Couldn't find Environment Var: VANTREL_NAV_UNSET");
}

// The offered entries come first (those installed here before the others). The browse button sets
// the chosen path as the template and lists it once, whatever its letter case; a cancel changes
// nothing.
TEST_F(NavigationTest, BrowseSetsTheEditorAndListsItOnce) {
  const std::vector<std::string> designed = OfferedEditorCommands(platform::IsInstalledProgram);
  ASSERT_EQ(editor_->count(), static_cast<int>(designed.size()));
  for (int i = 0; i < editor_->count(); ++i) {
    EXPECT_EQ(editor_->itemText(i).toStdString(), designed[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(editor_->currentText(), "");

  auto* browse = Find<QPushButton>("SetEditorPathButton");
  dialogs_.file_answer = "/opt/My Editor/edit";
  browse->click();
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  const FileDialogRequest& request = dialogs_.open_requests[0];
  EXPECT_EQ(request.caption, "Select Editor to use");
  // Programs here have no extension: none is added, and the first filter lists programs.
  EXPECT_EQ(request.filters, QStringList({"Programs (*)", "All Files (*)"}));
  EXPECT_TRUE(request.executables_first);
  EXPECT_EQ(request.default_suffix, "");
  EXPECT_EQ(request.initial_file, "");
  // A path with blanks is quoted, so that it stays the template's program.
  EXPECT_EQ(editor_->currentText(), "\"/opt/My Editor/edit\"");
  EXPECT_EQ(editor_->count(), static_cast<int>(designed.size()) + 1);

  dialogs_.file_answer = "/OPT/my editor/EDIT";
  browse->click();
  EXPECT_EQ(editor_->currentText(), "\"/OPT/my editor/EDIT\"");
  EXPECT_EQ(editor_->count(), static_cast<int>(designed.size()) + 1);

  dialogs_.file_answer = "/usr/bin/gedit";
  browse->click();
  EXPECT_EQ(editor_->currentText(), "/usr/bin/gedit");

  dialogs_.file_answer.reset();
  browse->click();
  EXPECT_EQ(editor_->currentText(), "/usr/bin/gedit");
}

}  // namespace
}  // namespace vantrel::testing
