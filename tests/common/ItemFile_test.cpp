#include "common/ItemFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/HistoryCopy.h"
#include "platform/FileSystem.h"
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
  // A Latin-1 name written by an older tool; Windows keeps names in UTF-16, so there it is the
  // same name in UTF-8. Windows cannot hold two names that differ in letter case alone.
  const char* const upper_u = platform::kWindowsPaths ? "\xC3\x9C"
                                                        "bung.ini"
                                                      : "\xDC"
                                                        "bung.ini";
  for (const char* file : {"Upper.INI", "Both.ini", "Build.ini", upper_u, "x.Flt"}) {
    WriteFile(dir / file, "");
  }
  if (!platform::kWindowsPaths) WriteFile(dir / "Both.INI", "");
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
       ".ini", upper_u},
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

// A new item's name is safe on every system only without any system's separator; on Windows
// the names kept for devices are refused too, in every spelling the system takes for them.
TEST(ItemFileTest, SafeNewItemNames) {
  struct Case {
    const char* name;
    bool safe_on_linux;
    bool safe_on_windows;
  };
  const Case cases[] = {
      {"Build", true, true},       {"gcc.strict", true, true}, {"CONSOLE", true, true},
      {"nul1", true, true},        {"COM10", true, true},      {"LPT0", true, true},
      {"con_x", true, true},       {".nul", true, true},       {"a/b", false, false},
      {"a\\b", false, false},      {"..", false, false},       {"C:x", true, false},
      {"CON", true, false},        {"con", true, false},       {"Nul.ini", true, false},
      {"nul.tar.gz", true, false}, {"aux.", true, false},      {"PRN ", true, false},
      {"prn. .", true, false},     {"CON .x", true, false},    {"COM1", true, false},
      {"com9", true, false},       {"LPT1", true, false},      {"lpt9.flt", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    EXPECT_EQ(IsSafeNewItemName(c.name),
              platform::kWindowsPaths ? c.safe_on_windows : c.safe_on_linux);
  }
}

// Copies take the next free number from where the caller says, skip anything at a number (a
// dangling link too, which would otherwise block every later copy), and never overwrite.
TEST(HistoryCopyTest, TakesTheNextFreeNumber) {
  ScopedTempDir dir;
  WriteFile(dir / "P.ini", "one");
  EXPECT_EQ(CopyIntoHistory(dir.path(), "P.ini"), 0u);  // makes the history folder
  // A dangling link where links are made; an ordinary file on Windows.
  if (platform::kWindowsPaths) {
    WriteFile(dir / "__History/P.ini~1~", "other");
  } else {
    std::filesystem::create_symlink(dir / "nowhere", dir / "__History/P.ini~1~");
  }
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
