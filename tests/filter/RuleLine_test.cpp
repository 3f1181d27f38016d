#include "filter/RuleLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using enum FilterAction;

// A rule's parts written as a line read back as the same rule; only "append" writes its numbers,
// since no other action reads them.
TEST(ComposeRuleLineTest, WritesLinesThatReadBackAsTheRule) {
  struct Case {
    const char* name;
    FilterRule rule;
    const char* line;
  };
  const Case cases[] = {
      {"new rule", {"", FilterRule::MakeWord(0, kKeepLine, 0, 0)}, R"("",0,keepline)"},
      {"append with its numbers",
       {"*** ", FilterRule::MakeWord(1, kAppend, 5, 200)},
       R"("*** ",1,append,5,200)"},
      {"numbers of another action are not written",
       {"x", FilterRule::MakeWord(3, kKeep, 5, 9)},
       R"("x",3,keep)"},
      {"position 255", {"ok", FilterRule::MakeWord(255, kDelete, 0, 0)}, R"("ok",255,delete)"},
      {"no action: no action word",
       {"a b,c", FilterRule::MakeWord(0, kNone, 0, 0)},
       R"("a b,c",0)"},
      {"8-bit bytes kept",
       {"\xC4rger", FilterRule::MakeWord(0, kKeepAfter, 0, 0)},
       "\"\xC4rger\",0,keepafter"},
      {"keepbefore", {"at", FilterRule::MakeWord(12, kKeepBefore, 0, 0)}, R"("at",12,keepbefore)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposeRuleLine(c.rule), c.line);
    FilterRule back = ParseRuleLine(c.line);
    FilterRule expected = c.rule;
    if (expected.Action() != kAppend) {
      expected.word = FilterRule::MakeWord(expected.Position(), expected.Action(), 0, 0);
    }
    EXPECT_EQ(back, expected);
  }
}

// Every action word maps to its action and back, in any letter case; other words map to none.
TEST(ActionWordTest, WordsAndActionsMatch) {
  for (FilterAction action : {kKeepLine, kAppend, kDelete, kKeepAfter, kKeepBefore, kKeep}) {
    const std::string word(ActionWord(action));
    SCOPED_TRACE(word);
    EXPECT_FALSE(word.empty());
    EXPECT_EQ(ActionFromWord(word), action);
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(ActionFromWord(upper), action);
  }
  EXPECT_EQ(ActionWord(kNone), "");
  EXPECT_EQ(ActionFromWord(" keep"), kNone);
  EXPECT_EQ(ActionFromWord(""), kNone);
}

// The split that the engine reads: which fields a line has, and the number that is ignored.
TEST(SplitRuleLineTest, GivesTheFieldsAsWritten) {
  RuleFields all = SplitRuleLine(R"("a,b", 1 ,append,5,20,30)");
  EXPECT_EQ(all.search, "a,b");
  EXPECT_TRUE(all.closed);
  EXPECT_EQ(all.position, " 1 ");
  EXPECT_EQ(all.action, "append");
  EXPECT_EQ(all.start_column, "5");
  EXPECT_EQ(all.length, "20,30");
  EXPECT_EQ(all.ignored, std::nullopt);

  RuleFields lone = SplitRuleLine(R"("a",0,append,5)");
  EXPECT_EQ(lone.start_column, std::nullopt);
  EXPECT_EQ(lone.ignored, "5");

  RuleFields open = SplitRuleLine(R"("abc,0,keep)");
  EXPECT_FALSE(open.closed);
  EXPECT_EQ(open.search, "abc,0,keep");
  EXPECT_EQ(open.position, std::nullopt);

  RuleFields bare = SplitRuleLine(R"("abc")");
  EXPECT_EQ(bare.position, "");
  EXPECT_EQ(bare.action, std::nullopt);
}

// What the user is told about a line: a line that is no rule, and rules that do not do what they
// seem to say. A sound rule gets no note.
TEST(CheckRuleLineTest, SaysWhatIsWrong) {
  struct Case {
    const char* name;
    const char* line;
    bool is_rule;
    std::vector<std::string> notes;  // a piece of each note, in order
  };
  const Case cases[] = {
      {"sound rule", R"("ERROR ",1,keepline)", true, {}},
      {"sound append", R"("*** ",1,append,5,200)", true, {}},
      {"hexadecimal and -1 read as written", R"("a",$10,append,0x1,255)", true, {}},
      {"blank first", R"( "ERROR",0,keep)", false, {"Not a rule"}},
      {"no quote at all", "ERROR,0,keep", false, {"Not a rule"}},
      {"empty line", "", false, {"Not a rule"}},
      {"no closing quote", R"("abc,0,keep)", true, {"No closing double quote"}},
      {"empty search never matches", R"("",0,keepline)", true, {"never matches"}},
      {"empty search under 255 matches everything",
       R"("",255,delete)",
       true,
       {"matches every line"}},
      {"no action word", R"("abc",7)", true, {"No action"}},
      {"only the search text", R"("abc")", true, {"No action"}},
      {"unknown word, quoted with its blank",
       R"("abc",0, keep)",
       true,
       {"Unknown action \" keep\""}},
      {"position not a number", R"("abc",7 ,keep)", true, {"Position \"7 \" is not a number"}},
      {"position out of range", R"("abc",300,keep)", true, {"Position 300 counts as 44"}},
      {"numbers of append",
       R"("abc",0,append,x,-2)",
       true,
       {"Start column \"x\" is not a number", "Length -2 counts as 254"}},
      {"a lone number after append", R"("abc",0,append,5)", true, {"single number"}},
      {"several notes at once", R"("",0,keeep)", true, {"never matches", "Unknown action"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RuleLineCheck check = CheckRuleLine(c.line);
    EXPECT_EQ(check.is_rule, c.is_rule);
    ASSERT_EQ(check.notes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_NE(check.notes[i].find(c.notes[i]), std::string::npos) << check.notes[i];
    }
  }
}

}  // namespace
}  // namespace vantrel
