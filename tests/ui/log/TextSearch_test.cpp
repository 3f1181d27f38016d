#include "ui/log/TextSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantrel {
namespace {

TextSearch Make(SearchRequest request) {
  auto made = TextSearch::Make(request);
  if (auto* error = std::get_if<std::string>(&made)) ADD_FAILURE() << *error;
  return std::move(std::get<TextSearch>(made));
}

// Every match in `text`, as "start+length" pieces.
std::string AllMatches(const TextSearch& search, std::string_view text) {
  std::string out;
  for (auto match = search.Find(text); match;
       match = search.Find(text, match->start + match->length)) {
    if (!out.empty()) out += ' ';
    out += std::to_string(match->start) + '+' + std::to_string(match->length);
  }
  return out;
}

struct Case {
  const char* name;
  SearchRequest request;
  std::string text;
  std::string matches;
};

const Case kCases[] = {
    {"either letter case by default", {"Error"}, "error: x ERROR erroR", "0+5 9+5 15+5"},
    {"match case", {"Error", true}, "error: Error ERROR", "7+5"},
    {"non-ASCII letters match as they are",
     {"\xc3\xa9t\xc3\xa9"},
     "\xc3\x89T\xc3\x89 \xc3\xa9T\xc3\xa9",
     "6+5"},
    {"rare byte found late in the needle", {"xq"}, "aaaxxqXQ", "4+2 6+2"},
    {"overlapping candidates", {"aab"}, "aaab", "1+3"},
    {"whole words", {"err", false, true}, "err error _err err. xerr", "0+3 15+3"},
    {"whole words, matching case", {"Err", true, true}, "Err Error err Err", "0+3 14+3"},
    {"a non-ASCII byte is part of a word",
     {"abc", false, true},
     "\xc3\xa9"
     "abc abc",
     "6+3"},
    {"regex", {"err(or)?", false, false, true}, "ERR error", "0+3 4+5"},
    {"regex matching case", {"E\\w+", true, false, true}, "Error error Eek", "0+5 12+3"},
    {"regex dot is one UTF-8 character", {"caf.$", false, false, true}, "caf\xc3\xa9", "0+5"},
    {"regex whole words", {"\\d+", false, true, true}, "a1 22 b333c 4", "3+2 12+1"},
    {"regex empty matches are skipped", {"x*", false, false, true}, "axxbx", "1+2 4+1"},
    {"regex on a line that is no UTF-8",
     {"b+", false, false, true},
     "\xff"
     "bb \xc3",
     "1+2"},
    {"regex lookbehind sees before the start", {"(?<=a)b", false, false, true}, "abab", "1+1 3+1"},
    {"empty text finds nothing", {""}, "anything", ""},
    {"empty line", {"a"}, "", ""},
};

// Each request finds the expected matches, left to right and not overlapping, and Count agrees.
TEST(TextSearchTest, FindsTheMatches) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TextSearch search = Make(c.request);
    const std::string matches = AllMatches(search, c.text);
    EXPECT_EQ(matches, c.matches);
    const std::size_t pieces =
        matches.empty()
            ? 0
            : static_cast<std::size_t>(std::count(matches.begin(), matches.end(), ' ')) + 1;
    EXPECT_EQ(search.Count(c.text), pieces);
  }
}

// A regular expression that does not compile is refused with PCRE2's reason and the place;
// a ")" that would only close the whole-word wrapping is refused too.
TEST(TextSearchTest, RefusesBrokenExpressions) {
  for (const SearchRequest& request :
       {SearchRequest{"(a", false, false, true}, SearchRequest{"a)(b", false, true, true},
        SearchRequest{"[z-a]", false, false, true}}) {
    SCOPED_TRACE(request.text);
    auto made = TextSearch::Make(request);
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    EXPECT_NE(std::get<std::string>(made).find(" at "), std::string::npos)
        << std::get<std::string>(made);
  }
  // As plain text the same characters are just text.
  EXPECT_EQ(AllMatches(Make({"(a"}), "x(a"), "1+2");
}

// Find starts where it is told, and a start past the end finds nothing.
TEST(TextSearchTest, FindsFromAPlace) {
  const TextSearch plain = Make({"ab"});
  EXPECT_EQ(plain.Find("ab ab", 1), (TextMatch{3, 2}));
  EXPECT_FALSE(plain.Find("ab", 3));
  const TextSearch regex = Make({"a.", false, false, true});
  EXPECT_EQ(regex.Find("ab ab", 1), (TextMatch{3, 2}));
  EXPECT_FALSE(regex.Find("ab", 5));
}

}  // namespace
}  // namespace vantrel
