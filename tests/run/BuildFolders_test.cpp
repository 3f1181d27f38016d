// Real builds in real folder trees: every place their tools name relatively is found again in
// the folder it means, from the folders make and ninja say they entered, the folders above the
// start folder and those below it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/ErrorFileSearch.h"
#include "run/CommandRunnerFixture.h"

namespace vantrel {
namespace {

using testing::CommandRunnerTest;
using testing::WriteFile;

struct Found {
  std::string named;  // the file as the tool named it
  std::int32_t line;
  std::string path;  // where the search found it; empty when it found nothing
  std::string note;
  bool operator<(const Found& other) const {
    return std::tie(named, line, path) < std::tie(other.named, other.line, other.path);
  }
  bool operator==(const Found& other) const {
    return named == other.named && line == other.line && path == other.path;
  }
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << found.named << ":" << found.line << " -> " << found.path;
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

class BuildFoldersTest : public CommandRunnerTest {
 protected:
  // The test's folder, ending with "/".
  std::string Root() const {
    std::string root = std::filesystem::path(dir_.path()).lexically_normal().string();
    if (!root.ends_with('/')) root += '/';
    return root;
  }

  // Runs `command` in `start` and gives each located line's file as found by the search, in no
  // particular order (make -j mixes its lines).
  std::set<Found> Run(const std::string& command, const std::string& start) {
    log_.Clear();
    runner_.RunCommand(Add(command, "LC_ALL=C " + command, start), {});
    std::set<Found> found;
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (!log_[i].error || !log_[i].error->Located()) continue;
      const TFileError record = log_[i].error->Copy();
      const ErrorFileSearch search = LookForErrorFile({}, record, log_);
      found.insert({record.SourceFile, record.SourceLine, search.file.value_or(""), search.note});
    }
    return found;
  }
};

// Two sub-makes run at once under make -j, each in its folder; one name is in both folders. Each
// sub-make waits for the other to have entered before it compiles, and to have compiled before it
// leaves (bounded), so that every message comes while both folders are entered.
TEST_F(BuildFoldersTest, MakeJobsInFoldersOfTheirOwn) {
  const std::string root = Root();
  WriteFile(root + "Makefile",
            "all: a b\n.PHONY: all a b\na:\n\t$(MAKE) -C a\nb:\n\t$(MAKE) -C b\n");
  const auto await = [](const std::string& marker) {
    return "\ti=0; while [ ! -f " + marker +
           " ] && [ $$i -lt 1000 ]; do sleep 0.01; i=$$((i+1)); done\n";
  };
  for (const std::string sub : {"a", "b"}) {
    const std::string other = sub == "a" ? "b" : "a";
    std::filesystem::create_directories(root + sub);
    WriteFile(root + sub + "/Makefile", "all:\n\ttouch ../" + sub + ".in\n" +
                                            await("../" + other + ".in") + "\t-gcc -c " + sub +
                                            ".c shared.c\n\ttouch ../" + sub + ".done\n" +
                                            await("../" + other + ".done"));
  }
  WriteFile(root + "a/a.c", "int f(void) {\n  return y;\n}\n");
  WriteFile(root + "b/b.c", "\n\nint g(void) { return z; }\n");
  WriteFile(root + "a/shared.c", "int s = q;\n");
  WriteFile(root + "b/shared.c", "int s = q;\n");
  const std::set<Found> found = Run("make -k -j2", root);
  EXPECT_TRUE(found.contains({"a.c", 2, root + "a/a.c", ""})) << ::testing::PrintToString(found);
  EXPECT_TRUE(found.contains({"b.c", 3, root + "b/b.c", ""})) << ::testing::PrintToString(found);
  // shared.c is in both folders: the one entered last is taken, and the note says so.
  bool shared_seen = false;
  for (const Found& one : found) {
    if (one.named != "shared.c") continue;
    shared_seen = true;
    EXPECT_TRUE(one.path == root + "a/shared.c" || one.path == root + "b/shared.c") << one.path;
    EXPECT_NE(one.note.find("shared.c is in 2 of the folders"), std::string::npos) << one.note;
  }
  EXPECT_TRUE(shared_seen);
}

// ninja -C build: the compiler's names are relative to the build folder, which ninja names.
TEST_F(BuildFoldersTest, NinjaInItsBuildFolder) {
  if (!Installed("ninja")) GTEST_SKIP() << "ninja is not installed";
  const std::string root = Root();
  std::filesystem::create_directories(root + "build");
  std::filesystem::create_directories(root + "src");
  WriteFile(root + "src/bad.c", "int x = y;\n");
  WriteFile(root + "build/build.ninja",
            "rule cc\n  command = gcc -c $in -o $out\nbuild bad.o: cc ../src/bad.c\n");
  EXPECT_EQ(Run("ninja -C build", root),
            (std::set<Found>{{"../src/bad.c", 1, root + "src/bad.c", ""}}));
}

// `cd build && cmake ..`: CMake names its files relative to the source folder, the start
// folder's parent; a file that no folder holds is said with every path tried.
TEST_F(BuildFoldersTest, CMakeFromItsBuildFolder) {
  const std::string root = Root();
  std::filesystem::create_directories(root + "build");
  WriteFile(root + "CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.20)\nproject(p NONE)\nmessage(SEND_ERROR \"no\")\n");
  EXPECT_EQ(Run("cmake ..", root + "build"),
            (std::set<Found>{{"CMakeLists.txt", 3, root + "CMakeLists.txt", ""}}));

  TFileError missing("gone.c", 1, false);
  missing.StartDir = root + "build/";
  const ErrorFileSearch search = LookForErrorFile({}, missing, log_);
  EXPECT_FALSE(search.file);
  ASSERT_GE(search.tried.size(), 2u);
  EXPECT_EQ(search.tried[0], root + "build/gone.c");
  EXPECT_EQ(search.tried[1], root + "gone.c");
  EXPECT_EQ(search.tried.back(), "/gone.c");
}

// go test names a failing test's file relative to its package's folder, below the start folder
// (the output is go's own, printed here: go is not installed everywhere).
TEST_F(BuildFoldersTest, GoTestPackageBelowTheStartFolder) {
  const std::string root = Root();
  std::filesystem::create_directories(root + "calc");
  WriteFile(root + "go.mod", "module example.com/m\n");
  WriteFile(root + "calc/calc_test.go", "package calc\n");
  WriteFile(root + "go-test.txt",
            "--- FAIL: TestAdd (0.00s)\n    calc_test.go:7: got 3, want 4\nFAIL\n"
            "FAIL\texample.com/m/calc\t0.002s\n");
  EXPECT_EQ(Run("cat go-test.txt", root),
            (std::set<Found>{{"calc_test.go", 7, root + "calc/calc_test.go", ""}}));
}

// cargo in a workspace names files relative to the workspace root, also when run in a member.
TEST_F(BuildFoldersTest, CargoWorkspaceMember) {
  if (!Installed("cargo")) GTEST_SKIP() << "cargo is not installed";
  const std::string root = Root();
  std::filesystem::create_directories(root + "member/src");
  WriteFile(root + "Cargo.toml", "[workspace]\nmembers = [\"member\"]\nresolver = \"2\"\n");
  WriteFile(root + "member/Cargo.toml",
            "[package]\nname = \"member\"\nversion = \"0.1.0\"\nedition = \"2021\"\n");
  WriteFile(root + "member/src/lib.rs", "pub fn f() -> i32 {\n    missing\n}\n");
  const std::set<Found> found = Run(
      "CARGO_TARGET_DIR=" + root + "target cargo build --offline --color never", root + "member");
  EXPECT_TRUE(found.contains({"member/src/lib.rs", 2, root + "member/src/lib.rs", ""}))
      << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace vantrel
