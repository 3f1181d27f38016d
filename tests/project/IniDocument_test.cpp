/*
 * Checks how an INI text held in memory is read, changed and serialized, with no file on disk.
 * Most tests are tables: each row is parsed into a fresh IniDocument, one operation runs, and the
 * result is compared through Read or as the exact bytes from Serialize. Lookups also go through a
 * SectionIndex built from the parsed document, which must give the same answers. Table rows share
 * no state, but the erase test runs its calls in sequence on one document, so their order matters
 * there.
 */
#include "project/IniDocument.h"
#include "project/SectionIndex.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// How existing files are read: the rules that files written by other tools rely on.
TEST(IniDocumentTest, ReadsValuesLikeTheProfileFunctions) {
  struct Case {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    // std::nullopt means the key is not found, which differs from a key that is present with an
    // empty value, expected as "".
    std::optional<std::string> expected;
  };
  // Only the first section of a name is searched: in "first section wins" k stands in the second
  // [S], so the lookup finds nothing. One pair of matching quotes comes off and no more, so ""a""
  // reads as "a" with its inner quotes, while a lone quote has no partner and stays.
  const Case cases[] = {
      {"plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
      {"names fold case", "[Sect]\r\nKey=v\r\n", "sECT", "kEY", "v"},
      {"blanks and tabs trimmed", "[S]\r\n \tk \t= \t v w \t\r\n", "S", "k", "v w"},
      {"double quotes removed once", "[S]\r\nk=\"\"a\"\"\r\n", "S", "k", "\"a\""},
      {"single quotes removed", "[S]\r\nk= 'a b' \r\n", "S", "k", "a b"},
      {"mismatched quotes kept", "[S]\r\nk=\"a'\r\n", "S", "k", "\"a'"},
      {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
      {"empty value is a key", "[S]\r\nk=\r\n", "S", "k", ""},
      {"first key wins", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "1"},
      {"first section wins", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", std::nullopt},
      {"LF line ends", "[S]\nk=v\n", "S", "k", "v"},
      {"CR line ends", "[S]\rk=v\rj=w", "S", "j", "w"},
      {"comment is no key", "[S]\r\n ;k=v\r\n", "S", ";k", std::nullopt},
      {"line without = is no key", "[S]\r\nk\r\n", "S", "k", std::nullopt},
      {"keys before any section ignored", "k=v\r\n[S]\r\n", "S", "k", std::nullopt},
      {"header name ends at first ]", "[A]B]\r\nk=v\r\n", "A", "k", "v"},
      {"header name trimmed", "  [ A ] junk\r\nk=v\r\n", "A", "k", "v"},
      {"[ without ] is not a header", "[S]\r\n[T\r\nk=v\r\n", "S", "k", "v"},
      {"value holds =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"missing key", "[S]\r\nk=v\r\n", "S", "x", std::nullopt},
      {"missing section", "[S]\r\nk=v\r\n", "T", "k", std::nullopt},
      {"UTF-8 byte-order mark before the first header", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k",
       "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IniDocument doc = IniDocument::Parse(c.file);
    EXPECT_EQ(doc.Read(c.section, c.key), c.expected);
    // The index that large files are read through follows the same rules.
    const SectionIndex index(doc);
    // The index returns a view, so the result is copied into a string before it is compared with
    // the same expected value as above.
    std::optional<std::string_view> indexed = index.Read(c.section, c.key);
    EXPECT_EQ(indexed ? std::optional<std::string>(*indexed) : std::nullopt, c.expected);
  }
}

// Parsing and serializing alone change no byte, whatever the line ends or the start of the file.
TEST(IniDocumentTest, SerializeGivesBackEveryByte) {
  // The rows mix line ends, leave the last line open or hold no section at all, so a serializer
  // that normalized line ends or added a final one would fail here.
  const char* files[] = {
      "",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF[S]\nk=v",
      "[S]\r\na=1\nb=2\rc=3",
      "\r\n\n\r",
      "x=1\n[S]\n",
      "\xEF\xBB[S]\r\n",  // half a byte-order mark is text
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(IniDocument::Parse(file).Serialize(), file);
  }
}

TEST(IniDocumentTest, ReadsLongValuesWhole) {
  // The tail "end" after 100000 filler characters shows up a value cut at some buffer size, which
  // a comparison of the filler's start alone would miss.
  const std::string value = std::string(100000, 'x') + "end";
  IniDocument doc = IniDocument::Parse("[S]\r\nk=" + value + "\r\n");
  EXPECT_EQ(doc.Read("S", "k"), value);
  EXPECT_EQ(doc.Sections().at(0).entries.at(0).second, value);
}

// Every write leaves all other bytes of the file as they were, and the lines it writes end like
// the file's lines do.
TEST(IniDocumentTest, WritesChangeOnlyWhatTheyMust) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // A replaced line is rewritten as a whole: " KEY = old " becomes "KEY=new", losing its blanks
  // but keeping the file's spelling rather than the caller's "key". A last line without an end
  // gets one before anything is added, so "[S]\na=1" grows to "[S]\na=1\nb=2\n". With mixed line
  // ends the first one found is used for new lines, and existing lines keep theirs.
  const Case cases[] = {
      {"replace in place keeps the key's spelling", "; c\r\n[S]\r\n KEY = old \r\nz=1\r\n", "s",
       "key", "new", "; c\r\n[S]\r\nKEY=new\r\nz=1\r\n"},
      {"new key after the last key, before comments", "[S]\r\na=1\r\n;note\r\n\r\n[T]\r\n", "S",
       "b", "2", "[S]\r\na=1\r\nb=2\r\n;note\r\n\r\n[T]\r\n"},
      {"new key into a header-only section", "[S]\r\n[T]\r\nx=1\r\n", "S", "b", "2",
       "[S]\r\nb=2\r\n[T]\r\nx=1\r\n"},
      {"new key goes to the first of two sections", "[S]\r\na=1\r\n[S]\r\nc=3\r\n", "S", "b", "2",
       "[S]\r\na=1\r\nb=2\r\n[S]\r\nc=3\r\n"},
      {"new section at the end", "[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      {"new section after a last line without end", "[S]\r\na=1", "T", "b", "2",
       "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
      {"LF file: new key after a last line without end", "[S]\na=1", "S", "b", "2",
       "[S]\na=1\nb=2\n"},
      {"LF file: replaced key", "x\n[S]\na=1\n[T]\n", "S", "a", "9", "x\n[S]\na=9\n[T]\n"},
      {"LF file: new section", "[S]\na=1\n", "T", "b", "2", "[S]\na=1\n[T]\nb=2\n"},
      {"CR file stays CR", "[S]\ra=1\r", "S", "b", "2", "[S]\ra=1\rb=2\r"},
      {"the first line end decides", "[S]\na=1\r\n", "T", "b", "2", "[S]\na=1\r\n[T]\nb=2\n"},
      {"no line end at all: CR LF", "[S]", "S", "a", "1", "[S]\r\na=1\r\n"},
      {"empty file", "", "S", "k", "", "[S]\r\nk=\r\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[S]\r\na=1\r\n", "s", "a", "2",
       "\xEF\xBB\xBF[S]\r\na=2\r\n"},
      {"file of a byte-order mark alone", "\xEF\xBB\xBF", "S", "k", "v",
       "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument doc = IniDocument::Parse(c.before);
    doc.Write(c.section, c.key, c.value);
    EXPECT_EQ(doc.Serialize(), c.after);
    // Reading the serialized text again proves that the written line is found by the reading
    // rules, not just that the bytes match.
    EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Read(c.section, c.key), c.value);
  }
}

// Writing several keys of a section at once gives the file that writing them one by one gives.
TEST(IniDocumentTest, WriteKeysIsWriteForEachKey) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // There is no expected text, because the result of repeated Write calls serves as the reference.
  struct Case {
    const char* name;
    const char* file;
    Entries entries;
  };
  // In "a key written twice" K finds the k just written, since names ignore letter case, so the
  // second value replaces the first. In "first section of the name" b exists only in the second
  // [O]; b=3 is therefore added to the first and b=2 stays. With no entries, not even an [O]
  // header may appear.
  const Case cases[] = {
      {"new section", "[A]\r\nk=1", {{"Count", "2"}, {"Item0", "x"}, {"Item1", "y"}}},
      {"keys replaced in place, new ones after the last key",
       "[O]\nCount=5\n;c\nitem0=a\n\n[B]\nk=1\n",
       {{"Count", "2"}, {"Item0", "x"}, {"Item1", "y"}}},
      {"a key written twice", "[O]\r\n", {{"k", "1"}, {"K", "2"}, {"j", "3"}}},
      {"first section of the name", "[O]\r\na=1\r\n[O]\r\nb=2\r\n", {{"b", "3"}}},
      {"nothing to write", "[A]\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument one_by_one = IniDocument::Parse(c.file);
    for (const auto& [key, value] : c.entries) one_by_one.Write("O", key, value);
    IniDocument at_once = IniDocument::Parse(c.file);
    at_once.WriteKeys("O", c.entries);
    EXPECT_EQ(at_once.Serialize(), one_by_one.Serialize());
  }
}

TEST(IniDocumentTest, EraseAndDelete) {
  // Two sections named A let the calls below show which of them is removed.
  const char* file = "[A]\r\na=1\r\n;c\r\n[B]\r\nb=2\r\nc=3\r\n[A]\r\nz=9\r\n";
  IniDocument doc = IniDocument::Parse(file);
  // Erasing by name takes the first match only, with everything up to the next header, so the
  // comment ;c goes too and the later [A] stays.
  doc.EraseSection("a");
  EXPECT_EQ(doc.Serialize(), "[B]\r\nb=2\r\nc=3\r\n[A]\r\nz=9\r\n");
  doc.DeleteKey("B", "B");
  EXPECT_EQ(doc.Serialize(), "[B]\r\nc=3\r\n[A]\r\nz=9\r\n");
  // Removing a key or section that does not exist changes nothing and raises no error.
  doc.DeleteKey("B", "missing");
  doc.EraseSection("missing");
  EXPECT_EQ(doc.Serialize(), "[B]\r\nc=3\r\n[A]\r\nz=9\r\n");
  // Positions count from 0 in the document as it is now: [B] is 0 and the remaining [A] is 1.
  doc.EraseSectionAt(1);
  EXPECT_EQ(doc.Serialize(), "[B]\r\nc=3\r\n");
}

TEST(IniDocumentTest, SectionsAndPresence) {
  // x=0 stands before any header, so it belongs to no section and must not appear in the lists
  // below.
  IniDocument doc =
      IniDocument::Parse("x=0\r\n[One]\r\n[Two]\r\nk=\"v\"\r\n;c\r\n[One]\r\nq=1\r\n");
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"One", "Two", "One"}));
  EXPECT_FALSE(doc.SectionHasKeys("one"));  // the first One is a header alone
  EXPECT_TRUE(doc.SectionHasKeys("TWO"));
  EXPECT_FALSE(SectionIndex(doc).SectionHasKeys("one"));
  EXPECT_TRUE(SectionIndex(doc).SectionHasKeys("TWO"));
  std::vector<IniDocument::Section> sections = doc.Sections();
  // The size is asserted, not just expected, because the lines below index into the vector.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_TRUE(sections[0].entries.empty());
  // Entries hold values as Read gives them, without the surrounding quotes, and the comment line
  // is not an entry.
  EXPECT_EQ(sections[1].entries, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
  EXPECT_EQ(sections[2].entries.size(), 1u);
}

TEST(IniDocumentTest, RefusesTextsThatWouldBreakTheFile) {
  struct Case {
    const char* name;
    std::string section, key, value;
    bool writable;
  };
  // A refused text would read back as something else: a line break splits the line, "S]" ends the
  // header name at S, and k=x=v gives key k with value x=v. The NUL row passes its length, since a
  // plain literal would stop at "a" and be accepted. In a value = and ] are harmless because the
  // first = splits the line.
  const Case cases[] = {
      {"plain", "S", "k", "v", true},
      {"CR in value", "S", "k", "a\rb", false},
      {"LF in value", "S", "k", "a\nb", false},
      {"NUL in value", "S", "k", std::string("a\0b", 3), false},
      {"LF in key", "S", "k\n", "v", false},
      {"CR in section", "S\r", "k", "v", false},
      {"] in section", "S]", "k", "v", false},
      {"= in key", "k=", "k=x", "v", false},
      {"key starting with ;", "S", ";k", "v", false},
      {"key starting with [", "S", " [k", "v", false},
      {"= and ] in value are fine", "S", "k", "a=b]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniDocument::IsWritable(c.section, c.key, c.value), c.writable);
  }
}

}  // namespace
}  // namespace vantrel
