#include "locate/LocationParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "locate/ErrorLocation.h"
#include "output/OutputDelivery.h"

// Counts the allocations of each thread of this test program, so that a test can show that a
// step allocates nothing. A sanitizer build keeps its own allocator, and counts nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_COUNTS_ALLOCATIONS 0
#else
#define VANTREL_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local std::size_t g_allocations = 0;
}  // namespace

#if VANTREL_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace vantrel {
namespace {

// Claims the lines that contain `token`, naming `file` and line 1 and, when `rewrite` is set,
// showing that text instead. Every line it is offered goes to `seen`.
class TokenParser : public LocationParser {
 public:
  TokenParser(std::string token, std::string file, std::optional<std::string> rewrite,
              std::vector<std::string>& seen, LineRequirement required = {})
      : token_(std::move(token)),
        file_(std::move(file)),
        rewrite_(std::move(rewrite)),
        seen_(seen),
        required_(required) {}

  LineRequirement Requires() const override { return required_; }

  std::optional<LineLocation> Parse(std::string_view line) override {
    seen_.emplace_back(line);
    if (line.find(token_) == std::string_view::npos) return std::nullopt;
    LineLocation found;
    found.source_file = file_;
    found.source_line = 1;
    found.shown_text = rewrite_;
    return found;
  }

 private:
  std::string token_;
  std::string file_;
  std::optional<std::string> rewrite_;
  std::vector<std::string>& seen_;
  LineRequirement required_;
};

// The first parser that claims a line gives its location; the parsers after it do not see it.
TEST(LocationChainTest, FirstMatchWinsAndLaterParsersDoNotSeeTheLine) {
  std::vector<std::string> seen_first, seen_second;
  LocationChain chain;
  chain.Add(std::make_unique<TokenParser>("x", "first.c", std::nullopt, seen_first));
  chain.Add(std::make_unique<TokenParser>("y", "second.c", std::nullopt, seen_second));

  EXPECT_EQ(chain.Parse("x and y")->source_file, "first.c");
  EXPECT_EQ(chain.Parse("only y")->source_file, "second.c");
  EXPECT_EQ(chain.Parse("neither"), std::nullopt);
  EXPECT_EQ(seen_first, (std::vector<std::string>{"x and y", "only y", "neither"}));
  EXPECT_EQ(seen_second, (std::vector<std::string>{"only y", "neither"}));

  EXPECT_EQ(LocationChain().Parse("x"), std::nullopt);
}

// A parser with a requirement is asked only about lines that meet it; the others see every line
// that no parser before them claimed.
TEST(LocationChainTest, ParsersSeeOnlyLinesThatMeetTheirRequirement) {
  std::vector<std::string> seen_colon, seen_colon_digit, seen_paren, seen_all;
  LocationChain chain;
  chain.Add(std::make_unique<TokenParser>("x", "colon.c", std::nullopt, seen_colon,
                                          LineRequirement{':', false}));
  chain.Add(std::make_unique<TokenParser>("v", "digit.c", std::nullopt, seen_colon_digit,
                                          LineRequirement{':', true}));
  chain.Add(std::make_unique<TokenParser>("y", "paren.c", std::nullopt, seen_paren,
                                          LineRequirement{'(', false}));
  chain.Add(std::make_unique<TokenParser>("z", "any.c", std::nullopt, seen_all));
  EXPECT_EQ(chain.Parse("x: y ( z")->source_file, "colon.c");
  EXPECT_EQ(chain.Parse("x y ( z")->source_file, "paren.c");
  EXPECT_EQ(chain.Parse("x y z")->source_file, "any.c");
  EXPECT_EQ(chain.Parse("w: y z")->source_file, "any.c");
  EXPECT_EQ(chain.Parse("w: v:1 z")->source_file, "digit.c");
  EXPECT_EQ(seen_colon, (std::vector<std::string>{"x: y ( z", "w: y z", "w: v:1 z"}));
  EXPECT_EQ(seen_colon_digit, (std::vector<std::string>{"w: v:1 z"}));
  EXPECT_EQ(seen_paren, (std::vector<std::string>{"x y ( z"}));
  EXPECT_EQ(seen_all, (std::vector<std::string>{"x y z", "w: y z"}));
}

// The Keil format comes first in the default chain: it claims marker lines exactly as
// LocateError takes them apart, as errors or warnings looked for under the source paths only.
TEST(LocationChainTest, DefaultChainTakesKeilLinesFirst) {
  LocationChain chain = DefaultLocationChain();
  const char* const marker_lines[] = {"ERROR C202 IN LINE 12 OF MAIN.SRC: 'x': undefined",
                                      "X IN LINE 42", " IN LINE 3 OF A.C:"};
  for (const char* line : marker_lines) {
    SCOPED_TRACE(line);
    LocatedLine expected = LocateError(line);
    std::optional<LineLocation> found = chain.Parse(line);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shown_text, expected.text);
    EXPECT_EQ(found->source_file, expected.source_file);
    EXPECT_EQ(found->source_line, expected.source_line);
    EXPECT_EQ(found->source_column, 0);
    EXPECT_TRUE(found->source_paths_only);
    EXPECT_EQ(found->severity, ErrorSeverity::kError);
  }
  // A marker line that also has the GNU shape is still the Keil format's.
  const char* both = "a.c:3:4: error IN LINE 7 OF B.C: x";
  EXPECT_EQ(chain.Parse(both)->shown_text, LocateError(both).text);
  EXPECT_EQ(chain.Parse("*** WARNING C280 IN LINE 3 OF U.SRC: i")->severity,
            ErrorSeverity::kWarning);
  EXPECT_EQ(chain.Parse("warning c1 IN LINE 3 OF U.SRC: i")->severity, ErrorSeverity::kWarning);
  for (const char* line :
       {"compiling MAIN.SRC...", "IN LINE 3 OF A.C:", " in line 3 OF A.C:", "LLLL INLINE L", "L"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(chain.Parse(line), std::nullopt);
  }
}

// Every line of output goes through the chain, so a line it does not claim costs no allocation,
// also when it comes close to a format.
TEST(LocationChainTest, UnclaimedLineAllocatesNothing) {
  if (!VANTREL_COUNTS_ALLOCATIONS) GTEST_SKIP() << "a sanitizer build counts no allocations";
  LocationChain chain = DefaultLocationChain();
  const std::string lines[] = {
      "LINK L51 LIBRARY LOCATE LIST LARGE IN LINEAR ORDER OF L: Lines, L IN LINEX ... L",
      "Listening on 127.0.0.1:8080: ok",
      "at 10:30: done, x(1): done",
      "make: *** [all] Error 1",
      "CMake Error: no place",
      "  File \"x.py\" without a line",
      " --> nowhere",
      "error[E0425]: a rustc header"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::size_t before = g_allocations;
    std::optional<LineLocation> found = chain.Parse(line);
    const std::size_t after = g_allocations;
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(after, before);
  }
}

// Delivery shows a line no parser claims unchanged and without a place, a claimed line with the
// parser's place, and the parser's text only when it rewrites the line.
TEST(LocationChainTest, DeliveryUsesTheChainItIsGiven) {
  std::vector<std::string> seen_rewriting, seen_plain;
  LocationChain chain;
  chain.Add(std::make_unique<TokenParser>("error", "a.c", "rewritten", seen_rewriting));
  chain.Add(std::make_unique<TokenParser>("note", "b.c", std::nullopt, seen_plain));
  const FilterRules no_rules;
  OutputDelivery delivery(no_rules, OutputDelivery::HeldLine::kHoldBack, std::move(chain));
  delivery.Feed("plain IN LINE 3 OF X.C: not Keil here\nan error\r\n\nnote this\n");
  delivery.Finish();

  LineBatch lines = delivery.TakeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "plain IN LINE 3 OF X.C: not Keil here");
  EXPECT_EQ(lines[0].Error(), TFileError("", 0, false));
  EXPECT_EQ(lines[1].text, "rewritten");
  EXPECT_EQ(lines[1].Error(), TFileError("a.c", 1, false));
  EXPECT_EQ(lines[2].text, "note this");
  EXPECT_EQ(lines[2].Error(), TFileError("b.c", 1, false));
  // The blank line was dropped before the chain: no parser saw it.
  EXPECT_EQ(seen_rewriting, (std::vector<std::string>{"plain IN LINE 3 OF X.C: not Keil here",
                                                      "an error", "note this"}));
}

}  // namespace
}  // namespace vantrel
