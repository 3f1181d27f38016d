/*
 * Checks the wildcard matching of file names and the listing of a folder's matching files, using
 * empty files in temporary folders. Matching is tested on plain strings, then ListFiles is run on
 * real folders for its filtering, order and treatment of a missing folder.
 */
#include "project/ListFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

TEST(ListFilesTest, WildcardsMatchLikeTheFileSearch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The pattern must cover the whole name, so "a.ini.bak" fails "*.ini". A * may stand for
  // nothing, which lets ".ini" match, while ? takes exactly one character.
  const Case cases[] = {
      {"*.ini", "Build.ini", true},  {"*.ini", "build.INI", true}, {"*.ini", "notes.txt", false},
      {"*.ini", "a.ini.bak", false}, {"*.ini", ".ini", true},      {"?.flt", "k.flt", true},
      {"?.flt", "kk.flt", false},    {"*", "anything", true},      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},      {"*.*", "x.y", true},         {"**x", "abx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

TEST(ListFilesTest, ListsMatchingFilesWithoutTheirLastExtension) {
  ScopedTempDir dir;
  for (const char* name : {"Build.ini", "build.tools.ini", "notes.txt", ".hidden.ini", ".ini"}) {
    WriteFile(dir / name, "");
  }
  // The folder's name fits the pattern, but only files may be listed.
  std::filesystem::create_directory(dir / "Old.ini");
  std::vector<std::string> names = {"kept"};
  // The pattern is joined on directly, so this relies on path() ending with a separator.
  ListFiles(dir.path() + "*.ini", names);
  // Appends, never empties; sorted ignoring letter case, whatever order the folder gives.
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "", ".hidden", "Build", "build.tools"}));
}

// The order is the same on every system: letter case ignored, so "the first project" is too.
TEST(ListFilesTest, NamesComeSortedIgnoringLetterCase) {
  ScopedTempDir dir;
  // The literal is split after \x9C because a hex escape would otherwise take in the b of "bung".
  // That name sorts last, as its first byte 0xC3 is above every ASCII letter.
  for (const char* name : {"zeta.ini", "Alpha.ini", "beta.INI", "alpha2.ini",
                           "\xC3\x9C"
                           "bung.ini",
                           "Mid.ini"}) {
    WriteFile(dir / name, "");
  }
  std::vector<std::string> names;
  ListFiles(dir.path() + "*.ini", names);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Mid", "zeta",
                                             "\xC3\x9C"
                                             "bung"}));
}

TEST(ListFilesTest, MissingFolderGivesNothing) {
  std::vector<std::string> names;
  // A folder that cannot be found is not an error: the call returns and adds no names.
  ListFiles("/nonexistent-vantrel-folder/*.ini", names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace vantrel
