// Project files as other tools and older versions leave them: each must load with every command,
// title and flag it holds, stay in its own encoding and line ends, and never be "upgraded" into
// something else. One small fixture file per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/IniFile.h"
#include "project/ProjectFile.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

const std::string kFixtures = VANTREL_PROJECT_FIXTURES;

class ProjectFileEdgesTest : public ::testing::Test {
 protected:
  // Copies a fixture into the project folder as P.ini and loads it.
  ProjectFile LoadFixture(const std::string& fixture) {
    original_ = ReadFile(kFixtures + fixture);
    EXPECT_FALSE(original_.empty()) << fixture;
    WriteFile(dir_ / "P.ini", original_);
    ProjectFile project;
    project.ProjectDir = dir_.path();
    project.LoadProject("P", nullptr);
    return project;
  }
  std::vector<std::string> Titles(const ProjectFile& project) {
    std::vector<std::string> titles;
    for (const CommandEntry& entry : project.Commands) titles.push_back(entry.title);
    return titles;
  }

  ScopedTempDir dir_;
  std::string original_;
};

TEST_F(ProjectFileEdgesTest, HandMadeFilesLoadWholeAndStayTheirKind) {
  struct Case {
    const char* fixture;
    std::string command;
    bool ignore_ret_code;
    bool upgraded;  // of the older layout: always rewritten
  };
  const Case cases[] = {
      {"bom_current.ini", "make", true, false},
      {"lost_config.ini", "make", true, false},
      {"version_1_0.ini", "make", true, false},
      {"utf16_current.ini", "make", true, false},
      {"lf_only_current.ini", "make", true, false},
      {"huge_counts_current.ini", "make", true, false},
      {"huge_counts_old.ini", "make", false, true},
      {"long_value_old.ini", "echo " + std::string(3000, 'x'), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::remove_all(dir_ / "__History");
    ProjectFile project = LoadFixture(c.fixture);
    ASSERT_EQ(Titles(project), std::vector<std::string>{"Build"});
    const CommandValues values = project.ReadCommand(project.Commands[0].number);
    EXPECT_EQ(values.Command, c.command);
    EXPECT_EQ(values.IgnoreRetCode, c.ignore_ret_code);
    // What the next load reads is what this one read.
    ProjectFile again;
    again.ProjectDir = dir_.path();
    again.LoadProject("P", nullptr);
    EXPECT_EQ(again.Commands, project.Commands);
    EXPECT_EQ(again.ReadCommand(again.Commands[0].number).Command, c.command);

    const std::string stored = ReadFile(dir_ / "P.ini");
    // Whatever the load rewrote (an upgrade, the version stamp, a repaired order) it copied
    // first; a file in step is neither rewritten nor copied.
    if (c.upgraded) {
      EXPECT_NE(stored, original_);
    }
    if (stored != original_) {
      EXPECT_EQ(ReadFile(dir_ / "__History/P.ini~0~"), original_) << "no backup before rewrite";
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir_ / "__History")) << "a file in step was copied";
    }
    // The file keeps its encoding and its line ends.
    EXPECT_EQ(stored.substr(0, 3) == "\xEF\xBB\xBF", original_.substr(0, 3) == "\xEF\xBB\xBF");
    EXPECT_EQ(stored.substr(0, 2) == "\xFF\xFE", original_.substr(0, 2) == "\xFF\xFE");
    EXPECT_EQ(stored.find('\r') == std::string::npos, original_.find('\r') == std::string::npos);
  }
}

// The upgrade keeps what the older layout read: titles and values protected by quotes or with
// blanks at their ends read back the same after it, and none drops out.
TEST_F(ProjectFileEdgesTest, UpgradeKeepsQuotedTitlesAndValues) {
  WriteFile(dir_ / "P.ini",
            "['Deploy']\r\nCommand=\" make \"\r\n['']\r\nCommand=x\r\n"
            "[\"Both\"]\r\nStartDir='src'\r\n");
  ProjectFile project;
  project.ProjectDir = dir_.path();
  project.LoadProject("P", nullptr);
  EXPECT_EQ(Titles(project), (std::vector<std::string>{"'Deploy'", "''", "\"Both\""}));
  EXPECT_EQ(project.ReadCommand(project.Commands[0].number).Command, " make ");
  EXPECT_EQ(project.ReadCommand(project.Commands[0].number).Title, "'Deploy'");
  EXPECT_EQ(project.ReadCommand(project.Commands[2].number).StartDir, "src");
  ProjectFile again;
  again.ProjectDir = dir_.path();
  again.LoadProject("P", nullptr);
  EXPECT_EQ(again.Commands, project.Commands);
}

// A file without its config section whose order lists only a command without a title lists
// nothing, and stays of the current layout: the next load lists nothing either, instead of
// "upgrading" every section into a command.
TEST_F(ProjectFileEdgesTest, LostConfigWithOnlyUntitledCommandsStaysCurrent) {
  WriteFile(dir_ / "P.ini",
            "[__Order__]\r\nCount=1\r\nItem0=Command4\r\n[Command4]\r\nTitle=\r\n"
            "Command=make\r\n[Notes]\r\nText=x\r\n");
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ProjectFile project;
    project.ProjectDir = dir_.path();
    project.LoadProject("P", nullptr);
    EXPECT_TRUE(project.Commands.empty());
    EXPECT_EQ(project.ReadCommand(4).Command, "make");
  }
  // The first load stamped the version and dropped the untitled item, after a copy; the second
  // found the file in step.
  EXPECT_EQ(ReadFile(dir_ / "__History/P.ini~0~"),
            "[__Order__]\r\nCount=1\r\nItem0=Command4\r\n[Command4]\r\nTitle=\r\n"
            "Command=make\r\n[Notes]\r\nText=x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "__History/P.ini~1~"));
}

// Huge counts stop at the last key present: the same list, in no time, and the source paths too.
TEST_F(ProjectFileEdgesTest, CountsStopAtTheLastKeyPresent) {
  ProjectFile project = LoadFixture("huge_counts_current.ini");
  EXPECT_EQ(project.SourcePaths, std::vector<std::string>{"src"});
  EXPECT_EQ(IniFile(project.FilePath()).Load().Read("__Order__", "Count"), "1");
}

// A project file whose extension is in capitals is the one read and written: no second file
// "Upper.ini" appears beside it, and its backups are named after it.
TEST_F(ProjectFileEdgesTest, UpperCaseExtensionIsTheFileUsed) {
  WriteFile(dir_ / "Upper.INI",
            "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
            "[Command1]\r\nTitle=Build\r\n");
  ProjectFile project;
  project.ProjectDir = dir_.path();
  project.LoadProject("Upper", nullptr);
  ASSERT_EQ(project.Commands.size(), 1u);
  project.WriteCommandField("Command", "make");
  EXPECT_EQ(project.FilePath(), dir_ / "Upper.INI");
  EXPECT_EQ(IniFile(dir_ / "Upper.INI").Load().Read("Command1", "Command"), "make");
  // No second spelling of the file appears, and the backup is named after the file's own; the
  // listing is asked, since Windows finds a file by any spelling of its name.
  const auto names = [](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(ScopedTempDir::Path(folder))) {
      const std::u8string name = entry.path().filename().u8string();
      found.emplace_back(name.begin(), name.end());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names(dir_.path()), (std::vector<std::string>{"Upper.INI", "__History"}));
  EXPECT_EQ(names(dir_ / "__History"),
            (std::vector<std::string>{"Upper.INI.lock", "Upper.INI~0~"}));
}

// Typing into a field takes one backup per burst: at its first keystroke, again after another
// field, another command, another kind of write or a new entry into the field.
TEST_F(ProjectFileEdgesTest, OneBackupPerEditingBurst) {
  WriteFile(dir_ / "P.ini", "");
  ProjectFile project;
  project.ProjectDir = dir_.path();
  project.LoadProject("P", nullptr);
  project.NewCommand();  // backup 0
  project.NewCommand();  // backup 1
  const auto backups = [&] {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "__History")) {
      n += entry.path().filename().string().ends_with('~') ? 1 : 0;  // not the lock file
    }
    return n;
  };
  std::string typed;
  for (char c : std::string("make all")) {
    typed += c;
    project.WriteCommandField("Command", typed);
  }
  EXPECT_EQ(backups(), 3u);
  EXPECT_EQ(project.ReadCommand(project.Commands[1].number).Command, "make all");
  project.WriteCommandField("StartDir", "s");  // another field
  project.WriteCommandField("StartDir", "sr");
  EXPECT_EQ(backups(), 4u);
  project.Selected = 0;  // another command
  project.WriteCommandField("StartDir", "x");
  EXPECT_EQ(backups(), 5u);
  project.WriteCommandFlag("UseCommand", false);  // another kind of write
  project.WriteCommandField("StartDir", "xy");
  EXPECT_EQ(backups(), 7u);
  project.BeginFieldEditing();  // the field entered anew
  project.WriteCommandField("StartDir", "xyz");
  EXPECT_EQ(backups(), 8u);
  EXPECT_EQ(ReadFile(dir_ / "__History/P.ini~7~").find("StartDir=xyz"), std::string::npos)
      << "the backup holds the file as it was before the burst";
}

}  // namespace
}  // namespace vantrel
