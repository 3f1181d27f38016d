// What vantrel-run tells about itself: --version, and a man page that documents the options,
// exit codes and files --help names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>

#include "runner/RunnerOptions.h"
#include "support/TempDir.h"

namespace vantrel {
namespace {

// The long options ("--name") that `text` names; `dash` is how a hyphen is written there.
// A plain scan: std::regex makes GCC warn inside its own headers under the sanitizers.
std::set<std::string> LongOptions(const std::string& text, const std::string& dash) {
  const std::string start = dash + dash;
  const auto is_letter = [](char c) { return c >= 'a' && c <= 'z'; };
  std::set<std::string> found;
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
    std::size_t end = at + start.size();
    std::string name = "--";
    // Letters, and single dashes between letters.
    while (end < text.size() && is_letter(text[end])) {
      while (end < text.size() && is_letter(text[end])) name += text[end++];
      if (text.compare(end, dash.size(), dash) == 0 && end + dash.size() < text.size() &&
          is_letter(text[end + dash.size()])) {
        name += '-';
        end += dash.size();
      }
    }
    if (name.size() > 2) found.insert(name);
    at = end;
  }
  return found;
}

// --version wins over everything before "--", as --help does; after "--" it is a PROJECT.
TEST(RunnerInfoTest, VersionNeedsNothingElse) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                               {"--bogus", "--version", "P"},
                                               {"--all", "P", "T", "--version"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    auto parsed = ParseRunnerOptions(args);
    ASSERT_TRUE(std::holds_alternative<RunnerOptions>(parsed));
    EXPECT_TRUE(std::get<RunnerOptions>(parsed).version);
  }
  auto after_end = ParseRunnerOptions({"P", "--", "--version"});
  ASSERT_TRUE(std::holds_alternative<RunnerOptions>(after_end));
  EXPECT_FALSE(std::get<RunnerOptions>(after_end).version);

  // The real program prints its name and the project's version, and exits with 0.
  FILE* pipe = ::popen((std::string(VANTREL_BIN_DIR) + "/vantrel-run --version").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  const int status = ::pclose(pipe);
  EXPECT_EQ(out, std::string("vantrel-run ") + VANTREL_VERSION + "\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The man page and --help name the same options, and the man page tells the exit codes and the
// files that --help tells.
TEST(RunnerInfoTest, ManPageSaysWhatHelpSays) {
  const std::string help = std::string(kRunnerUsage) + "\n" + kRunnerHelp;
  const std::string man = testing::ReadFile(std::string(VANTREL_DATA_DIR) + "/vantrel-run.1");
  ASSERT_FALSE(man.empty());
  const std::set<std::string> help_options = LongOptions(help, "-");
  EXPECT_TRUE(help_options.contains("--version"));
  EXPECT_EQ(LongOptions(man, "\\-"), help_options);
  for (const char* text :
       {".SH EXIT STATUS", ".B 0\n", ".B 1\n", ".B 2\n", "130", "143", ".SH FILES", "__History",
        ".flt", ".SH ENVIRONMENT", "comspec", "PATH"}) {
    EXPECT_NE(man.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vantrel
