#include "platform/FileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace vantrel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Sets an entry's times (not those of a link's target) two minutes back.
void MakeOld(const std::string& path) {
  timespec old{};
  ::clock_gettime(CLOCK_REALTIME, &old);
  old.tv_sec -= 120;
  const timespec times[2] = {old, old};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A write through a link changes the link's final target and leaves every link a link.
TEST(FileSystemTest, ReplaceWritesThroughSymbolicLinks) {
  ScopedTempDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory(dir / "links");
  WriteFile(dir / "real/p.ini", "old");
  ::chmod((dir / "real/p.ini").c_str(), 0640);
  fs::create_symlink("../real/p.ini", dir / "links/relative");
  fs::create_symlink(dir / "links/relative", dir / "links/chain");
  for (const char* link : {"links/relative", "links/chain"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(ReplaceFileContent(dir / link, link));
    EXPECT_TRUE(fs::is_symlink(dir / link));
    EXPECT_EQ(ReadFile(dir / "real/p.ini"), link);
  }
  EXPECT_EQ(fs::status(dir / "real/p.ini").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir / "real"), std::set<std::string>{"p.ini"});
  EXPECT_EQ(Entries(dir / "links"), (std::set<std::string>{"chain", "relative"}));
}

// A dangling link's target is made when its folder exists; otherwise, and for a loop of links,
// the write fails and the links stay as they were.
TEST(FileSystemTest, ReplaceThroughDanglingAndLoopingLinks) {
  ScopedTempDir dir;
  fs::create_symlink("made.ini", dir / "dangling");
  ASSERT_TRUE(ReplaceFileContent(dir / "dangling", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(ReadFile(dir / "made.ini"), "new");

  fs::create_symlink("nowhere/p.ini", dir / "lost");
  EXPECT_FALSE(ReplaceFileContent(dir / "lost", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "lost"));

  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  EXPECT_FALSE(ReplaceFileContent(dir / "loop1", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"dangling", "made.ini", "lost", "loop1", "loop2"}));
}

// A hard-linked file is replaced as any other (a rewrite in place would be a fragment after a
// full disk or a kill): the name written has the new content in a file of its own, the other
// names keep the old.
TEST(FileSystemTest, ReplaceGivesAHardLinkedNameAFileOfItsOwn) {
  ScopedTempDir dir;
  WriteFile(dir / "a.ini", "old content");
  fs::create_hard_link(dir / "a.ini", dir / "b.ini");
  ASSERT_TRUE(ReplaceFileContent(dir / "a.ini", "new content"));
  EXPECT_EQ(ReadFile(dir / "a.ini"), "new content");
  EXPECT_EQ(ReadFile(dir / "b.ini"), "old content");
  EXPECT_EQ(fs::hard_link_count(dir / "b.ini"), 1u);
}

// A write that the disk cannot take (here a file size limit, as a full disk would) fails and
// leaves the file, hard-linked or not, as it was, with nothing beside it.
TEST(FileSystemTest, AWriteTheDiskCannotTakeLeavesTheFileWhole) {
  ScopedTempDir dir;
  const std::string old_content = std::string(4096, 'o');
  WriteFile(dir / "a.ini", old_content);
  WriteFile(dir / "single.ini", old_content);
  fs::create_hard_link(dir / "a.ini", dir / "b.ini");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16 * 1024;
  // Past the limit a write fails with EFBIG instead of ending the process.
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool linked_written = ReplaceFileContent(dir / "a.ini", std::string(64 * 1024, 'n'));
  const bool single_written = ReplaceFileContent(dir / "single.ini", std::string(64 * 1024, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);
  EXPECT_FALSE(linked_written);
  EXPECT_FALSE(single_written);
  EXPECT_EQ(ReadFile(dir / "a.ini"), old_content);
  EXPECT_EQ(ReadFile(dir / "b.ini"), old_content);
  EXPECT_EQ(ReadFile(dir / "single.ini"), old_content);
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"a.ini", "b.ini", "single.ini"}));
}

// A name so long that the usual temporary name beside it would not fit: the temporary name
// takes only the name's start, and the write is the usual one.
TEST(FileSystemTest, ReplaceWritesAFileWithAVeryLongName) {
  ScopedTempDir dir;
  const std::string name(240, 'n');
  WriteFile(dir / name, "old");
  ASSERT_TRUE(ReplaceFileContent(dir / name, "new"));
  EXPECT_EQ(ReadFile(dir / name), "new");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{name});
}

// Without write permission on the folder no temporary file can be made, so nothing is written:
// the file stays as it was rather than be rewritten in place. The permission check does not
// bind root, so root skips this test.
TEST(FileSystemTest, ReplaceWritesNothingInAFolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in any folder";
  ScopedTempDir dir;
  fs::create_directory(dir / "locked");
  WriteFile(dir / "locked/p.ini", "old");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  EXPECT_FALSE(ReplaceFileContent(dir / "locked/p.ini", "new"));
  EXPECT_FALSE(ReplaceFileContent(dir / "locked/q.ini", "new"));
  ::chmod((dir / "locked").c_str(), 0755);
  EXPECT_EQ(ReadFile(dir / "locked/p.ini"), "old");
  EXPECT_EQ(Entries(dir / "locked"), std::set<std::string>{"p.ini"});
}

// A write deletes what an interrupted write to the same target left, once it is old enough,
// and nothing else.
TEST(FileSystemTest, WritesRemoveOnlyStaleTemporaryFilesOfTheirTarget) {
  struct Case {
    const char* name;
    bool old;
    bool removed;
  };
  const Case cases[] = {
      {".p.ini.vantrel-tmp-a1B2c3", true, true},
      {".p.ini.vantrel-tmp-d4E5f6", false, false},  // young: a write may be under way
      {".q.ini.vantrel-tmp-a1B2c3", true, false},   // another target's
      {".p.ini.a1B2c3", true, false},               // not our naming
      {".p.ini.vantrel-tmp-a1B2c", true, false},
      {".p.ini.vantrel-tmp-a1B2c3.bak", true, false},
      {".p.ini.vantrel-tmp-a1B-c3", true, false},
      {"p.ini.vantrel-tmp-a1B2c3", true, false},
  };
  ScopedTempDir dir;
  WriteFile(dir / "p.ini", "old");
  for (const Case& c : cases) {
    WriteFile(dir / c.name, "leftover");
    if (c.old) MakeOld(dir / c.name);
  }
  // Entries of our naming that are no regular files are never ours.
  fs::create_directory(dir / ".p.ini.vantrel-tmp-folder");
  fs::create_symlink("p.ini", dir / ".p.ini.vantrel-tmp-link12");
  MakeOld(dir / ".p.ini.vantrel-tmp-folder");
  MakeOld(dir / ".p.ini.vantrel-tmp-link12");

  ASSERT_TRUE(ReplaceFileContent(dir / "p.ini", "new"));
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(dir / ".p.ini.vantrel-tmp-folder"));
  EXPECT_TRUE(fs::is_symlink(dir / ".p.ini.vantrel-tmp-link12"));
}

// A copy takes the source's permissions, never replaces an entry (a dangling link included) and
// leaves no temporary file behind, whether it succeeds or fails.
// A FIFO (with no writer, so opening it for reading would wait) and a device are refused at once
// and never read; nothing is copied from them.
TEST(FileSystemTest, FifosAndDevicesAreRefusedWithoutWaiting) {
  ScopedTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  for (const std::string& path : {dir / "pipe", std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    std::error_code error;
    EXPECT_EQ(platform::ReadWholeFile(path, error), std::nullopt);
    EXPECT_EQ(error, std::make_error_code(platform::kNotARegularFile));
    EXPECT_FALSE(platform::CopyFileNoOverwrite(path, dir / "copy"));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
  }
}

TEST(FileSystemTest, CopyNeverOverwrites) {
  ScopedTempDir dir;
  WriteFile(dir / "from", "content");
  ::chmod((dir / "from").c_str(), 0640);
  ASSERT_TRUE(CopyFileNoOverwrite(dir / "from", dir / "to"));
  EXPECT_EQ(ReadFile(dir / "to"), "content");
  EXPECT_EQ(fs::status(dir / "to").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::hard_link_count(dir / "to"), 1u);

  WriteFile(dir / "from", "changed");
  EXPECT_FALSE(CopyFileNoOverwrite(dir / "from", dir / "to"));
  EXPECT_EQ(ReadFile(dir / "to"), "content");

  fs::create_symlink("missing", dir / "dangling");
  EXPECT_FALSE(CopyFileNoOverwrite(dir / "from", dir / "dangling"));
  EXPECT_FALSE(fs::exists(dir / "missing"));

  EXPECT_FALSE(CopyFileNoOverwrite(dir / "none", dir / "other"));
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"dangling", "from", "to"}));
}

TEST(FileSystemTest, PathEntryExistsSeesEveryKindOfEntry) {
  ScopedTempDir dir;
  WriteFile(dir / "file", "");
  fs::create_directory(dir / "folder");
  fs::create_symlink("missing", dir / "dangling");
  EXPECT_TRUE(PathEntryExists(dir / "file"));
  EXPECT_TRUE(PathEntryExists(dir / "folder"));
  EXPECT_TRUE(PathEntryExists(dir / "dangling"));
  EXPECT_FALSE(FileExists(dir / "dangling"));  // why the probe needs PathEntryExists
  EXPECT_FALSE(PathEntryExists(dir / "missing"));
}

// A process killed at any moment of a write leaves the file wholly old or wholly new and a copy
// whole or absent; the next writes clear whatever the killed one left behind. The file is big
// enough that a write takes a while, so many kills land in the middle of one. Every other round
// the file has a second name (a hard link) before the writes start.
TEST(FileSystemTest, KilledWritesLeaveWholeFilesAndNoDebris) {
  ScopedTempDir dir;
  const std::string target = dir / "p.ini";
  const std::string copy = dir / "p.ini~1~";
  const std::string link = dir / "link.ini";
  const std::string a = "[S]\r\nk=" + std::string(200 * 1024, 'a') + "\r\n";
  const std::string b = "[S]\r\nk=" + std::string(200 * 1024, 'b') + "\r\n";
  ASSERT_TRUE(ReplaceFileContent(target, a));
  constexpr int kRounds = 24;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const bool linked = round % 2 == 1;
    if (linked) fs::create_hard_link(target, link);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        ReplaceFileContent(target, i % 2 == 0 ? b : a);
        DeleteFileQuietly(copy);
        CopyFileNoOverwrite(target, copy);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 12)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    std::string now = ReadFile(target);
    EXPECT_TRUE(now == a || now == b) << now.size() << " bytes";
    if (fs::exists(copy)) {
      std::string copied = ReadFile(copy);
      EXPECT_TRUE(copied == a || copied == b) << copied.size() << " bytes in the copy";
    }
    if (linked) {
      EXPECT_EQ(ReadFile(link), a) << "the other name keeps what it had";
      DeleteFileQuietly(link);
    }
    ASSERT_TRUE(ReplaceFileContent(target, a, 0s));
    DeleteFileQuietly(copy);
    ASSERT_TRUE(CopyFileNoOverwrite(target, copy, 0s));
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"p.ini", "p.ini~1~"}));
  }
}

}  // namespace
}  // namespace vantrel::platform
