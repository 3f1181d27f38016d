#include "common/ItemFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/HistoryCopy.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// The file that holds an item: the exact name first, then the extension in another letter
// case, then the whole name in another letter case; folders never; a new name otherwise.
TEST(ItemFileTest, FindsTheFileWhateverItsLetterCase) {
  ScopedTempDir dir;
  for (const char* file : {"Upper.INI", "Both.ini", "Both.INI", "Build.ini",
                           "\xDC"
                           "bung.ini",
                           "x.Flt"}) {
    WriteFile(dir / file, "");
  }
  std::filesystem::create_directory(dir / "Folder.ini");
  struct Case {
    const char* name;
    const char* extension;
    const char* file;
  };
  const Case cases[] = {
      {"Upper", ".ini", "Upper.INI"},
      {"Both", ".ini", "Both.ini"},
      {"build", ".ini", "Build.ini"},
      {"BUILD", ".ini", "Build.ini"},
      {"\xC3\xBC"
       "bung",
       ".ini",
       "\xDC"
       "bung.ini"},
      {"X", ".flt", "x.Flt"},
      {"Folder", ".ini", "Folder.ini"},  // a folder: the name a new file would get
      {"Missing", ".ini", "Missing.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemFileName(dir.path(), c.name, c.extension), c.file);
  }
  EXPECT_EQ(FindItemFile(dir.path(), "Missing", ".ini"), std::nullopt);
  EXPECT_EQ(ItemFilePath(dir.path(), "upper", ".ini"), dir / "Upper.INI");
  EXPECT_TRUE(FolderHoldsNameNoCase(dir.path(), "upper.ini"));
  EXPECT_TRUE(FolderHoldsNameNoCase(dir.path(), "FOLDER.INI"));
  EXPECT_FALSE(FolderHoldsNameNoCase(dir.path(), "Uppe.ini"));
}

// Copies take the next free number from where the caller says, skip anything at a number (a
// dangling link too, which would otherwise block every later copy), and never overwrite.
TEST(HistoryCopyTest, TakesTheNextFreeNumber) {
  ScopedTempDir dir;
  WriteFile(dir / "P.ini", "one");
  EXPECT_EQ(CopyIntoHistory(dir.path(), "P.ini"), 0u);  // makes the history folder
  std::filesystem::create_symlink(dir / "nowhere", dir / "__History/P.ini~1~");
  WriteFile(dir / "P.ini", "two");
  EXPECT_EQ(CopyIntoHistory(dir.path(), "P.ini"), 2u);
  EXPECT_EQ(ReadFile(dir / "__History/P.ini~0~"), "one");
  EXPECT_EQ(ReadFile(dir / "__History/P.ini~2~"), "two");
  EXPECT_EQ(CopyIntoHistory(dir.path(), "P.ini", 7), 7u);
  EXPECT_EQ(CopyIntoHistory(dir.path(), "Missing.ini"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir / "__History/Missing.ini~0~"));
}

}  // namespace
}  // namespace vantrel
