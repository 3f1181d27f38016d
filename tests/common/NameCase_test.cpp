#include "common/NameCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Names equal ignoring letter case in every alphabet the fold covers, and across the UTF-8 and
// Latin-1 spellings of a name; bytes that are no letters never fold into each other.
TEST(NameCaseTest, EqualityIgnoresLetterCaseAcrossEncodings) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"ascii", "Default.INI", "default.ini", true},
      {"utf-8 umlaut",
       "\xC3\xBC"
       "bung",
       "\xC3\x9C"
       "bung",
       true},  // übung, Übung
      {"latin-1 against utf-8",
       "\xDC"
       "bung",
       "\xC3\xBC"
       "bung",
       true},
      {"latin-1 both cases",
       "\xDC"
       "bung",
       "\xFC"
       "bung",
       true},
      {"latin extended-a",
       "\xC5\x81"
       "od\xC5\xBA",
       "\xC5\x82"
       "od\xC5\xBA",
       true},  // Łódź
      {"greek", "\xCE\x91\xCE\x92", "\xCE\xB1\xCE\xB2", true},
      {"cyrillic", "\xD0\x9F\xD0\xA0\xD0\x9E", "\xD0\xBF\xD1\x80\xD0\xBE", true},
      {"cyrillic io", "\xD0\x81", "\xD1\x91", true},
      {"multiplication sign is no letter", "\xC3\x97", "\xC3\xB7", false},
      {"different letters", "abc", "abd", false},
      {"prefix", "abc", "ab", false},
      {"invalid utf-8 stays a byte", "\xC3", "\xE3", true},  // Latin-1 Ã and ã
      {"underscore and DEL differ from letters", "_", "\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EqualsNameNoCase(c.a, c.b), c.equal);
    EXPECT_EQ(EqualsNameNoCase(c.b, c.a), c.equal);
  }
}

// The listing order ignores letter case, and names that fold alike still come in one fixed
// order whatever order they were given in.
TEST(NameCaseTest, OrderIgnoresCaseAndIsTotal) {
  std::vector<std::string> names = {"beta",
                                    "Alpha",
                                    "\xC3\x9C"
                                    "bung",
                                    "alpha",
                                    "Zulu",
                                    "ALPHA",
                                    "a"};
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  const auto less = [](const std::string& a, const std::string& b) { return NameLessNoCase(a, b); };
  std::sort(names.begin(), names.end(), less);
  std::sort(reversed.begin(), reversed.end(), less);
  EXPECT_EQ(names, reversed);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "ALPHA", "Alpha", "alpha", "beta", "Zulu",
                                             "\xC3\x9C"
                                             "bung"}));
}

TEST(NameCaseTest, CharactersDecodeUtf8ElseLatin1) {
  EXPECT_EQ(NameCharacters("\xC3\x9C"
                           "b"),
            (std::u32string{0xDC, U'b'}));
  EXPECT_EQ(NameCharacters("\xDC"
                           "b"),
            (std::u32string{0xDC, U'b'}));
  // An overlong spelling of "/" is no character of its own: each byte is read as Latin-1.
  EXPECT_EQ(NameCharacters("\xC0\xAF"), (std::u32string{0xC0, 0xAF}));
  EXPECT_EQ(NameCharacters("\xE2\x82\xAC"), (std::u32string{0x20AC}));  // the euro sign
}

}  // namespace
}  // namespace vantrel
