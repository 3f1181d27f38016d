#include "project/ProjectFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

class SettleProjectDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(root_ / "exe");
    std::filesystem::create_directory(root_ / "docs");
    WriteFile(root_ / "exe/Default.ini", "seed project");
    WriteFile(root_ / "exe/Keilv312.flt", "seed filter");
  }
  ScopedTempDir root_;
};

TEST_F(SettleProjectDirTest, StoredFolderIsUsedAsItIs) {
  SettledProjectDir settled = SettleProjectDir(root_ / "mine", root_ / "docs", root_ / "exe");
  EXPECT_EQ(settled.project_dir, platform::WithTrailingDelimiter(root_ / "mine"));
  EXPECT_EQ(settled.first_page, FirstPage::kViewOutput);
  EXPECT_FALSE(std::filesystem::exists(root_ / "mine"));  // a stored folder is never created
  EXPECT_EQ(SettleProjectDir(root_ / "x/", std::nullopt, "").project_dir, root_ / "x/");
}

// The default folder's path, as the system writes it: "Vantrel" and the delimiter after `base`.
std::string DefaultFolder(const std::string& base) {
  return base + platform::kPathDelimiter + "Vantrel" + platform::kPathDelimiter;
}

TEST_F(SettleProjectDirTest, FirstStartMakesAndSeedsTheDefaultFolder) {
  SettledProjectDir settled = SettleProjectDir("", root_ / "docs", root_ / "exe/");
  EXPECT_EQ(settled.project_dir, DefaultFolder(root_ / "docs"));
  EXPECT_EQ(settled.first_page, FirstPage::kOptions);
  EXPECT_EQ(ReadFile(root_ / "docs/Vantrel/Default.ini"), "seed project");
  EXPECT_EQ(ReadFile(root_ / "docs/Vantrel/Keilv312.flt"), "seed filter");
}

TEST_F(SettleProjectDirTest, WithoutDocumentsFolderTheExecutableFolderIsTheBase) {
  SettledProjectDir settled = SettleProjectDir("", std::nullopt, root_ / "exe");
  EXPECT_EQ(settled.project_dir, DefaultFolder(root_ / "exe"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "exe/Vantrel/Default.ini"));
}

TEST_F(SettleProjectDirTest, ExistingDefaultFolderIsNotSeeded) {
  std::filesystem::create_directories(root_ / "docs/Vantrel");
  SettledProjectDir settled = SettleProjectDir("", root_ / "docs", root_ / "exe");
  EXPECT_EQ(settled.first_page, FirstPage::kOptions);
  EXPECT_FALSE(std::filesystem::exists(root_ / "docs/Vantrel/Default.ini"));
}

TEST_F(SettleProjectDirTest, MissingSeedFilesAreNotAnError) {
  std::filesystem::remove(root_ / "exe/Keilv312.flt");
  SettleProjectDir("", root_ / "docs", root_ / "exe");
  EXPECT_TRUE(std::filesystem::exists(root_ / "docs/Vantrel/Default.ini"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "docs/Vantrel/Keilv312.flt"));
}

// An installed copy finds its seed files in <prefix>/share/vantrel; seed files beside the
// executable (a build folder, a portable copy) win over those, file by file.
TEST_F(SettleProjectDirTest, SeedFilesAreLookedForBesideTheExecutableThenInShare) {
  const std::string bin = root_ / "usr/bin/";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(root_ / "usr/share/vantrel");
  WriteFile(root_ / "usr/share/vantrel/Default.ini", "installed project");
  WriteFile(root_ / "usr/share/vantrel/Keilv312.flt", "installed filter");
  EXPECT_EQ(SettleProjectDir("", root_ / "docs", bin).project_dir, DefaultFolder(root_ / "docs"));
  EXPECT_EQ(ReadFile(root_ / "docs/Vantrel/Default.ini"), "installed project");
  EXPECT_EQ(ReadFile(root_ / "docs/Vantrel/Keilv312.flt"), "installed filter");

  WriteFile(bin + "Default.ini", "portable project");
  SettleProjectDir("", root_ / "home2", bin.substr(0, bin.size() - 1));  // no delimiter at its end
  EXPECT_EQ(ReadFile(root_ / "home2/Vantrel/Default.ini"), "portable project");
  EXPECT_EQ(ReadFile(root_ / "home2/Vantrel/Keilv312.flt"), "installed filter");

  EXPECT_EQ(SeedFolder(bin, "Keilv312.flt"), bin + "../share/vantrel/");
  EXPECT_EQ(SeedFolder(bin, "Default.ini"), bin);
  EXPECT_EQ(SeedFolder(bin, "Missing.flt"), bin);
}

// The exact name wins over one that differs in letter case, which wins over the first entry;
// letter case is folded beyond ASCII and across the Latin-1 and UTF-8 spellings of a name.
TEST(ProjectFolderTest, ReselectPrefersTheExactNameThenIgnoresLetterCase) {
  std::vector<std::string> names = {"Alpha", "Build", "build",
                                    "\xDC"
                                    "bung"};
  EXPECT_EQ(ReselectIndex(names, "build"), 2u);
  EXPECT_EQ(ReselectIndex(names, "Build"), 1u);
  EXPECT_EQ(ReselectIndex(names, "bUILD"), 1u);
  EXPECT_EQ(ReselectIndex(names,
                          "\xC3\xBC"
                          "bung"),
            3u);  // "übung" in UTF-8
  EXPECT_EQ(ReselectIndex(names, "Gone"), 0u);
  EXPECT_EQ(ReselectIndex(names, ""), 0u);
  EXPECT_EQ(ReselectIndex({}, "Build"), std::nullopt);
}

TEST(ProjectFolderTest, NewNameCheck) {
  ScopedTempDir dir;
  WriteFile(dir / "New Project.ini", "");
  WriteFile(dir / "Default.INI", "");
  // A Latin-1 name written by an older tool; Windows keeps names in UTF-16, so there it is the
  // same name in UTF-8.
  WriteFile(dir / (platform::kWindowsPaths ? "\xC3\x9C"
                                             "bung.ini"
                                           : "\xDC"
                                             "bung.ini"),
            "");
  struct Case {
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {
      {"New Project", false},
      {"  New Project  ", false},
      {"Other", true},
      {"   ", false},
      {"", false},
      {"../escape", false},
      {"a/b", false},
      {"a\\b", false},
      {"..", false},
      {".", false},
      {" . ", false},
      {"dots.are.fine", true},
      {"new project", false},  // the same name ignoring letter case, as on Windows
      {"default", false},
      {"\xC3\xBC"
       "bung",
       false},  // "übung" beside the Latin-1 "Übung"
      // Windows keeps these for devices; elsewhere they are ordinary names
      {"NUL", !platform::kWindowsPaths},
      {"lpt1.old", !platform::kWindowsPaths},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    EXPECT_EQ(NewProjectNameAcceptable(dir.path(), c.typed), c.accepted);
  }
}

TEST(ProjectFolderTest, CreateDuplicateDelete) {
  ScopedTempDir dir;
  CreateProjectFile(dir.path(), "Build");
  EXPECT_EQ(ReadFile(dir / "Build.ini"), "");
  try {
    CreateProjectFile(dir.path(), "Build");
    FAIL() << "created over an existing file";
  } catch (const AppError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("Cannot create file \"" + (dir / "Build.ini") + "\". ", 0), 0u);
  }
  EXPECT_THROW(CreateProjectFile(dir.path() + "missing/", "X"), AppError);

  EXPECT_EQ(ProposeDuplicateName(dir.path(), "Build"), "Copy of Build");
  WriteFile(dir / "Build.ini", "content");
  ASSERT_TRUE(CopyProjectFile(dir.path(), "Build", "Copy of Build"));
  EXPECT_EQ(ReadFile(dir / "Copy of Build.ini"), "content");
  EXPECT_EQ(ProposeDuplicateName(dir.path(), "Build"), "Copy of Copy of Build");
  WriteFile(dir / "Other.ini", "mine");
  EXPECT_FALSE(CopyProjectFile(dir.path(), "Build", "Other"));  // never overwrites
  EXPECT_EQ(ReadFile(dir / "Other.ini"), "mine");
  EXPECT_FALSE(CopyProjectFile(dir.path(), "Build", "../Outside"));

  EXPECT_FALSE(CopyProjectFile(dir.path(), "Build", "other"));  // differs only in letter case
  EXPECT_EQ(ReadFile(dir / "Other.ini"), "mine");
  EXPECT_FALSE(CopyProjectFile(dir.path(), "Build", "  "));

  // Deleting keeps a copy in the history, so that nothing is ever lost.
  EXPECT_TRUE(DeleteProjectFile(dir.path(), "Other"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Other.ini"));
  EXPECT_EQ(ReadFile(dir / "__History/Other.ini~0~"), "mine");
  std::filesystem::permissions(dir / "Build.ini", std::filesystem::perms::owner_read);
  EXPECT_FALSE(DeleteProjectFile(dir.path(), "Build"));  // read-only: kept, and the caller warns
  EXPECT_TRUE(std::filesystem::exists(dir / "Build.ini"));
}

// A backslash is no path separator here: a project named so by another program copies and deletes
// like any other, though no new name may hold one (the folder may be shared with Windows).
TEST(ProjectFolderTest, ListedNameWithBackslashCopiesAndDeletes) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "a backslash separates folders on Windows";
  ScopedTempDir dir;
  WriteFile(dir / "a\\b.ini", "content");
  EXPECT_TRUE(IsListedProjectName("a\\b"));
  EXPECT_FALSE(IsSafeProjectName("a\\b"));
  ASSERT_TRUE(CopyProjectFile(dir.path(), "a\\b", "copy"));
  EXPECT_EQ(ReadFile(dir / "copy.ini"), "content");
  EXPECT_TRUE(DeleteProjectFile(dir.path(), "a\\b"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a\\b.ini"));
  EXPECT_EQ(ReadFile(dir / "__History/a\\b.ini~0~"), "content");
}

std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// A project named by its file: an existing ".ini" in any letter case gives its folder and
// name; a missing file, a folder and a file of another kind give the reason and nothing else.
TEST(ProjectFolderTest, ProjectOfAFileNamedOnTheCommandLine) {
  ScopedTempDir root;
  WriteFile(root / "Build.INI", "");
  WriteFile(root / "notes.txt", "");
  std::filesystem::create_directory(root / "dir.ini");

  ProjectOfFile found = FindProjectOfFile(root / "sub/../Build.INI");
  EXPECT_EQ(found.error, "");
  // The folder as the system writes it, ending with its delimiter.
  EXPECT_EQ(found.project_dir, Normal(root.path()));
  EXPECT_EQ(found.name, "Build");

  struct Case {
    const char* name;
    std::string file;
    std::string error;
  };
  const std::string dir_ini = Normal(root / "dir.ini");
  const std::string notes = Normal(root / "notes.txt");
  const std::string missing = Normal(root / "gone.ini");
  const Case cases[] = {
      {"missing", root / "gone.ini", "Can't find project file \"" + missing + "\"."},
      {"folder", root / "dir.ini",
       "\"" + dir_ini + "\" is no project file: a project is a file ending in \".ini\"."},
      {"other kind", root / "notes.txt",
       "\"" + notes + "\" is no project file: a project is a file ending in \".ini\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectOfFile refused = FindProjectOfFile(c.file);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_EQ(refused.project_dir, "");
    EXPECT_EQ(refused.name, "");
  }
}

}  // namespace
}  // namespace vantrel
