#include "project/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "project/IniEncoding.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// A sample file from ini_fixtures/, copied into `dir` so that writes never touch the original.
std::string CopyOfFixture(const ScopedTempDir& dir, const std::string& name) {
  std::string copy = dir / name;
  WriteFile(copy, ReadFile(VANTREL_INI_FIXTURES + name));
  return copy;
}

// A file of UTF-16 lines and 8-bit lines that reads as 8-bit text, but written back shorter would
// read as UTF-16, with other sections (found by fuzzing the project load): it is not written, and
// says why.
TEST(IniFileTest, TextThatWouldReadBackInAnotherEncodingIsNotWritten) {
  ScopedTempDir dir;
  const std::string path = CopyOfFixture(dir, "mixed_utf16_8bit.ini");
  const std::string before = ReadFile(path);
  IniFile ini(path);
  const std::vector<std::string> sections = ini.Load().SectionNames();
  try {
    ini.EraseSection("__Order__");
    ADD_FAILURE() << "written";
  } catch (const AppError& error) {
    EXPECT_NE(std::string(error.what()).find("mixes UTF-16 and 8-bit text"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ini.Load().SectionNames(), sections);
}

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
  if (platform::kWindowsPaths) GTEST_SKIP() << "Windows files have no permission bits";
  ScopedTempDir dir;
  WriteFile(dir / "p.ini", "[S]\r\nk=v\r\n");
  ::chmod((dir / "p.ini").c_str(), 0640);
  IniFile(dir / "p.ini").WriteString("S", "k", "w");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "p.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Nothing else beside it (the write's lock file is in __History).
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_directory() ? 0 : 1;
  EXPECT_EQ(files, 1);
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

// A file that starts with a UTF-8 byte-order mark is read from its first header on, and keeps
// the mark when written.
TEST(IniFileTest, Utf8ByteOrderMarkIsSkippedAndKept) {
  ScopedTempDir dir;
  IniFile ini(CopyOfFixture(dir, "utf8_bom.ini"));
  EXPECT_EQ(ini.Load().SectionNames(), std::vector<std::string>{"Command1"});
  EXPECT_EQ(ini.Load().Read("Command1", "Title"), "Build");
  ini.WriteString("Command1", "Title", "Make");
  EXPECT_EQ(ReadFile(dir / "utf8_bom.ini"),
            "\xEF\xBB\xBF[Command1]\r\nTitle=Make\r\nCommandLine=make\r\n");
}

// A UTF-16LE file (as Windows tools write them) is read as UTF-8 and stays UTF-16LE with its
// byte-order mark; every line not written is byte for byte what it was.
TEST(IniFileTest, Utf16FileIsReadAndStaysUtf16) {
  ScopedTempDir dir;
  IniFile ini(CopyOfFixture(dir, "utf16le.ini"));
  EXPECT_EQ(ini.Load().Read("command1", "Title"), "Grüße ✓ 😀");
  ini.WriteString("Command1", "CommandLine", "make -j2");
  ini.WriteString("Command2", "Title", "Ärger");
  EXPECT_EQ(ReadFile(dir / "utf16le.ini"),
            ReadFile(std::string(VANTREL_INI_FIXTURES) + "utf16le_written.ini"));
  EXPECT_EQ(ini.Load().Read("Command2", "Title"), "Ärger");
}

// UTF-16 without a byte-order mark is told by its NULs, in either byte order, and written back
// as UTF-16 with the mark, never as 8-bit text; 8-bit text is never taken for it.
TEST(IniFileTest, Utf16WithoutAMarkIsRecognised) {
  auto utf16 = [](std::string_view ascii, bool little_endian) {
    std::string bytes;
    for (char c : ascii) {
      bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
  };
  const std::string text = "[Command1]\r\nTitle=Build\r\n";
  for (const bool little_endian : {true, false}) {
    SCOPED_TRACE(little_endian);
    ScopedTempDir dir;
    WriteFile(dir / "p.ini", utf16(text, little_endian));
    IniFile ini(dir / "p.ini");
    EXPECT_EQ(ini.Load().Read("Command1", "Title"), "Build");
    ini.WriteString("Command1", "Title", "Make");
    EXPECT_EQ(ReadFile(dir / "p.ini"),
              (little_endian ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) +
                  utf16("[Command1]\r\nTitle=Make\r\n", little_endian));
  }
  for (const std::string& eight_bit : {text, std::string("\xE9t\xE9=1\r\n")}) {
    EXPECT_EQ(DecodeIniFile(eight_bit).encoding, IniEncoding::kEightBit);
  }
}

// Writers take turns: two threads (as two programs would) each add one to a counter 200 times,
// and no increment is lost between one's read and its write.
TEST(IniFileTest, ConcurrentUpdatesLoseNothing) {
  ScopedTempDir dir;
  IniFile ini(dir / "p.ini");
  ini.WriteString("S", "n", "0");
  const auto add_ones = [&] {
    IniFile mine(dir / "p.ini");
    for (int k = 0; k < 200; ++k) {
      mine.Update([](IniDocument& doc) {
        const int n = std::stoi(doc.Read("S", "n").value_or("0"));
        doc.Write("S", "n", std::to_string(n + 1));
      });
    }
  };
  {
    std::jthread first(add_ones);
    std::jthread second(add_ones);
  }
  EXPECT_EQ(ini.Load().Read("S", "n"), "400");
}

// Damaged UTF-16 reads with U+FFFD in place of what cannot be decoded, and writes stay UTF-16.
TEST(IniFileTest, DamagedUtf16ReadsWithReplacementCharacters) {
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"odd byte count", std::string("\xFF\xFE[\0S\0]\0x", 9), "[S]" + bad},
      {"high surrogate at the end", std::string("\xFF\xFEk\0=\0\x3D\xD8", 8), "k=" + bad},
      {"high surrogate before a letter", std::string("\xFF\xFE\x3D\xD8k\0", 6), bad + "k"},
      {"low surrogate alone", std::string("\xFF\xFE\x00\xDEk\0", 6), bad + "k"},
      {"surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "😀"},
      {"byte-order mark alone", "\xFF\xFE", ""},
      {"big-endian", std::string("\xFE\xFF\0[\0S\0]\x00\xFC", 10), "[S]ü"},
      {"one byte", "\xFF", "\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir / "u.ini", c.bytes);
    IniFile ini(dir / "u.ini");
    EXPECT_EQ(ini.Load().Serialize(), c.text);
  }

  // A value that is not valid UTF-8 goes into a UTF-16 file as U+FFFD, byte by byte.
  ScopedTempDir dir;
  WriteFile(dir / "u.ini", std::string("\xFF\xFE[\0S\0]\0\n\0", 10));
  IniFile ini(dir / "u.ini");
  ini.WriteString("S", "k", "\xC3(\xED\xA0\x80\xF4\x90\x80\x80");
  EXPECT_EQ(ini.Load().Read("S", "k"), bad + "(" + bad + bad + bad + bad + bad + bad + bad);
  EXPECT_EQ(ReadFile(dir / "u.ini").substr(0, 2), "\xFF\xFE");
}

// Writes into a file with LF line ends add no CR anywhere, whatever they change.
TEST(IniFileTest, LfFileGetsNoCarriageReturn) {
  ScopedTempDir dir;
  IniFile ini(CopyOfFixture(dir, "lf_only.ini"));
  ini.WriteString("Command1", "CommandLine", "make all");
  ini.WriteString("Command2", "Filter", "gcc");
  ini.WriteBool("Command3", "Wrap", true);
  ini.Update([](IniDocument& doc) {
    doc.DeleteKey("Command1", "Title");
    doc.Write("Order", "Count", "3");
  });
  EXPECT_EQ(ReadFile(dir / "lf_only.ini"),
            "; written on Linux\n[Command1]\nCommandLine=make all\n\n[Command2]\nTitle=Test\n"
            "Filter=gcc\n[Command3]\nWrap=1\n[Order]\nCount=3\n");
}

// A project file reached through a symbolic link stays so: the write lands in the file behind
// it. One of several hard links is replaced whole, as every file is, never rewritten in place.
TEST(IniFileTest, WritesReachTheFileBehindASymbolicLinkNotOtherHardLinks) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "symbolic links are POSIX-only here";
  ScopedTempDir dir;
  WriteFile(dir / "real.ini", "[S]\r\nk=v\r\n");
  std::filesystem::create_symlink("real.ini", dir / "link.ini");
  IniFile(dir / "link.ini").WriteString("S", "k", "via link");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(IniFile(dir / "real.ini").Load().Read("S", "k"), "via link");
  // A hard-linked name is written as a file of its own: the other name keeps what it had.
  std::filesystem::create_hard_link(dir / "real.ini", dir / "hard.ini");
  IniFile(dir / "hard.ini").WriteString("S", "k", "via hard link");
  EXPECT_EQ(IniFile(dir / "hard.ini").Load().Read("S", "k"), "via hard link");
  EXPECT_EQ(IniFile(dir / "link.ini").Load().Read("S", "k"), "via link");
}

}  // namespace
}  // namespace vantrel
