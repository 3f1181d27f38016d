/*
 * Checks how %NAME% references in a command are replaced, and how a command becomes an argument
 * list, either split at blanks or handed whole to an interpreter. Variables come from a map behind
 * an EnvironmentLookup, so no result depends on the machine's own environment. Expansion messages
 * are read back from an OutputLog.
 */
#include "run/ExpandEnvVars.h"

#include <gtest/gtest.h>

#include <map>

#include "run/CommandLine.h"

namespace vantrel {
namespace {

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  // The lambda holds its own copy of the map, because the parameter is gone by the time the lookup
  // is called.
  return [variables](std::string_view name) -> std::optional<std::string> {
    auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

std::vector<std::string> Texts(const OutputLog& log) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < log.size(); ++i) texts.emplace_back(log[i].text);
  return texts;
}

TEST(ExpandEnvVarsTest, ReplacesReferencesAndReportsUnknownOnes) {
  const EnvironmentLookup env = FakeEnvironment(
      {{"SRC", "/src"}, {"EMPTY", ""}, {"PATHS", "a;b"}, {"OUTER", "<%SRC%>"}, {"P", "%"}});
  struct Case {
    const char* name;
    const char* text;
    const char* expanded;
    std::vector<std::string> messages;
  };
  // A value is put back into the text and scanned again. In the last case P turns "%P%X%SRC%" into
  // "%X%SRC%", X is unset and vanishes, and the percent left in "SRC%" is dropped.
  const Case cases[] = {
      {"no reference", "make all", "make all", {}},
      {"one reference", "cd %SRC%/x", "cd /src/x", {}},
      {"lone percent dropped", "50%", "50", {}},
      {"empty name", "%%", "", {"Couldn't find Environment Var: "}},
      {"unset", "a%NOPE%b", "ab", {"Couldn't find Environment Var: NOPE"}},
      {"empty value", "%EMPTY%", "", {"Couldn't find Environment Var: EMPTY"}},
      {"values are expanded in turn", "%OUTER%", "</src>", {}},
      {"a semicolon comes in with a value", "x %PATHS%", "x a;b", {}},
      {"a value's percent pairs with the next",
       "%P%X%SRC%",
       "SRC",
       {"Couldn't find Environment Var: X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputLog log;
    EXPECT_EQ(ExpandEnvVars(c.text, log, env), c.expanded);
    EXPECT_EQ(Texts(log), c.messages);
  }
}

// A value that refers back to itself would otherwise be expanded for ever.
TEST(ExpandEnvVarsTest, SelfReferenceStops) {
  OutputLog log;
  std::string expanded =
      ExpandEnvVars("go %A%", log, FakeEnvironment({{"A", "x%B%"}, {"B", "%A%"}}));
  // Each trip through A and B adds one x: "go x%B%", "go x%A%", "go xx%B%". The exact stopping
  // point is left open here.
  EXPECT_TRUE(expanded.starts_with("go xxx"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].text.starts_with("Environment Var expansion stopped: "));
}

// A long value that refers to itself stops at the size bound, long before the substitution
// bound would: the line never grows past 1 MiB.
TEST(ExpandEnvVarsTest, ExpansionStopsAtTheSizeBound) {
  OutputLog log;
  // Each substitution swaps the 3 bytes of %A% for 132,099. Seven of them fit in 1 MiB, an eighth
  // would not.
  const std::string value = std::string(129 * 1024, 'v') + "%A%";
  std::string expanded = ExpandEnvVars("go %A%", log, FakeEnvironment({{"A", value}}));
  EXPECT_LE(expanded.size(), kMaxExpandedSize);
  // The lower bound proves that expansion went on until one more value had no room.
  EXPECT_GT(expanded.size(), kMaxExpandedSize - value.size());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Environment Var expansion stopped: A");
}

TEST(CommandLineTest, SplitsAtBlanksOutsideQuotes) {
  EXPECT_EQ(SplitCommandLine("make  -C \"my dir\"\tall"),
            (std::vector<std::string>{"make", "-C", "my dir", "all"}));
  // Empty quotes still make an argument, and quotes inside a word join its parts.
  EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitCommandLine("x\"y z\"w"), (std::vector<std::string>{"xy zw"}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(CommandLineTest, InterpreterComesFromComspecOrIsTheShell) {
  // Without "comspec", the system's own interpreter.
  PreparedCommand shell = PrepareCommand("make all", true, FakeEnvironment({}));
#ifdef _WIN32
  EXPECT_EQ(shell.cmd_line, "cmd.exe /C make all");
  EXPECT_EQ(shell.argv, (std::vector<std::string>{"cmd.exe", "/C", "make all"}));
#else
  EXPECT_EQ(shell.cmd_line, "/bin/sh -c make all");
  // The command stays one argument, blanks included, because sh -c reads its script from a single
  // one.
  EXPECT_EQ(shell.argv, (std::vector<std::string>{"/bin/sh", "-c", "make all"}));
#endif

  // The switch follows the interpreter's name, not the system: bash gets -c and CMD.EXE gets /C
  // everywhere.
  PreparedCommand bash = PrepareCommand("", true, FakeEnvironment({{"comspec", "/bin/bash"}}));
  EXPECT_EQ(bash.cmd_line, "/bin/bash -c ");
  EXPECT_EQ(bash.argv, (std::vector<std::string>{"/bin/bash", "-c", ""}));

  PreparedCommand cmd =
      PrepareCommand("dir", true, FakeEnvironment({{"comspec", "C:\\WINDOWS\\CMD.EXE"}}));
  EXPECT_EQ(cmd.cmd_line, "C:\\WINDOWS\\CMD.EXE /C dir");

  // Without an interpreter cmd_line keeps the quotes, while argv loses them.
  PreparedCommand direct = PrepareCommand("printf \"%s\" x", false, FakeEnvironment({}));
  EXPECT_EQ(direct.cmd_line, "printf \"%s\" x");
  EXPECT_EQ(direct.argv, (std::vector<std::string>{"printf", "%s", "x"}));
  EXPECT_TRUE(PrepareCommand("", false, FakeEnvironment({})).argv.empty());
}

}  // namespace
}  // namespace vantrel
