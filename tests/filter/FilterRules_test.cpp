#include "filter/FilterRules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

// Every way the five fields of a rule line can be present, missing or malformed, and the
// number rule applied to its fields.
TEST(ParseRuleLineTest, TakesRuleLinesApart) {
  struct Case {
    const char* name;
    std::string line;
    std::string search;
    int position;
    FilterAction action;
    int start;
    int length;
  };
  using enum FilterAction;
  const Case cases[] = {
      {"all five fields", R"("*** ",1,append,5,200)", "*** ", 1, kAppend, 5, 200},
      {"no closing quote: rest of line is the search text", R"("abc,0,keep)", "abc,0,keep", 0,
       kNone, 0, 0},
      {"lone opening quote", R"(")", "", 0, kNone, 0, 0},
      {"ends right after the closing quote", R"("abc")", "abc", 0, kNone, 0, 0},
      {"only blanks after the closing quote", "\"abc\" \t ", "abc", 0, kNone, 0, 0},
      {"only a comma after the closing quote", R"("abc",)", "abc", 0, kNone, 0, 0},
      {"position without a comma after it: no action", R"("abc",7)", "abc", 7, kNone, 0, 0},
      {"no leading comma needed", R"("abc"7,keep)", "abc", 7, kKeep, 0, 0},
      {"only one leading comma is removed", R"("abc",,7,keep)", "abc", 0, kNone, 0, 0},
      {"blanks and controls around the remainder", "\"abc\" \t,3,delete \t\x01", "abc", 3, kDelete,
       0, 0},
      {"empty search text", R"("",255,delete)", "", 255, kDelete, 0, 0},
      {"search text keeps blanks and commas", R"(" a, b ",0,keep)", " a, b ", 0, kKeep, 0, 0},
      {"search text keeps 8-bit bytes", "\"\xC4rger\",0,delete", "\xC4rger", 0, kDelete, 0, 0},
      {"spaces before a number are allowed", R"("abc",  7,keep)", "abc", 7, kKeep, 0, 0},
      {"a blank after a number makes it 0", R"("abc",7 ,keep)", "abc", 0, kKeep, 0, 0},
      {"a non-number position is 0", R"("abc",x,keep)", "abc", 0, kKeep, 0, 0},
      {"-1 becomes 255", R"("abc",-1,delete)", "abc", 255, kDelete, 0, 0},
      {"256 becomes 0", R"("abc",256,delete)", "abc", 0, kDelete, 0, 0},
      {"300 becomes 44", R"("abc",300,delete)", "abc", 44, kDelete, 0, 0},
      {"hexadecimal with $", R"("abc",$10,delete)", "abc", 16, kDelete, 0, 0},
      {"hexadecimal with 0x", R"("abc",0x1F,delete)", "abc", 31, kDelete, 0, 0},
      {"hexadecimal with x", R"("abc",x10,delete)", "abc", 16, kDelete, 0, 0},
      {"action word in any letter case", R"("abc",0,KeepAfter)", "abc", 0, kKeepAfter, 0, 0},
      {"action word in capitals", R"("abc",0,KEEPBEFORE)", "abc", 0, kKeepBefore, 0, 0},
      {"keepline", R"("abc",0,keepline)", "abc", 0, kKeepLine, 0, 0},
      {"a blank before the action word makes it unknown", R"("abc",0, keepafter)", "abc", 0, kNone,
       0, 0},
      {"a blank after the action word makes it unknown", R"("abc",0,keepafter ,1,2)", "abc", 0,
       kNone, 1, 2},
      {"a blank at the end of the line is stripped", R"("abc",0,keepafter )", "abc", 0, kKeepAfter,
       0, 0},
      {"an 8-bit byte after the action word is not stripped", "\"abc\",0,keep\xA0", "abc", 0, kNone,
       0, 0},
      {"an empty action word is unknown", R"("abc",0,,1,2)", "abc", 0, kNone, 1, 2},
      {"a near miss is unknown", R"("abc",0,keeps)", "abc", 0, kNone, 0, 0},
      {"a single number after the action word is ignored", R"("abc",0,append,5)", "abc", 0, kAppend,
       0, 0},
      {"the length field keeps further commas", R"("abc",0,append,5,20,30)", "abc", 0, kAppend, 5,
       0},
      {"an empty length field is 0", R"("abc",0,append,5,)", "abc", 0, kAppend, 5, 0},
      {"start and length of -1 become 255", R"("abc",0,append,-1,-1)", "abc", 0, kAppend, 255, 255},
      {"start and length in hexadecimal", R"("abc",0,append,$0A,0XfF)", "abc", 0, kAppend, 10, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterRule rule = ParseRuleLine(c.line);
    EXPECT_EQ(rule.search, c.search);
    EXPECT_EQ(rule.Position(), c.position);
    EXPECT_EQ(rule.Action(), c.action);
    EXPECT_EQ(rule.StartColumn(), c.start);
    EXPECT_EQ(rule.Length(), c.length);
    EXPECT_EQ(rule.word & 0xF00u, 0u) << "bits 8-11 are always 0";
  }
}

// The rule word holds position, action, length and start column in fixed bit ranges.
TEST(FilterRuleTest, WordLayout) {
  EXPECT_EQ(FilterRule::MakeWord(0x12, FilterAction::kKeepBefore, 0x34, 0x56), 0x34565012u);
  EXPECT_EQ(ParseRuleLine(R"("x",18,keepbefore,52,86)").word, 0x34565012u);
  EXPECT_EQ(ParseRuleLine(R"("x",255,keep,255,255)").word, 0xFFFF60FFu);
  EXPECT_EQ(ParseRuleLine(R"("x")").word, 0u);

  FilterRule rule{"x", 0xAB7C60CDu};
  EXPECT_EQ(rule.Position(), 0xCD);
  EXPECT_EQ(rule.Action(), FilterAction::kKeep);
  EXPECT_EQ(rule.Length(), 0x7C);
  EXPECT_EQ(rule.StartColumn(), 0xAB);
}

// Any of CR, LF and CR LF ends a line, and only lines starting with a quote are rules.
TEST(ParseFilterRulesTest, KeepsOnlyRuleLinesInOrder) {
  const std::string content =
      "# \"String to find\",position in line or 0 to be anwhere\r\n"
      "\"a\",0,keep\r"
      "\"b\",0,delete\n"
      "\"c\"\r\n"
      " \"not a rule\",0,delete\r\n"
      "#\"comment\",0,delete\r\n"
      "\r\r\n\n"
      "\t\r\n"
      "plain text\r\n"
      "\"d\",1,keepline";  // no line end after the last line
  FilterRules rules = ParseFilterRules(content);
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[0], (FilterRule{"a", FilterRule::MakeWord(0, FilterAction::kKeep, 0, 0)}));
  EXPECT_EQ(rules[1], (FilterRule{"b", FilterRule::MakeWord(0, FilterAction::kDelete, 0, 0)}));
  EXPECT_EQ(rules[2], (FilterRule{"c", 0}));
  EXPECT_EQ(rules[3], (FilterRule{"d", FilterRule::MakeWord(1, FilterAction::kKeepLine, 0, 0)}));
}

// Files without rule lines give no rules.
TEST(ParseFilterRulesTest, NoRuleLinesGiveNoRules) {
  EXPECT_TRUE(ParseFilterRules("").empty());
  EXPECT_TRUE(ParseFilterRules("\r\n\r\n  \r\n").empty());
  EXPECT_TRUE(
      ParseFilterRules("# \"String to find\",position in line or 0 to be anwhere\r\n").empty());
}

// ".flt" is appended unless the name has it; dots elsewhere belong to the name.
TEST(FilterFilePathTest, AppendsTheExtension) {
  struct Case {
    const char* name;
    const char* filter_name;
    const char* expected;
  };
  const Case cases[] = {
      {"no dot", "Keilv312", "/p/Keilv312.flt"},
      {"one dot", "errors.txt", "/p/errors.txt.flt"},
      {"dots", "a.b.c", "/p/a.b.c.flt"},
      {"trailing dot", "name.", "/p/name..flt"},
      {"already .flt", "x.flt", "/p/x.flt"},
      {"already .FLT", "x.FLT", "/p/x.FLT"},
      {"leading dot", ".hidden", "/p/.hidden.flt"},
      {"blanks are kept", " spaced ", "/p/ spaced .flt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FilterFilePath(c.filter_name, "/p/"), c.expected);
  }
}

// Any "append" rule, and only that, means a line may still be joined onto.
TEST(HasAppendRuleTest, LooksForAppend) {
  EXPECT_FALSE(HasAppendRule({}));
  EXPECT_FALSE(HasAppendRule(ParseFilterRules("\"a\",0,keep\n\"b\",0,delete\n\"append\"\n")));
  EXPECT_TRUE(HasAppendRule(ParseFilterRules("\"a\",0,keep\n\"b\",0,APPEND,1,2\n")));
}

// A missing file is reported with its exact path, and the command runs without rules.
TEST(LoadFilterRulesTest, MissingFileIsReported) {
  ScopedTempDir dir;
  LoadedFilter loaded = LoadFilterRules("nofilter", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't find filter: " + dir.path() + "nofilter.flt");
}

// A name that is no plain file name reads no file outside the project folder, and a NUL cannot
// cut the ".flt" off: each is reported like a missing filter.
TEST(LoadFilterRulesTest, NamesThatLeaveTheFolderAreMissing) {
  ScopedTempDir dir;
  WriteFile(dir / "inside.flt", "\"x\",0,delete\r\n");
  std::filesystem::create_directory(dir / "sub");
  WriteFile(dir / "sub/outside.flt", "\"x\",0,delete\r\n");
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"sub/outside", "sub/outside.flt"},
      {"../" + std::filesystem::path(dir.path()).parent_path().filename().string() + "/inside",
       "../" + std::filesystem::path(dir.path()).parent_path().filename().string() + "/inside.flt"},
      {std::string("inside.flt\0x", 12), "inside.flt?x.flt"},
      {"..", "...flt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    LoadedFilter loaded = LoadFilterRules(c.name, dir.path());
    EXPECT_TRUE(loaded.rules.empty());
    EXPECT_EQ(loaded.message, "Can't find filter: " + dir.path() + c.shown);
  }
}

// A project folder that does not exist means no file exists either.
TEST(LoadFilterRulesTest, MissingFolderIsReportedAsMissingFile) {
  ScopedTempDir dir;
  LoadedFilter loaded = LoadFilterRules("f", dir / "gone/");
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't find filter: " + dir.path() + "gone/f.flt");
}

// No filter named: no rules, no message.
TEST(LoadFilterRulesTest, EmptyNameGivesNothing) {
  ScopedTempDir dir;
  LoadedFilter loaded = LoadFilterRules("", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "");
}

// A file of comments and blank lines is a valid filter with no rules.
TEST(LoadFilterRulesTest, CommentOnlyFileGivesNoRules) {
  ScopedTempDir dir;
  WriteFile(dir / "quiet.flt",
            "# \"String to find\",position in line or 0 to be anwhere\r\n\r\n  \r\n");
  LoadedFilter loaded = LoadFilterRules("quiet", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "");
}

// A name with a dot reads the file that the filter lists show under that name.
TEST(LoadFilterRulesTest, NameWithDotMapsToFltFile) {
  ScopedTempDir dir;
  WriteFile(dir / "build.strict.flt", "\"ERROR\",0,keepline\r\n\"\",255,delete\r\n");
  auto [rules, message] = LoadFilterRules("build.strict", dir.path());
  EXPECT_EQ(message, "");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].search, "ERROR");
  EXPECT_EQ(rules[1].Position(), kPositionAbsent);
}

// The file a filter name stands for whatever its letter case on disk: the exact file first, then
// another case of the extension, then of the whole name; the run reads what the editor opens.
TEST(LoadFilterRulesTest, FindsTheFileWhateverItsLetterCase) {
  if (platform::kWindowsPaths) {
    GTEST_SKIP() << "Windows holds no two files whose names differ in letter case alone";
  }
  ScopedTempDir dir;
  WriteFile(dir / "Audit.FLT", "\"audit\",0,delete\r\n");
  WriteFile(dir / "Exact.flt", "\"exact\",0,delete\r\n");
  WriteFile(dir / "exact.flt", "\"lower\",0,delete\r\n");
  struct Case {
    const char* filter;
    const char* file;
    const char* search;
  };
  const Case cases[] = {
      {"Audit", "Audit.FLT", "audit"}, {"audit", "Audit.FLT", "audit"},
      {"Exact", "Exact.flt", "exact"}, {"exact", "exact.flt", "lower"},
      {"EXACT", "Exact.flt", "exact"},  // no exact file: the first in listing order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(FilterFilePath(c.filter, dir.path()), dir / c.file);
    auto [rules, message] = LoadFilterRules(c.filter, dir.path());
    EXPECT_EQ(message, "");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].search, c.search);
  }
}

// A folder where the file should be cannot be read; it is reported, the command still runs.
TEST(LoadFilterRulesTest, FolderAtThePathIsUnreadable) {
  ScopedTempDir dir;
  ASSERT_EQ(::mkdir((dir / "odd.flt").c_str(), 0755), 0);
  LoadedFilter loaded = LoadFilterRules("odd", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't read filter: " + dir.path() + "odd.flt");
}

// A symbolic link that loops onto itself is there but cannot be read.
TEST(LoadFilterRulesTest, LoopingLinkIsUnreadable) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links are POSIX-only here";
#else
  ScopedTempDir dir;
  const std::string path = dir / "loop.flt";
  ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0);
  LoadedFilter loaded = LoadFilterRules("loop", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't read filter: " + path);
#endif
}

// A file without read permission is reported as unreadable.
TEST(LoadFilterRulesTest, UnreadableFileIsReported) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "Windows files have no read permission bit";
  ScopedTempDir dir;
  const std::string path = dir / "locked.flt";
  WriteFile(path, "\"a\",0,delete\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "a privileged user can read any file";
  LoadedFilter loaded = LoadFilterRules("locked", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't read filter: " + path);
}

// A filter file that is a FIFO is reported at once, never waited on (the window loads filters on
// its main thread).
TEST(LoadFilterRulesTest, FifoIsReportedWithoutWaiting) {
  if (platform::kWindowsPaths) GTEST_SKIP() << "no FIFOs in the Windows file system";
#ifndef _WIN32
  ScopedTempDir dir;
  const std::string path = dir / "pipe.flt";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  LoadedFilter loaded = LoadFilterRules("pipe", dir.path());
  EXPECT_TRUE(loaded.rules.empty());
  EXPECT_EQ(loaded.message, "Can't read filter: " + path);
#endif
}

// The default filter shipped with the program parses, every rule with a known action.
TEST(LoadFilterRulesTest, DefaultKeilFilterIsValid) {
  auto [rules, message] = LoadFilterRules("Keilv312", VANTREL_DATA_DIR "/");
  EXPECT_EQ(message, "");
  ASSERT_GE(rules.size(), 4u);
  ASSERT_LE(rules.size(), 8u);
  for (const FilterRule& rule : rules) {
    SCOPED_TRACE(rule.search);
    EXPECT_NE(rule.Action(), FilterAction::kNone);
    EXPECT_FALSE(rule.search.empty()) << "an empty search text would match all or nothing";
  }

  // Written the way the editor writes files: its comment first, CR LF line ends.
  const std::string content = testing::ReadFile(VANTREL_DATA_DIR "/Keilv312.flt");
  EXPECT_TRUE(content.starts_with("# \"String to find\",position in line or 0 to be anwhere\r\n"));
  EXPECT_TRUE(content.ends_with("\r\n"));
  for (std::size_t at = content.find('\n'); at != std::string::npos;
       at = content.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && content[at - 1] == '\r') << "bare LF at byte " << at;
  }
}

}  // namespace
}  // namespace vantrel
