#include "runner/RunnerOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "output/LineBatch.h"
#include "output/OutputLog.h"
#include "platform/FileSystem.h"
#include "runner/ConsoleHost.h"

namespace vantrel {
namespace {

// What a printer wrote to `out` (a temporary file, at most 4 KiB); closes it.
std::string ReadAndClose(std::FILE* out) {
  std::string text(4096, '\0');
  std::rewind(out);
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  return text;
}

TEST(RunnerOptionsTest, ParsesOptionsProjectAndTitles) {
  auto parsed = ParseRunnerOptions(
      {"--dir", "p", "--all", "--json", "--unfiltered", "--show-cmdline", "--dont-run", "Build"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
  const RunnerOptions& o = std::get<RunnerOptions>(parsed);
  EXPECT_EQ(o.dir, "p");
  EXPECT_TRUE(o.all && o.json && o.unfiltered && o.show_cmdline && o.dont_run);
  EXPECT_FALSE(o.list);
  EXPECT_EQ(o.project, "Build");

  auto titled = ParseRunnerOptions({"Build", "Clean", "--", "-odd title"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(titled));
  EXPECT_EQ(std::get<RunnerOptions>(titled).titles,
            (std::vector<std::string>{"Clean", "-odd title"}));
}

// --help wins over everything else on the line, even arguments that would be refused.
TEST(RunnerOptionsTest, HelpNeedsNothingElse) {
  const std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"--bogus", "--help"}};
  for (const auto& args : asks) {
    SCOPED_TRACE(testing::PrintToString(args));
    auto parsed = ParseRunnerOptions(args);
    ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
    EXPECT_TRUE(std::get<RunnerOptions>(parsed).help);
  }
  auto after_end = ParseRunnerOptions({"P", "--", "--help"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(after_end));
  EXPECT_FALSE(std::get<RunnerOptions>(after_end).help);
}

TEST(RunnerOptionsTest, RefusesBadUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--dir"},
      {"--bogus", "P"},
      {"--list", "P", "T"},
      {"--list", "--all", "P"},
      {"--all", "P", "T"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseRunnerOptions(args)));
  }
}

TEST(RunnerOptionsTest, LocatesProjectsByNameOrPath) {
  struct Case {
    const char* project;
    const char* dir;
    std::string folder;
    const char* name;
  };
  const std::string p_folder = std::string("/p") + platform::kPathDelimiter;  // delimiter added
  const Case cases[] = {
      {"Build", "/p", p_folder, "Build"},
      {"Build", "/p/", "/p/", "Build"},
      {"/x/y/Build.ini", "/p", "/x/y/", "Build"},
      {"Build.INI", "/p", p_folder, "Build"},  // a file name without a folder is in DIR
      {"sub/My Project", "/p", "sub/", "My Project"},
      {"D/", "/p", "D/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    ProjectLocation location = LocateProject(c.project, c.dir);
    EXPECT_EQ(location.project_dir, c.folder);
    EXPECT_EQ(location.name, c.name);
  }
}

// --errors prints only the lines that name a file, in the GNU format: a relative name from the
// command's start directory, a Keil name as it is, ":col" only when known, and the message
// after the tool's own place and severity word. With --json, the objects of those lines.
TEST(RunnerOptionsTest, ErrorsPrintsLocatedLinesInTheGnuFormat) {
  auto parsed = ParseRunnerOptions({"--errors", "P"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
  EXPECT_TRUE(std::get<RunnerOptions>(parsed).errors);

  const auto place = [](const char* file, std::int32_t line, std::int32_t column,
                        ErrorSeverity severity, std::uint32_t message_start, const char* dir,
                        bool hidden = false) {
    TFileError error(file, line, hidden);
    error.SourceColumn = column;
    error.Severity = severity;
    error.MessageStart = message_start;
    error.StartDir = dir;
    return error;
  };
  // A name that begins with the delimiter of this system is taken as it is.
  const std::string absolute = platform::kWindowsPaths ? "\\abs\\x.h" : "/abs/x.h";
  const auto print = [&](bool json, bool unfiltered) {
    OutputLog log;
    std::FILE* out = std::tmpfile();
    LogPrinter printer(log, out, unfiltered, json, true);
    log.SetListener(&printer);
    log.Add("Running Command: Build");
    log.Add("plain output", TFileError("", 0, false));
    log.Add("main.cpp:4:14: error: 'y' was not declared",
            place("main.cpp", 4, 14, ErrorSeverity::kError, 22, "/w/"));
    log.Add(absolute + ":2: warning: w",
            place(absolute.c_str(), 2, 0, ErrorSeverity::kWarning, 21, "/w"));
    log.Add("ERROR C202  'x': undefined @ Line12",
            place("main.src", 12, 0, ErrorSeverity::kError, 0, ""));
    log.Add(" --> src/m.rs:3:20", place("src/m.rs", 3, 20, ErrorSeverity::kWarning, 0, "/w/"));
    log.Add("hidden.c:1:1: note: n",
            place("hidden.c", 1, 1, ErrorSeverity::kNote, 20, "/w/", true));
    log.Add("...Finished");
    return ReadAndClose(out);
  };
  EXPECT_EQ(print(false, false), "/w/main.cpp:4:14: error: 'y' was not declared\n" + absolute +
                                     ":2: warning: w\n"
                                     "main.src:12: error: ERROR C202  'x': undefined @ Line12\n"
                                     "/w/src/m.rs:3:20: warning: --> src/m.rs:3:20\n");
  EXPECT_EQ(print(false, true).substr(print(false, false).size()), "/w/hidden.c:1:1: note: n\n");

  const std::string json = print(true, false);
  const std::string first = json.substr(0, json.find('\n'));
  EXPECT_EQ(nlohmann::json::parse(first),
            nlohmann::json({{"text", "main.cpp:4:14: error: 'y' was not declared"},
                            {"file", "main.cpp"},
                            {"line", 4},
                            {"column", 14},
                            {"severity", "error"},
                            {"hidden", false},
                            {"new", false}}));
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 4);
}

// The plain listing prints the log's own lines, and the lines of a batch passed through a log that
// keeps none, in order; a line a filter hid only with --unfiltered.
TEST(RunnerOptionsTest, PlainListingPrintsEveryLineButTheHiddenOnes) {
  const auto print = [](bool unfiltered) {
    OutputLog log;
    log.SetRetainLines(false);
    std::FILE* out = std::tmpfile();
    LogPrinter printer(log, out, unfiltered, false);
    log.SetListener(&printer);
    log.Add("Running Command: Build");
    log.Add("stored and hidden", TFileError("", 0, true));
    LineBatch batch;
    batch.AddFinalUnlocated("passing", false);
    batch.AddFinalUnlocated("passing and hidden", true);
    batch.Add("a.c:1:2: error: x", false);
    log.Append(batch);
    log.Add("...Finished");
    return ReadAndClose(out);
  };
  EXPECT_EQ(print(false), "Running Command: Build\npassing\na.c:1:2: error: x\n...Finished\n");
  EXPECT_EQ(print(true),
            "Running Command: Build\nstored and hidden\npassing\npassing and hidden\n"
            "a.c:1:2: error: x\n...Finished\n");
}

}  // namespace
}  // namespace vantrel
