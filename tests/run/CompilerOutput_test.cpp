// The installed g++ as a real component: its diagnostics and the linker's, run as a command,
// arrive in the log located with columns and severities, and each file is found from the
// command's start directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorCommand.h"
#include "run/CommandRunnerFixture.h"

namespace vantrel {
namespace {

using testing::CommandRunnerTest;
using testing::WriteFile;

struct Place {
  std::string file;
  std::int32_t line;
  std::int32_t column;
  ErrorSeverity severity;
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.file << ":" << place.line << ":" << place.column << " "
       << SeverityName(place.severity);
}

class CompilerOutputTest : public CommandRunnerTest {
 protected:
  void SetUp() override {
    src_ = dir_ / "src/";
    std::filesystem::create_directories(src_);
    WriteFile(src_ + "main.cpp",
              "#include \"util.h\"\nint f(int a) {\n  int unused;\n  return a + y;\n}\n");
    WriteFile(src_ + "util.h", "#pragma once\n#include \"deep.h\"\n");
    WriteFile(src_ + "deep.h", "#pragma once\nstatic int g() { return \"x\"; }\n");
    WriteFile(src_ + "link.cpp", "void foo();\nint main() { foo(); }\n");
  }

  // Runs `command` in the source folder and gives the places of the log lines that name one.
  std::vector<Place> Run(const std::string& command) {
    log_.Clear();
    runner_.RunCommand(Add(command, "LC_ALL=C " + command, src_), {});
    std::vector<Place> places;
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (!log_[i].error || !log_[i].error->Located()) continue;
      // A copy: the search may add lines to the log.
      const TFileError copy = log_[i].error->Copy();
      const TFileError* record = &copy;
      places.push_back(
          {record->SourceFile, record->SourceLine, record->SourceColumn, record->Severity});
      // Every file is found again from the start directory, without any source path.
      const std::optional<std::string> found = FindErrorFile({}, *record, log_);
      const std::string expected =
          record->SourceFile.starts_with('/') ? record->SourceFile : src_ + record->SourceFile;
      EXPECT_EQ(found, expected) << log_[i].text;
    }
    return places;
  }

  std::string src_;
};

TEST_F(CompilerOutputTest, GccDiagnosticsAreLocatedWithColumns) {
  const std::vector<Place> expected = {
      {"util.h", 2, 0, ErrorSeverity::kNote},       // In file included from util.h:2,
      {"main.cpp", 1, 0, ErrorSeverity::kNote},     //                  from main.cpp:1:
      {"deep.h", 2, 25, ErrorSeverity::kError},     // invalid conversion
      {"main.cpp", 4, 14, ErrorSeverity::kError},   // 'y' was not declared
      {"main.cpp", 3, 7, ErrorSeverity::kWarning},  // unused variable
      {"deep.h", 2, 12, ErrorSeverity::kWarning},   // defined but not used
  };
  EXPECT_EQ(Run("g++ -Wall -c main.cpp -fdiagnostics-color=never"), expected);
  EXPECT_EQ(Run("g++ -Wall -c main.cpp -fdiagnostics-format=text -fno-diagnostics-color"),
            expected);
  // The record's message is what follows the severity word.
  bool message_seen = false;
  for (std::size_t i = 0; i < log_.size(); ++i) {
    const std::optional<TFileErrorView> record = log_[i].error;
    if (record && record->SourceLine == 4) {
      EXPECT_EQ(log_[i].text.substr(record->MessageStart), "'y' was not declared in this scope");
      message_seen = true;
    }
  }
  EXPECT_TRUE(message_seen);
}

TEST_F(CompilerOutputTest, LinkerErrorWithDebugInfoIsLocated) {
  const std::vector<Place> places = Run("g++ -g link.cpp -o link");
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].line, 2);
  EXPECT_EQ(places[0].column, 0);
  EXPECT_EQ(places[0].severity, ErrorSeverity::kError);
  EXPECT_TRUE(places[0].file.ends_with("link.cpp")) << places[0].file;
}

}  // namespace
}  // namespace vantrel
