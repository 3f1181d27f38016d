#include "project/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/AppError.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

TEST(IniFileTest, MissingFileReadsEmptyAndIsCreatedByAWrite) {
  ScopedTempDir dir;
  IniFile ini(dir / "new.ini");
  EXPECT_TRUE(ini.Load().SectionNames().empty());
  ini.EraseSection("S");  // nothing to erase: no file appears
  EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));
  ini.WriteString("S", "k", "v");
  ini.WriteBool("S", "yes", true);
  ini.WriteBool("S", "no", false);
  EXPECT_EQ(ReadFile(dir / "new.ini"), "[S]\r\nk=v\r\nyes=1\r\nno=0\r\n");
}

TEST(IniFileTest, WriteKeepsPermissionsAndLeavesNoTemporaryFile) {
  ScopedTempDir dir;
  WriteFile(dir / "p.ini", "[S]\r\nk=v\r\n");
  ::chmod((dir / "p.ini").c_str(), 0640);
  IniFile(dir / "p.ini").WriteString("S", "k", "w");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "p.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// A write that cannot be done says so with the file's path and leaves the file as it was.
TEST(IniFileTest, FailedWritesReportThePathAndChangeNothing) {
  ScopedTempDir dir;
  const std::string original = "; keep me\r\n[S]\r\nk=v\r\n";

  WriteFile(dir / "ro.ini", original);
  ::chmod((dir / "ro.ini").c_str(), 0444);
  IniFile read_only(dir / "ro.ini");
  try {
    read_only.WriteString("S", "k", "changed");
    FAIL() << "a read-only file was written";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "ro.ini"));
  }
  EXPECT_THROW(read_only.EraseSection("S"), AppError);
  EXPECT_EQ(ReadFile(dir / "ro.ini"), original);

  // A path that exists but cannot be read must not be replaced by a file of defaults.
  std::filesystem::create_directory(dir / "folder.ini");
  EXPECT_THROW(IniFile(dir / "folder.ini").WriteString("S", "k", "v"), AppError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));

  EXPECT_THROW(IniFile(dir / "missing/p.ini").WriteString("S", "k", "v"), AppError);

  WriteFile(dir / "p.ini", original);
  IniFile ini(dir / "p.ini");
  EXPECT_THROW(ini.WriteString("S", "k", "two\r\nlines"), AppError);
  EXPECT_THROW(ini.WriteString("S]", "k", "v"), AppError);
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), AppError);
  EXPECT_EQ(ReadFile(dir / "p.ini"), original);

  // Deleting a key that cannot be deleted is not reported.
  EXPECT_NO_THROW(read_only.DeleteKey("S", "k"));
  EXPECT_EQ(ReadFile(dir / "ro.ini"), original);
}

}  // namespace
}  // namespace vantrel
