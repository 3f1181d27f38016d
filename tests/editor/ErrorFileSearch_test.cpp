// The paths the file search gives: normalised as written, and the folders of a StartDir.
#include "editor/ErrorFileSearch.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/FileSystem.h"

namespace vantrel {
namespace {

TEST(ErrorFileSearchTest, NormalPathTakesOutDotsAndParents) {
  const std::pair<const char*, const char*> cases[] = {
      {"/w/./a/../b.c", "/w/b.c"},
      {"/w/build/../src/bad.c", "/w/src/bad.c"},
      {"/w//a///b.c", "/w/a/b.c"},
      {"/../x.c", "/x.c"},  // nothing is above the root
      {"../src/x.c", "../src/x.c"},
      {"a/../../x.c", "../x.c"},
      {"./x.c", "x.c"},
      {"a/..", "."},
      {"/w/a/", "/w/a/"},
      {"C:\\src\\.\\lib\\..\\main.cpp", "C:\\src\\main.cpp"},
      {"C:/src/../x.c", "C:/x.c"},
      {"\\\\server\\share\\a\\..\\b.c", "\\\\server\\share\\b.c"},
  };
  for (const auto& [path, normal] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(NormalPath(path), normal);
  }
}

TEST(ErrorFileSearchTest, StartDirNamesTheToolsFoldersThenTheStartFolder) {
  const StartFolders folders = SplitStartDir("/w/b\nsub\n/w/");
  ASSERT_EQ(folders.tool.size(), 2u);
  EXPECT_EQ(folders.tool[0], platform::WithTrailingDelimiter("/w/b"));
  // Relative: from the start folder.
  EXPECT_EQ(folders.tool[1], platform::WithTrailingDelimiter("/w/sub"));
  EXPECT_EQ(folders.start, "/w/");
  EXPECT_TRUE(SplitStartDir("/w").tool.empty());
  EXPECT_EQ(SplitStartDir("/w").start, platform::WithTrailingDelimiter("/w"));
}

}  // namespace
}  // namespace vantrel
