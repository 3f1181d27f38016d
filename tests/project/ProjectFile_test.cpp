/*
 * Checks how a project's ini file is loaded, upgraded, edited and written back, and when a
 * numbered copy goes into __History. The tests write a file into a temporary folder, load it,
 * change the project through its methods, then compare the list in memory with the stored text or
 * with a second load. The file is the real outcome: a command's values are read by section number,
 * while the list and the selection live in memory and go by position. Edits act on the selected
 * entry, so the tests load or create a command before they write a field.
 */
#include "project/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "project/IniFile.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Joins the calls into one string, so a single comparison checks which calls came, how often and
// in what order.
class RecordingWindow : public ProjectWindow {
 public:
  void SetCaption(const std::string& caption) override { calls += "caption:" + caption + ";"; }
  void ShowSelectedCommand() override { calls += "show;"; }
  void ClearLog() override { calls += "clear;"; }
  std::string calls;
};

// googletest builds a new fixture for each test. The tests depend on that: many reuse the name "P"
// and expect the copies in __History to start at ~0~.
class ProjectFileTest : public ::testing::Test {
 protected:
  ProjectFile Load(const std::string& name, const std::string& content) {
    WriteFile(dir_ / (name + ".ini"), content);
    return LoadExisting(name);
  }
  // Starts from a new ProjectFile, so a second load in a test shows what reached the disk, not
  // what an earlier object still holds in memory. ProjectDir has to be set before LoadProject,
  // which finds the file by folder and name.
  ProjectFile LoadExisting(const std::string& name) {
    ProjectFile project;
    project.ProjectDir = dir_.path();
    project.LoadProject(name, &window_);
    return project;
  }
  std::string File(const std::string& name) { return ReadFile(dir_ / (name + ".ini")); }
  // Lets a braced list stand inside EXPECT_EQ: the preprocessor splits macro arguments at commas
  // within braces, but not at those within the parentheses of this call.
  static std::vector<CommandEntry> List(std::initializer_list<CommandEntry> entries) {
    return entries;
  }

  ScopedTempDir dir_;
  RecordingWindow window_;
};

TEST_F(ProjectFileTest, EmptyFileLoadsAsEmptyProjectAndGetsItsTwoSections) {
  ProjectFile project = Load("Fresh", "");
  EXPECT_TRUE(project.Commands.empty());
  EXPECT_FALSE(project.Selected);
  EXPECT_EQ(project.LayoutVersion, 1);
  EXPECT_EQ(File("Fresh"), "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=0\r\n");
  // Has to come before the next load, which reports to the same window and would append its own
  // calls to the string.
  EXPECT_EQ(window_.calls, "caption:Fresh - Vantrel;show;clear;");

  // A project whose file is missing loads the same way and creates the file.
  ProjectFile missing = LoadExisting("Missing");
  EXPECT_EQ(File("Missing"), "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=0\r\n");
}

// Without a Version the section names are the titles. The sections are renumbered from 0 in file
// order, the old name moves into Title, and missing keys are filled in: Build gets UseCommand=1,
// while Clean keeps its 0.
TEST_F(ProjectFileTest, UpgradesTheOlderLayoutInPlace) {
  ProjectFile project =
      Load("Old", "[Build]\r\nCommand=make\r\n[Clean]\r\nCommand=make clean\r\nUseCommand=0\r\n");
  EXPECT_EQ(project.Commands, List({{"Build", 0}, {"Clean", 1}}));
  EXPECT_EQ(project.Selected, 0u);
  EXPECT_EQ(File("Old"),
            "[Command0]\r\nTitle=Build\r\nCommand=make\r\nStartDir=\r\nFilter=\r\nUseCommand=1\r\n"
            "[Command1]\r\nTitle=Clean\r\nCommand=make clean\r\nStartDir=\r\nFilter=\r\n"
            "UseCommand=0\r\n"
            "[__Config__]\r\nVersion=1\r\n"
            "[__Order__]\r\nCount=2\r\nItem0=Command0\r\nItem1=Command1\r\n");
  // Loading again reads the same list from the upgraded file.
  EXPECT_EQ(LoadExisting("Old").Commands, project.Commands);
}

// The older layout's corner cases: an order section, names already of the form Command<i>,
// source paths kept in a config section, quoted values. No command may be lost.
TEST_F(ProjectFileTest, UpgradeLosesNoCommand) {
  // The old order decides the sequence and the place in the file decides the number. Zeta is the
  // second command section, so it comes first in the list but gets number 1. Nowhere has no
  // section and drops out, command0 finds [Command0] despite its letter case, and Loose, which the
  // order does not name, is appended.
  ProjectFile project = Load("Odd",
                             "[__Config__]\r\nPathCount=1\r\nPath0=src\r\n"
                             "[Command0]\r\nCommand=a\r\n"
                             "[__Order__]\r\nCount=3\r\nItem0=Zeta\r\nItem1=Nowhere\r\n"
                             "Item2=command0\r\n"
                             "[Zeta]\r\nCommand=\"\"quoted\"\"\r\n"
                             "[Loose]\r\nCommand=c\r\n");
  EXPECT_EQ(project.Commands, List({{"Zeta", 1}, {"Command0", 0}, {"Loose", 2}}));
  EXPECT_EQ(project.SourcePaths, std::vector<std::string>{"src"});
  // The argument is the section number, not the list position: number 0 is the second entry here.
  EXPECT_EQ(project.ReadCommand(0).Command, "a");
  EXPECT_EQ(project.ReadCommand(0).Title, "Command0");
  // Reading strips one outer pair of quotes, so the doubled pair in the file gives a value that
  // still has its own. The upgrade must carry the doubled pair over, or the value would lose its
  // quotes.
  EXPECT_EQ(project.ReadCommand(1).Command, "\"quoted\"");
  EXPECT_EQ(project.ReadCommand(2).Command, "c");
  EXPECT_EQ(LoadExisting("Odd").Commands, project.Commands);
  EXPECT_EQ(LoadExisting("Odd").SourcePaths, project.SourcePaths);
}

TEST_F(ProjectFileTest, OrderEntriesWithoutTitleDropOutOfTheOrder) {
  ProjectFile project = Load("P",
                             "[__Config__]\r\nVersion=1\r\n"
                             "[__Order__]\r\nCount=5\r\nItem0=Command3\r\nItem1=Command7\r\n"
                             "Item2=\r\nItem3=Misc\r\nItem4=Command9\r\nItem9=Command3\r\n"
                             "[Command3]\r\nTitle=Three\r\n[Command7]\r\nTitle=\r\n"
                             "[Misc]\r\nTitle=Odd one\r\n");
  // Command7 has an empty title and Command9 none; Misc is no Command<N>: listing it would run
  // the values of Command0.
  EXPECT_EQ(project.Commands, List({{"Three", 3}}));
  // Reads the file itself, since the repair must be stored and not just applied to the list: Count
  // goes from 5 to 1 and the surviving item moves to Item0.
  const IniDocument stored = IniFile(project.FilePath()).Load();
  EXPECT_EQ(stored.Read("__Order__", "Count"), "1");
  EXPECT_EQ(stored.Read("__Order__", "Item0"), "Command3");
  EXPECT_EQ(stored.Read("__Order__", "Item9"), "Command3");  // beyond Count: left alone
}

// A Version above 1 must neither start the upgrade nor be stamped back to 1, and keys this program
// does not use, such as Future, must survive the load.
TEST_F(ProjectFileTest, LaterLayoutVersionsAreReadByTheirOrderAndKeepTheirVersion) {
  ProjectFile project = Load("New",
                             "[__Config__]\r\nVersion=2\r\n[__Order__]\r\nCount=1\r\n"
                             "Item0=Command4\r\n[Command4]\r\nTitle=Four\r\nFuture=x\r\n");
  EXPECT_EQ(project.Commands, List({{"Four", 4}}));
  const IniDocument stored = IniFile(project.FilePath()).Load();
  EXPECT_EQ(stored.Read("__Config__", "Version"), "2");
  EXPECT_EQ(stored.Read("Command4", "Future"), "x");
}

TEST_F(ProjectFileTest, ReadCommandGivesDefaultsForMissingKeys) {
  ProjectFile project = Load("P", "[__Config__]\r\nVersion=1\r\n[Command1]\r\nTitle=T\r\n");
  CommandValues values = project.ReadCommand(1);
  EXPECT_EQ(values.Title, "T");
  EXPECT_EQ(values.Command, "");
  // A missing flag does not simply mean off: UseCommand defaults to true, the same value the
  // upgrade writes for a command without the key.
  EXPECT_TRUE(values.UseCommand);
  EXPECT_FALSE(values.IgnoreRetCode);
}

TEST_F(ProjectFileTest, FieldsReadBackExactlyAsWritten) {
  ProjectFile project = Load("P",
                             "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\n"
                             "Item0=Command1\r\n[Command1]\r\nTitle=T\r\n");
  struct Case {
    const char* value;
    const char* stored;
    const char* read_back;
  };
  // A value that both starts and ends with a double quote is stored with a second pair, because
  // reading takes one pair off. A lone quote or a half-quoted value is stored as it is. Single
  // quotes and outer blanks get no such protection: they are in the file but are gone after
  // reading.
  const Case cases[] = {
      {"\"C:\\Program Files\\x.exe\"", "\"\"C:\\Program Files\\x.exe\"\"",
       "\"C:\\Program Files\\x.exe\""},
      {"\"", "\"", "\""},
      {"\"half", "\"half", "\"half"},
      {"'single'", "'single'", "single"},
      {"  padded  ", "  padded  ", "padded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    project.WriteCommandField("Command", c.value);
    // The line end belongs to the search text; without it, a stored value with something extra
    // behind it would match too.
    EXPECT_NE(File("P").find(std::string("Command=") + c.stored + "\r\n"), std::string::npos);
    EXPECT_EQ(project.ReadCommand(1).Command, c.read_back);
  }
}

TEST_F(ProjectFileTest, EditsWithoutSelectionWriteNothing) {
  ProjectFile project = Load("P", "");
  // Taken after the load, which has already filled the empty file with its two sections, so the
  // comparison covers just the two edits.
  const std::string before = File("P");
  project.WriteCommandField("Title", "x");
  project.WriteCommandFlag("UseCommand", false);
  EXPECT_EQ(File("P"), before);
  // Also shows that filling an empty file at load takes no copy. Other tests rely on this when
  // they count copies from ~0~ after loading "".
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__History/P.ini~0~"));
}

TEST_F(ProjectFileTest, BackupsTakeTheSmallestFreeNumber) {
  ProjectFile project = Load("Build", "");
  std::filesystem::create_directory(dir_ / "__History");
  // Leaves gaps at 2 and after 4, so the two backups below must land on 2 and then 5. The files
  // are empty, so overwriting one with the project's text would show.
  for (int n : {0, 1, 3, 4})
    WriteFile(dir_ / ("__History/Build.ini~" + std::to_string(n) + "~"), "");
  project.BackupProject();
  EXPECT_EQ(ReadFile(dir_ / "__History/Build.ini~2~"), File("Build"));
  project.BackupProject();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "__History/Build.ini~5~"));
  EXPECT_EQ(ReadFile(dir_ / "__History/Build.ini~0~"), "");  // never overwritten
}

TEST_F(ProjectFileTest, EachFieldEditTakesOneBackup) {
  ProjectFile project = Load("P", "");
  // Adds a section and changes the order, yet counts as one change with one copy. It also selects
  // the new command, which the two edits below need. Three changes therefore give ~0~, ~1~ and
  // ~2~.
  project.NewCommand();  // one backup
  project.WriteCommandField("Command", "make");
  project.WriteCommandFlag("IgnoreRetCode", true);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "__History/P.ini~2~"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__History/P.ini~3~"));
  EXPECT_TRUE(project.ReadCommand(project.Commands[0].number).IgnoreRetCode);
}

TEST_F(ProjectFileTest, NewCommandsReuseFreedNumbers) {
  ProjectFile project = Load("P",
                             "[__Config__]\r\nVersion=1\r\n[Command1]\r\nTitle=a\r\n"
                             "[Command2]\r\nTitle=b\r\n[Command3]\r\n[Command4]\r\nTitle=d\r\n");
  EXPECT_EQ(project.FreeCommandNumber(), 3);  // a header with no keys is free
  project.NewCommand();
  EXPECT_EQ(project.Commands.back(), (CommandEntry{"NewCommand", 3}));
  // A new command goes to the end of the list and becomes the selection, whatever its number.
  EXPECT_EQ(project.Selected, project.Commands.size() - 1);
  EXPECT_EQ(project.ReadCommand(3).Title, "NewCommand");
}

TEST_F(ProjectFileTest, DeleteRemovesSectionAndOrderKeyAndKeepsStaleItems) {
  ProjectFile project = Load("P", "");
  for (int i = 0; i < 3; ++i) project.NewCommand();  // Command1..3
  // Position 1 is Command2. After the deletion Command3 moves up into that position, so the
  // selection keeps its index but names another command.
  project.Selected = 1;
  project.DeleteCommand();
  EXPECT_EQ(project.Commands, List({{"NewCommand", 1}, {"NewCommand", 3}}));
  EXPECT_EQ(project.Selected, 1u);
  const IniDocument stored = IniFile(project.FilePath()).Load();
  EXPECT_FALSE(stored.SectionHasKeys("Command2"));
  EXPECT_EQ(stored.Read("__Order__", "Count"), "2");
  // The order is written anew as Item0=Command1 and Item1=Command3. The old Item2 is not removed;
  // Count=2 keeps it from being read.
  EXPECT_EQ(stored.Read("__Order__", "Item1"), "Command3");
  EXPECT_EQ(stored.Read("__Order__", "Item2"), "Command3");  // stale, beyond Count
  project.NewCommand();
  // Number 2 became free with its section, so the list now runs 1, 3, 2: numbers say nothing about
  // position.
  EXPECT_EQ(project.Commands.back().number, 2);

  project.Selected = 2;  // the last entry: the one before it is selected
  project.DeleteCommand();
  EXPECT_EQ(project.Selected, 1u);
  // The selection goes from position 1 to 0 and, with the last command gone, to none; it must
  // never point past the end of the list.
  project.DeleteCommand();
  project.DeleteCommand();
  EXPECT_FALSE(project.Selected);
  EXPECT_TRUE(project.Commands.empty());
}

TEST_F(ProjectFileTest, DuplicateAndMove) {
  ProjectFile project = Load("P", "");
  project.DuplicateCommand("", "", "", "");  // nothing selected: a bare "Copy of "
  EXPECT_EQ(project.Commands, List({{"Copy of ", 1}}));
  project.WriteCommandFlag("UseCommand", false);
  CommandValues shown = project.ReadCommand(1);
  // The values come from the caller, not from the selected command's section, and the new title is
  // the given one behind "Copy of ".
  project.DuplicateCommand("Build", "make", "src", "Keil");
  EXPECT_EQ(project.Commands.back(), (CommandEntry{"Copy of Build", 2}));
  CommandValues copy = project.ReadCommand(2);
  EXPECT_EQ(copy.Command, "make");
  EXPECT_EQ(copy.StartDir, "src");
  EXPECT_EQ(copy.Filter, "Keil");
  EXPECT_TRUE(copy.UseCommand);  // flags are not copied
  EXPECT_FALSE(shown.UseCommand);

  project.MoveCommand(+1);  // already last: nothing happens
  EXPECT_EQ(project.Selected, 1u);
  // The selection moves along with the entry, from position 1 to 0. The numbers stay with their
  // commands, so a move changes the order and not the sections.
  project.MoveCommand(-1);
  EXPECT_EQ(project.Commands, List({{"Copy of Build", 2}, {"Copy of ", 1}}));
  EXPECT_EQ(project.Selected, 0u);
  // Blanks at the ends of a title do not survive the file.
  EXPECT_EQ(LoadExisting("P").Commands, List({{"Copy of Build", 2}, {"Copy of", 1}}));
}

// A typed source path is trimmed and added unless empty or listed already in another letter
// case; each change is written at once after a backup, and a deletion keeps the others' order.
TEST_F(ProjectFileTest, SourcePathsAreAddedOnceIgnoringCaseAndDeleted) {
  ProjectFile project = Load("P", "[__Config__]\r\nVersion=1\r\n");
  struct Case {
    const char* typed;
    bool added;
  };
  // The sequence matters: "SRC" is refused because "src" went in just before it. A text of nothing
  // but blanks is empty once trimmed.
  const Case cases[] = {{" src\t", true}, {"SRC", false}, {" \r\n", false}, {"%LIB%/inc", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(project.AddSourcePath(c.typed), c.added);
  }
  EXPECT_EQ(LoadExisting("P").SourcePaths, (std::vector<std::string>{"src", "%LIB%/inc"}));
  project.DeleteSourcePath(0);
  EXPECT_EQ(LoadExisting("P").SourcePaths, std::vector<std::string>{"%LIB%/inc"});
  // One copy before the load added the missing order section, one before each change.
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(std::filesystem::exists(dir_ / ("__History/P.ini~" + std::to_string(n) + "~")));
  }
  // The copies are ~0~ from the load, ~1~ and ~2~ from the two additions and ~3~ from the
  // deletion. The refused paths and the later loads of a file in step must not add a fifth.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__History/P.ini~4~"));
}

// Unloading forgets the project, so no later write can reach its file; a new folder gets its
// delimiter.
TEST_F(ProjectFileTest, UnloadAndFolderChange) {
  ProjectFile project =
      Load("P", "[Command1]\r\nTitle=T\r\n[__Config__]\r\nPath0=x\r\nPathCount=1\r\n");
  // Makes sure there was something to forget; otherwise the checks after Unload would pass on a
  // project that never loaded.
  ASSERT_FALSE(project.Commands.empty());
  project.Unload();
  EXPECT_TRUE(project.ProjectName.empty());
  EXPECT_TRUE(project.Commands.empty());
  EXPECT_TRUE(project.SourcePaths.empty());
  EXPECT_FALSE(project.Selected);
  const std::string before = File("P");
  project.WriteCommandField("Title", "changed");
  EXPECT_EQ(File("P"), before);
  project.SetProjectDir("/some/folder");
  EXPECT_EQ(project.ProjectDir, std::string("/some/folder") + platform::kPathDelimiter);
}

TEST_F(ProjectFileTest, SourcePathsRoundTripAndStaleKeysStay) {
  ProjectFile project = Load("P", "");
  project.SourcePaths = {"a", "%SRC%/b", "c"};
  project.WriteSourcePaths();
  // Taking out the middle path moves "c" from Path2 to Path1. The second write sets PathCount=2
  // and leaves the old Path2 behind, which a load ignores because it is beyond the count.
  project.SourcePaths.erase(project.SourcePaths.begin() + 1);
  project.WriteSourcePaths();
  const IniDocument stored = IniFile(project.FilePath()).Load();
  EXPECT_EQ(stored.Read("__Config__", "PathCount"), "2");
  EXPECT_EQ(stored.Read("__Config__", "Path1"), "c");
  EXPECT_EQ(stored.Read("__Config__", "Path2"), "c");
  EXPECT_EQ(LoadExisting("P").SourcePaths, (std::vector<std::string>{"a", "c"}));
}

TEST_F(ProjectFileTest, ReadOnlyProjectFileRaisesUnableToWrite) {
  ProjectFile project = Load("P", "");
  // Needed for the error below: without a selected command the edit would be skipped silently and
  // nothing would be thrown.
  project.NewCommand();
  std::filesystem::permissions(project.FilePath(), std::filesystem::perms::owner_read);
  const std::string before = File("P");
  try {
    project.WriteCommandField("Title", "x");
    FAIL() << "wrote a read-only project";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + project.FilePath());
  }
  EXPECT_EQ(File("P"), before);
  // A read-only project that is in step loads (and so runs) without writing.
  EXPECT_EQ(LoadExisting("P").Commands.size(), 1u);
  EXPECT_EQ(File("P"), before);
}

}  // namespace
}  // namespace vantrel
