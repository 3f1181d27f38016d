// The pieces of a stored command line: cut at the ";" between commands only.
#include "run/CommandPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

// Quotes, backslashes, substitutions, parentheses, braces and compound commands hold a semicolon.
// One that cuts is dropped, but the blanks beside it stay, so a later piece may start with a
// blank. Empty pieces are left out: "; a ;" gives only " a ".
TEST(CommandPiecesTest, CutsOnlyBetweenCommands) {
  using Pieces = std::vector<std::string>;
  // Words such as done and fi close something only where a command may start, so "echo done; echo
  // fi" is two pieces. In a case, neither ";;" nor the ")" after a pattern ends the group before
  // esac.
  const std::pair<const char*, Pieces> cases[] = {
      {"make -k", {"make -k"}},
      {"make clean;make all; make install", {"make clean", "make all", " make install"}},
      {"echo \"a;b\"", {"echo \"a;b\""}},
      {"echo 'a;b'; echo c", {"echo 'a;b'", " echo c"}},
      {"echo a\\;b", {"echo a\\;b"}},
      {"for i in 1 2 3; do echo $i; done", {"for i in 1 2 3; do echo $i; done"}},
      {"for i in 1 2; do echo $i; done; echo end", {"for i in 1 2; do echo $i; done", " echo end"}},
      {"while false; do :; done; until true; do :; done",
       {"while false; do :; done", " until true; do :; done"}},
      {"if true; then echo a; else echo b; fi; echo c",
       {"if true; then echo a; else echo b; fi", " echo c"}},
      {"case $x in a) echo a; echo b;; *) echo c;; esac; echo d",
       {"case $x in a) echo a; echo b;; *) echo c;; esac", " echo d"}},
      {"{ echo a; echo b; }; echo c", {"{ echo a; echo b; }", " echo c"}},
      {"(cd sub; make); make", {"(cd sub; make)", " make"}},
      {"echo $(date; date); echo `a; b`", {"echo $(date; date)", " echo `a; b`"}},
      {"echo done; echo fi", {"echo done", " echo fi"}},
      {"echo \"quote \\\" ; inside\"; x", {"echo \"quote \\\" ; inside\"", " x"}},
      {"; a ;", {" a "}},
      {"a;", {"a"}},
      {"", {}},
  };
  for (const auto& [line, pieces] : cases) {
    // The line itself tells which case failed, as this table has no names.
    SCOPED_TRACE(line);
    EXPECT_EQ(SplitCommandPieces(line, Shell::kPosix), pieces);
  }
}

// cmd.exe: a backslash is a folder separator and a single quote a letter; double quotes and
// parentheses still hold a ";".
TEST(CommandPiecesTest, WindowsCommandLines) {
  using Pieces = std::vector<std::string>;
  // The apostrophe in "it's" opens no quote here, so the semicolon after it cuts; under the POSIX
  // rules it would be inside an open quote.
  const std::pair<const char*, Pieces> cases[] = {
      {"C:\\tools\\make.exe -k;\"C:\\my dir\\x.exe\" \"a;b\"",
       {"C:\\tools\\make.exe -k", "\"C:\\my dir\\x.exe\" \"a;b\""}},
      {"echo it's;echo done", {"echo it's", "echo done"}},
      {"(echo a;echo b);echo c", {"(echo a;echo b)", "echo c"}},
  };
  for (const auto& [line, pieces] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(SplitCommandPieces(line, Shell::kWindows), pieces);
  }
}

}  // namespace
}  // namespace vantrel
