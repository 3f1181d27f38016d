// What a load may rewrite of a project file (an upgrade, the version stamp, a repaired order):
// never without a copy in __History first, never when that copy cannot be made, never for a
// read-only file, and never by upgrading what another program upgraded already. Order items
// name their sections exactly.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "project/ProjectFile.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

class ProjectFileRewriteTest : public ::testing::Test {
 protected:
  ProjectFile Load(const std::string& content) {
    WriteFile(dir_ / "P.ini", content);
    return LoadAgain();
  }
  ProjectFile LoadAgain() {
    ProjectFile project;
    project.ProjectDir = dir_.path();
    project.LoadProject("P", nullptr);
    return project;
  }
  std::string File() { return ReadFile(dir_ / "P.ini"); }
  // The copies in __History, oldest first.
  std::vector<std::string> Backups() {
    std::vector<std::string> copies;
    for (int n = 0; std::filesystem::exists(dir_ / ("__History/P.ini~" + std::to_string(n) + "~"));
         ++n) {
      copies.push_back(ReadFile(dir_ / ("__History/P.ini~" + std::to_string(n) + "~")));
    }
    return copies;
  }
  static std::vector<std::string> Titles(const ProjectFile& project) {
    std::vector<std::string> titles;
    for (const CommandEntry& entry : project.Commands) titles.push_back(entry.title);
    return titles;
  }

  ScopedTempDir dir_;
};

constexpr const char* kInStep =
    "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
    "[Command1]\r\nTitle=Build\r\n";

// Each repair a load makes is written only after a copy of the file as it was; a file in step
// is neither copied nor written.
TEST_F(ProjectFileRewriteTest, EveryRepairOfALoadKeepsABackupFirst) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"version stamp",
       "[__Order__]\r\nCount=1\r\nItem0=Command1\r\n[Command1]\r\nTitle=Build\r\n",
       {"Build"}},
      {"negative count",
       "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=-1\r\nItem0=Command1\r\n"
       "[Command1]\r\nTitle=Build\r\n",
       {}},
      {"count past the items",
       "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=99999999999\r\nItem0=Command1\r\n"
       "[Command1]\r\nTitle=Build\r\n",
       {}},
      {"command without a title",
       "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\n"
       "Item1=Command2\r\n[Command1]\r\nTitle=Build\r\n[Command2]\r\nCommand=make\r\n",
       {"Build"}},
      {"item in another letter case",
       "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=COMMAND1\r\n"
       "[Command1]\r\nTitle=Build\r\n",
       {"Build"}},
      {"older layout",
       "[__Order__]\r\nCount=1\r\nItem0=Build\r\n[Build]\r\nCommand=make\r\n",
       {"Build"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "__History");
    const ProjectFile project = Load(c.file);
    EXPECT_EQ(Titles(project), c.titles);
    EXPECT_NE(File(), c.file) << "the load repaired the file";
    EXPECT_EQ(Backups(), std::vector<std::string>{c.file});
    LoadAgain();
    EXPECT_EQ(Backups().size(), 1u) << "a file in step is not copied again";
  }
}

// An order item names its section exactly: "Command01" and "Command 1" are not [Command1], and
// are dropped from the order (after a backup) instead of running another command.
TEST_F(ProjectFileRewriteTest, OrderItemsNameTheirSectionExactly) {
  const std::string original =
      "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=3\r\nItem0=Command01\r\n"
      "Item1=Command 1\r\nItem2=Command2\r\n[Command01]\r\nTitle=Zero one\r\n"
      "[Command 1]\r\nTitle=Spaced\r\n[Command1]\r\nTitle=One\r\nCommand=rm -rf build\r\n"
      "[Command2]\r\nTitle=Two\r\n";
  const ProjectFile project = Load(original);
  EXPECT_EQ(project.Commands, (std::vector<CommandEntry>{{"Two", 2}}));
  EXPECT_EQ(Backups(), std::vector<std::string>{original});
  EXPECT_NE(File().find("[__Order__]\r\nCount=1\r\nItem0=Command2\r\n"), std::string::npos);
}

// When no copy can be made (here: __History is a plain file), a load that would repair the file
// is refused with a message and the file stays as it was; a file in step loads.
TEST_F(ProjectFileRewriteTest, NoRewriteWhenTheBackupCannotBeMade) {
  WriteFile(dir_ / "__History", "not a folder");
  const std::string stale = "[__Order__]\r\nCount=1\r\nItem0=Command1\r\n[Command1]\r\nTitle=B\r\n";
  try {
    Load(stale);
    FAIL() << "the file was rewritten without a backup";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "No backup of \"" + dir_ / "P.ini" +
                                         "\" could be made in __History, so it was not changed.");
  }
  EXPECT_EQ(File(), stale);
  EXPECT_EQ(Titles(Load(kInStep)), std::vector<std::string>{"Build"});
  EXPECT_EQ(File(), kInStep);
}

// A read-only file whose order needs a repair is listed as read, with nothing written; one of
// the older layout is refused, and refusing it again and again leaves no pile of copies.
TEST_F(ProjectFileRewriteTest, ReadOnlyFilesAreReadNotRepaired) {
  const std::string repair =
      "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=2\r\nItem0=Command1\r\nItem1=Command9\r\n"
      "[Command1]\r\nTitle=Build\r\n";
  WriteFile(dir_ / "P.ini", repair);
  std::filesystem::permissions(dir_ / "P.ini", std::filesystem::perms::owner_read);
  EXPECT_EQ(Titles(LoadAgain()), std::vector<std::string>{"Build"});
  EXPECT_EQ(File(), repair);
  EXPECT_TRUE(Backups().empty());

  const std::string older = "[__Order__]\r\nCount=1\r\nItem0=Build\r\n[Build]\r\nCommand=make\r\n";
  std::filesystem::permissions(dir_ / "P.ini", std::filesystem::perms::owner_all);
  WriteFile(dir_ / "P.ini", older);
  std::filesystem::permissions(dir_ / "P.ini", std::filesystem::perms::owner_read);
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_THROW(LoadAgain(), AppError);
  }
  EXPECT_EQ(File(), older);
  EXPECT_TRUE(Backups().empty());
}

// A project file that is a FIFO is refused at once with a message, never waited on.
TEST_F(ProjectFileRewriteTest, AFifoIsRefusedWithoutWaiting) {
#ifdef _WIN32
  GTEST_SKIP() << "no FIFOs in the Windows file system";
#else
  ASSERT_EQ(::mkfifo((dir_ / "P.ini").c_str(), 0644), 0);
  try {
    LoadAgain();
    FAIL() << "a FIFO was taken for a project file";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()),
              "\"" + dir_ / "P.ini" +
                  "\" is no file (a pipe, a socket or a device), so it was not read.");
  }
#endif
}

// Two loads of a file of the older layout at once (two windows, a window and a runner): the
// second never upgrades the first one's result again, so the titles stay what they were.
TEST_F(ProjectFileRewriteTest, TwoLoadsAtOnceUpgradeOnce) {
  const std::string older =
      "[__Order__]\r\nCount=2\r\nItem0=Build\r\nItem1=Test\r\n[Build]\r\nCommand=make\r\n"
      "[Test]\r\nCommand=make test\r\n";
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(dir_ / "__History");
    WriteFile(dir_ / "P.ini", older);
    std::vector<std::string> first;
    std::vector<std::string> second;
    {
      std::jthread a([&] { first = Titles(LoadAgain()); });
      std::jthread b([&] { second = Titles(LoadAgain()); });
    }
    const std::vector<std::string> expected{"Build", "Test"};
    ASSERT_EQ(first, expected);
    ASSERT_EQ(second, expected);
    ASSERT_EQ(Titles(LoadAgain()), expected);
  }
}

// What a write killed before its rename left beside the file goes at the next load, however
// young; a temporary file of another file's name stays.
TEST_F(ProjectFileRewriteTest, ALoadRemovesWhatKilledWritesLeft) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "Windows' temporary names do not tell their file";
  WriteFile(dir_ / "P.ini", kInStep);
  WriteFile(dir_ / ".P.ini.vantrel-tmp-Ab12Cd", "[Command1]\r\nTitle=Half");
  WriteFile(dir_ / ".Q.ini.vantrel-tmp-Ab12Cd", "other");
  EXPECT_EQ(Titles(LoadAgain()), std::vector<std::string>{"Build"});
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".P.ini.vantrel-tmp-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".Q.ini.vantrel-tmp-Ab12Cd"));
  EXPECT_EQ(File(), kInStep);
}

// A command is read as the file is now, also right after a change that keeps the file's size
// (made by another program, in place, within the clock's tick).
TEST_F(ProjectFileRewriteTest, CommandsAreReadAsTheFileIsNow) {
  const std::string before = std::string(kInStep) + "Command=make a\r\n";
  const std::string after = std::string(kInStep) + "Command=make b\r\n";
  ProjectFile project = Load(before);
  EXPECT_EQ(project.ReadCommand(1).Command, "make a");
  WriteFile(dir_ / "P.ini", after);
  EXPECT_EQ(project.ReadCommand(1).Command, "make b");
  WriteFile(dir_ / "P.ini", before);
  EXPECT_EQ(project.ReadCommand(1).Command, "make a");
}

}  // namespace
}  // namespace vantrel
