// File operations through the layer alone, so that every system runs the same cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vantrel::platform {
namespace {

using testing::ScopedTempDir;

// A folder whose name is not ASCII is written, read, listed and copied within like any other.
TEST(FileSystemCommonTest, NonAsciiFoldersWork) {
  ScopedTempDir dir;
  const std::string folder = WithTrailingDelimiter(dir / "gr\xC3\xBCn \xD0\x9F");
  ASSERT_TRUE(CreateDirectories(folder + "sub"));
  EXPECT_TRUE(DirectoryExists(folder));
  ASSERT_TRUE(ReplaceFileContent(folder + "p.ini", "first"));
  ASSERT_TRUE(ReplaceFileContent(folder + "p.ini", "second\r\n"));
  std::error_code error;
  EXPECT_EQ(ReadWholeFile(folder + "p.ini", error), "second\r\n");
  EXPECT_TRUE(FileExists(folder + "p.ini"));
  EXPECT_FALSE(FileExists(folder + "sub"));

  EXPECT_TRUE(CopyFileNoOverwrite(folder + "p.ini", folder + "q.ini"));
  EXPECT_EQ(ReadWholeFile(folder + "q.ini", error), "second\r\n");
  std::vector<DirectoryEntry> entries = ListDirectory(folder);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u) << "no temporary file is left behind";
  EXPECT_EQ(entries[0].name, "p.ini");
  EXPECT_EQ(entries[1].name, "q.ini");
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].is_directory);
}

// Nothing is overwritten by a copy or created twice, and a missing file is told as such.
TEST(FileSystemCommonTest, CopyAndCreateNeverOverwrite) {
  ScopedTempDir dir;
  testing::WriteFile(dir / "from", "new");
  testing::WriteFile(dir / "to", "old");
  EXPECT_FALSE(CopyFileNoOverwrite(dir / "from", dir / "to"));
  EXPECT_EQ(testing::ReadFile(dir / "to"), "old");
  EXPECT_TRUE(CreateEmptyFile(dir / "to").has_value());
  EXPECT_EQ(testing::ReadFile(dir / "to"), "old");
  EXPECT_EQ(CreateEmptyFile(dir / "empty"), std::nullopt);
  EXPECT_TRUE(PathEntryExists(dir / "empty"));
  DeleteFileQuietly(dir / "empty");
  EXPECT_FALSE(PathEntryExists(dir / "empty"));

  std::error_code error;
  EXPECT_EQ(ReadWholeFile(dir / "missing", error), std::nullopt);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(ReadWholeFile(dir.path(), error), std::nullopt);
  EXPECT_EQ(error, std::errc::is_a_directory);
}

// A file without write permission is read-only, and its content is kept.
TEST(FileSystemCommonTest, ReadOnlyFileIsKept) {
  ScopedTempDir dir;
  testing::WriteFile(dir / "p.ini", "kept");
  EXPECT_FALSE(IsReadOnlyFile(dir / "p.ini"));
  EXPECT_FALSE(IsReadOnlyFile(dir.path()));
  std::filesystem::permissions(ScopedTempDir::Path(dir / "p.ini"),
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  EXPECT_TRUE(IsReadOnlyFile(dir / "p.ini"));
  if constexpr (kWindowsPaths) {
    // POSIX lets the folder's owner (and root) replace it; Windows refuses.
    EXPECT_FALSE(ReplaceFileContent(dir / "p.ini", "changed"));
    EXPECT_EQ(testing::ReadFile(dir / "p.ini"), "kept");
  }
}

// The executable's folder ends with a delimiter and holds the running program.
TEST(FileSystemCommonTest, ExecutableDirectoryHoldsTheProgram) {
  const std::string folder = ExecutableDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(IsPathSeparator(folder.back()));
  EXPECT_TRUE(FileExists(folder + (kWindowsPaths ? "platform_tests.exe" : "platform_tests")));
}

}  // namespace
}  // namespace vantrel::platform
