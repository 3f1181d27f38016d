#include "editor/EditorCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace vantrel {
namespace {

using testing::ScopedTempDir;
using testing::WriteFile;

TEST(EditorCommandTest, SplitsTheTemplate) {
  struct Case {
    const char* name;
    const char* editor_template;
    const char* program;
    const char* parameters;
  };
  const Case cases[] = {
      {"plain", "C:\\cw32\\cw32.exe %FILE% -g%LINE%", "C:\\cw32\\cw32.exe", "%FILE% -g%LINE%"},
      {"quoted", "\"C:\\Program Files\\UltraEdit\\uedit32.exe\" \"%FILE%\" -l%LINE%",
       "C:\\Program Files\\UltraEdit\\uedit32.exe", " \"%FILE%\" -l%LINE%"},
      {"program alone", "gvim", "gvim", ""},
      {"no closing quote", "\"C:\\a b.exe %FILE%", "\"C:\\a b.exe %FILE%", ""},
      {"leading blank", " vi %FILE%", "", "vi %FILE%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorCommand command = SplitEditorCommand(c.editor_template);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.parameters, c.parameters);
  }
}

TEST(EditorCommandTest, FillsPlaceholdersInsideEachArgument) {
  std::optional<EditorLaunch> launch = PrepareEditorLaunch(
      "\"/opt/my edit\" \"%FILE%\" -l%LINE% %file% --x=%LINE%%LINE%", "/src/a b;rm -rf x.c", 17);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->program, "/opt/my edit");
  EXPECT_EQ(launch->arguments,
            (std::vector<std::string>{"/src/a b;rm -rf x.c", "-l17", "%file%", "--x=1717"}));
  // An unquoted %FILE% with blanks in the name is still one argument.
  EXPECT_EQ(PrepareEditorLaunch("code --goto %FILE%:%LINE%", "/a b/c.c", 3)->arguments,
            (std::vector<std::string>{"--goto", "/a b/c.c:3"}));
  EXPECT_FALSE(PrepareEditorLaunch("  \t", "f", 1));
  EXPECT_FALSE(PrepareEditorLaunch(" vi %FILE%", "f", 1));  // no program name
}

TEST(EditorCommandTest, DesignedEntriesComeFirst) {
  std::vector<std::string> entries = DefaultEditorCommands();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0], "C:\\cw32\\cw32.exe %FILE% -g%LINE%");
  EXPECT_EQ(entries[1], "\"C:\\Program Files\\UltraEdit\\uedit32.exe\" \"%FILE%\" -l%LINE%");
}

TEST(EditorCommandTest, FindsTheFileUnderTheSourcePathsInOrder) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir / "one");
  std::filesystem::create_directories(dir / "two/Sub");
  std::filesystem::create_directories(dir / "three");
  WriteFile(dir / "two/MAIN.SRC", "");
  WriteFile(dir / "three/main.src", "");
  WriteFile(dir / "two/Sub/Util.C", "");
  std::filesystem::create_directories(dir / "one/dir.c");
  setenv("VANTREL_TEST_SRC", (dir / "two").c_str(), 1);

  OutputLog log;
  const std::vector<std::string> paths = {dir / "one", "%VANTREL_TEST_SRC%/", dir / "three"};
  // Under the second path, found without regard to case; the name on disk is given.
  EXPECT_EQ(FindSourceFile(paths, "main.src", log), dir / "two/MAIN.SRC");
  EXPECT_EQ(FindSourceFile(paths, "sub\\util.c", log), dir / "two/Sub/Util.C");
  EXPECT_EQ(FindSourceFile({dir / "three", dir / "two"}, "main.src", log), dir / "three/main.src");
  EXPECT_FALSE(FindSourceFile(paths, "dir.c", log));  // a folder is no file
  EXPECT_FALSE(FindSourceFile(paths, "", log));
  EXPECT_FALSE(FindSourceFile(paths, dir / "three/main.src", log));  // absolute: appended anyway
  EXPECT_FALSE(FindSourceFile({}, "main.src", log));
  EXPECT_TRUE(log.empty());

  EXPECT_EQ(FindSourceFile({"%VANTREL_TEST_NOT_SET%" + dir.path() + "three"}, "main.src", log),
            dir / "three/main.src");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Couldn't find Environment Var: VANTREL_TEST_NOT_SET");
}

}  // namespace
}  // namespace vantrel
