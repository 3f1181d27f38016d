#include "filter/FilterFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/AppError.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

TEST(FilterFilesTest, RuleLinesLeaveOutCommentsAndBlankLines) {
  ScopedTempDir dir;
  WriteFile(dir / "f.flt",
            "# one\r\n# two\r\n\r\n\"a\",0,keepline\r\n \t\r\n x kept as is \n\"b\"");
  std::string error;
  EXPECT_EQ(ReadRuleLines(dir / "f.flt", error),
            (std::vector<std::string>{"\"a\",0,keepline", " x kept as is ", "\"b\""}));
  EXPECT_FALSE(ReadRuleLines(dir / "gone.flt", error));
  EXPECT_FALSE(error.empty());
}

TEST(FilterFilesTest, WritesTheHeaderAndCrLfLines) {
  ScopedTempDir dir;
  ASSERT_TRUE(WriteRuleLines(dir / "f.flt", {"\"b\",0,delete", "\"a\""}));
  EXPECT_EQ(ReadFile(dir / "f.flt"),
            "# \"String to find\",position in line or 0 to be anwhere\r\n\"b\",0,delete\r\n"
            "\"a\"\r\n");
  EXPECT_FALSE(WriteRuleLines(dir / "missing/f.flt", {}));
  // A line end or NUL inside a rule would read back as other rules: nothing is written.
  const std::string bad_lines[] = {"\"a\"\r\n\"b\"", std::string("\"a\0\",0", 6), "\"a\"\r"};
  for (const std::string& bad : bad_lines) {
    EXPECT_FALSE(WriteRuleLines(dir / "f.flt", {"\"keep\",0,keepline", bad}));
  }
  EXPECT_EQ(ReadFile(dir / "f.flt"),
            "# \"String to find\",position in line or 0 to be anwhere\r\n\"b\",0,delete\r\n"
            "\"a\"\r\n");
}

TEST(FilterFilesTest, NewNameCheck) {
  ScopedTempDir dir;
  WriteFile(dir / "Keil.flt", "");
  struct Case {
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {{"Keil", false},
                        {" Keil ", false},
                        {"New Filter", true},
                        {"  ", false},
                        {"../x", false},
                        {"a\\b", false},
                        {"..", false},
                        {"gcc.strict", true},
                        {"Keil.flt", false},
                        // the same name ignoring letter case, as on Windows
                        {"keil", false},
                        {"KEIL.FLT", false},
                        // Windows keeps these for devices; elsewhere they are ordinary names
                        {" nul ", !platform::kWindowsPaths},
                        {"Com1.x", !platform::kWindowsPaths}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NewFilterNameAcceptable(dir.path(), c.typed), c.accepted);
  }
  // Creating refuses what the check refuses, so no caller can make a file outside the folder.
  EXPECT_THROW(CreateFilterFile(dir.path(), "../x"), AppError);
  if (platform::kWindowsPaths) {
    EXPECT_THROW(CreateFilterFile(dir.path(), "aux"), AppError);
  }
}

// Seeding copies the seed filter without overwriting; a new filter's file is made empty and an
// existing one refuses; deleting reaches no file outside the folder.
TEST(FilterFilesTest, SeedCreateAndDeleteStayInTheFolder) {
  ScopedTempDir program;
  ScopedTempDir dir;
  WriteFile(program / "Keilv312.flt", "seed");
  SeedFilterFolder(program.path(), dir.path());
  EXPECT_EQ(ReadFile(dir / "Keilv312.flt"), "seed");
  WriteFile(dir / "Keilv312.flt", "mine");
  SeedFilterFolder(program.path(), dir.path());
  EXPECT_EQ(ReadFile(dir / "Keilv312.flt"), "mine");

  EXPECT_EQ(CreateFilterFile(dir.path(), "gcc.strict"), dir / "gcc.strict.flt");
  EXPECT_EQ(ReadFile(dir / "gcc.strict.flt"), "");
  EXPECT_THROW(CreateFilterFile(dir.path(), "gcc.strict"), AppError);

  WriteFile(program / "outside.flt", "");
  const std::string escape =
      "../" + std::filesystem::path(program.path()).parent_path().filename().string() + "/outside";
  EXPECT_EQ(DeleteFilterFile(dir.path(), escape), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(program / "outside.flt"));
  EXPECT_THROW(CreateFilterFile(dir.path(), "GCC.Strict"), AppError);  // only letter case differs
  WriteFile(dir / "gcc.strict.flt", "\"rule\",0,delete\r\n");
  EXPECT_EQ(DeleteFilterFile(dir.path(), "gcc.strict"), dir / "gcc.strict.flt");
  EXPECT_FALSE(std::filesystem::exists(dir / "gcc.strict.flt"));
  // Deleting keeps a copy in the history, so that nothing is ever lost.
  EXPECT_EQ(ReadFile(dir / "__History/gcc.strict.flt~0~"), "\"rule\",0,delete\r\n");
}

}  // namespace
}  // namespace vantrel
