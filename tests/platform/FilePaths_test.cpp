#include <gtest/gtest.h>

#include "platform/FileSystem.h"

namespace vantrel::platform {
namespace {

// Windows' device names are known in every spelling the system takes for them.
TEST(FilePathsTest, WindowsDeviceNames) {
  for (const char* name : {"CON", "con", "Nul", "nul.ini", "NUL.tar.gz", "aux.", "PRN ", "COM1",
                           "com9.txt", "LPT1", "lpt9.ini", "CON .ini"}) {
    EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  }
  for (const char* name :
       {"", "CONSOLE", "nul1", "COM", "COM0", "COM10", "LPT", "xnul", "con_x.ini", ".nul"}) {
    EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
  }
}

// A plain name names an entry directly inside a folder, on the rules of this system.
TEST(FilePathsTest, PlainFileNames) {
  for (const char* name : {"project", "p.ini", "with blank", "..x", "gr\xC3\xBCn"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  for (const char* name : {".", "..", "a/b", "/"}) EXPECT_FALSE(IsPlainFileName(name)) << name;
  EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
  // Only Windows gives a backslash, a drive colon and a device name a meaning of their own.
  for (const char* name : {"a\\b", "C:x", "nul", "con.ini"}) {
    EXPECT_EQ(IsPlainFileName(name), !kWindowsPaths) << name;
  }
}

// The folder part of a path ends at the last separator of this system.
TEST(FilePathsTest, SeparatorsAndTrailingDelimiter) {
  EXPECT_EQ(LastPathSeparator("dir/sub/p.ini"), 7u);
  EXPECT_EQ(LastPathSeparator("p.ini"), std::string_view::npos);
  EXPECT_EQ(LastPathSeparator("dir\\p.ini"), kWindowsPaths ? 3u : std::string_view::npos);
  EXPECT_EQ(LastPathSeparator("C:p.ini"), kWindowsPaths ? 1u : std::string_view::npos);
  EXPECT_EQ(WithTrailingDelimiter(""), "");
  EXPECT_EQ(WithTrailingDelimiter("dir/"), "dir/");
  EXPECT_EQ(WithTrailingDelimiter("dir"), std::string("dir") + kPathDelimiter);
  EXPECT_EQ(WithTrailingDelimiter("C:\\dir\\"), kWindowsPaths ? "C:\\dir\\" : "C:\\dir\\/");
}

// A rooted path is used as it is; only a relative one is put after a start folder.
TEST(FilePathsTest, RootedPaths) {
  struct Row {
    const char* path;
    bool rooted;  // on this system
  };
  const Row rows[] = {
      {"/abs/x.h", true},
      {"\\abs\\x.h", kWindowsPaths},
      {"C:\\src\\x.c", kWindowsPaths},
      {"C:x.c", kWindowsPaths},
      {"src/x.c", false},
      {"x.c", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsRootedPath(row.path), row.rooted) << row.path;
}

}  // namespace
}  // namespace vantrel::platform
