#include "editor/EditorCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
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
      "\"/opt/my edit\" \"%FILE%\" -l%LINE% %file% --x=%LINE%%LINE% -c%COLUMN% %Column%",
      "/src/a b;rm -rf x.c", 17, 5);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->program, "/opt/my edit");
  EXPECT_EQ(launch->arguments, (std::vector<std::string>{"/src/a b;rm -rf x.c", "-l17", "%file%",
                                                         "--x=1717", "-c5", "%Column%"}));
  // An unquoted %FILE% with blanks in the name is still one argument; an unknown column is 1.
  EXPECT_EQ(PrepareEditorLaunch("code -g %FILE%:%LINE%:%COLUMN%", "/a b/c.c", 3, 0)->arguments,
            (std::vector<std::string>{"-g", "/a b/c.c:3:1"}));
  EXPECT_FALSE(PrepareEditorLaunch("  \t", "f", 1, 1));
  EXPECT_FALSE(PrepareEditorLaunch(" vi %FILE%", "f", 1, 1));  // no program name
}

// Windows paths are offered only where paths are Windows paths; the editors found come first,
// each group in the designed order.
TEST(EditorCommandTest, InstalledEditorsComeFirstAndWindowsPathsOnlyOnWindows) {
  const std::vector<std::string> all = DefaultEditorCommands();
  const bool any_drive_path = std::any_of(all.begin(), all.end(), [](const std::string& entry) {
    return entry.find("C:\\") != std::string::npos;
  });
  EXPECT_EQ(any_drive_path, platform::kWindowsPaths);
  EXPECT_NE(std::find(all.begin(), all.end(), "code -g %FILE%:%LINE%:%COLUMN%"), all.end());

  const std::vector<std::string> offered = OfferedEditorCommands(
      [](const std::string& program) { return program == "gvim" || program == "kate"; });
  ASSERT_EQ(offered.size(), all.size());
  EXPECT_EQ(offered[0], "kate -l %LINE% -c %COLUMN% %FILE%");
  EXPECT_EQ(offered[1], "gvim +%LINE% %FILE%");
  std::vector<std::string> rest(offered.begin() + 2, offered.end());
  std::vector<std::string> expected_rest;
  for (const std::string& entry : all) {
    if (entry.find("kate") != 0 && entry.find("gvim") != 0) expected_rest.push_back(entry);
  }
  EXPECT_EQ(rest, expected_rest);
}

// Whether `found` is the file `expected`. POSIX gives the name as it is on disk; Windows finds a
// file by any spelling of its name, and there the name is given as asked, with its delimiters.
::testing::AssertionResult IsFile(const std::optional<std::string>& found,
                                  const std::string& expected) {
  if (!found) return ::testing::AssertionFailure() << "nothing found, not " << expected;
  const bool same =
      platform::kWindowsPaths
          ? std::filesystem::equivalent(ScopedTempDir::Path(*found), ScopedTempDir::Path(expected))
          : *found == expected;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << *found << " is not " << expected;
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
  EXPECT_TRUE(IsFile(FindSourceFile(paths, "main.src", log), dir / "two/MAIN.SRC"));
  EXPECT_TRUE(IsFile(FindSourceFile(paths, "sub\\util.c", log), dir / "two/Sub/Util.C"));
  EXPECT_TRUE(IsFile(FindSourceFile({dir / "three", dir / "two"}, "main.src", log),
                     dir / "three/main.src"));
  EXPECT_FALSE(FindSourceFile(paths, "dir.c", log));  // a folder is no file
  EXPECT_FALSE(FindSourceFile(paths, "", log));
  EXPECT_FALSE(FindSourceFile(paths, dir / "three/main.src", log));  // absolute: appended anyway
  EXPECT_FALSE(FindSourceFile({}, "main.src", log));
  EXPECT_TRUE(log.empty());

  EXPECT_TRUE(
      IsFile(FindSourceFile({"%VANTREL_TEST_NOT_SET%" + dir.path() + "three"}, "main.src", log),
             dir / "three/main.src"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Couldn't find Environment Var: VANTREL_TEST_NOT_SET");
}

// A record of a tool other than the Keil family: an absolute name as it is, a relative one under
// the start directory first, then under the source paths, exact names before names matched
// without regard to case.
TEST(EditorCommandTest, FindsToolNamedFilesFromTheStartDirectory) {
  ScopedTempDir dir;
  for (const char* folder : {"start/sub", "paths/one/sub", "paths/two"}) {
    std::filesystem::create_directories(dir / folder);
  }
  WriteFile(dir / "start/sub/a.c", "");
  WriteFile(dir / "paths/one/sub/a.c", "");
  WriteFile(dir / "paths/one/b.c", "");
  WriteFile(dir / "paths/two/B.C", "");
  WriteFile(dir / "start/Upper.C", "");
  WriteFile(dir / "paths/two/upper.c", "");
  WriteFile(dir / "paths/two/Mixed.h", "");
  const std::vector<std::string> paths = {dir / "paths/one", dir / "paths/two/"};
  const auto find = [&](const std::string& file) {
    TFileError record(file, 1, false);
    record.StartDir = dir / "start/";
    OutputLog log;
    return FindErrorFile(paths, record, log);
  };
  EXPECT_TRUE(IsFile(find("sub/a.c"), dir / "start/sub/a.c"));  // the start directory first
  EXPECT_TRUE(IsFile(find("b.c"), dir / "paths/one/b.c"));      // then the source paths
  if (!platform::kWindowsPaths) {  // Windows finds start/Upper.C by the name asked
    EXPECT_TRUE(IsFile(find("upper.c"), dir / "paths/two/upper.c"));  // an exact name first
  }                                                                 // an exact name anywhere first
  EXPECT_TRUE(IsFile(find("MIXED.H"), dir / "paths/two/Mixed.h"));  // then without regard to case
  EXPECT_TRUE(IsFile(find(dir / "paths/two/B.C"), dir / "paths/two/B.C"));  // absolute: as it is
  EXPECT_TRUE(IsFile(find(dir / "PATHS/TWO/b.c"), dir / "paths/two/B.C"));
  EXPECT_FALSE(find("none.c"));
  EXPECT_FALSE(find("sub"));  // a folder is no file
  EXPECT_FALSE(find(""));

  // A Keil record (no start directory) is looked for under the source paths only.
  TFileError keil("b.c", 1, false);
  OutputLog log;
  EXPECT_TRUE(IsFile(FindErrorFile({dir / "paths/two"}, keil, log), dir / "paths/two/B.C"));
  keil.SourceFile = dir / "paths/one/b.c";
  EXPECT_FALSE(FindErrorFile(paths, keil, log));
}

}  // namespace
}  // namespace vantrel
