#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "locate/ErrorSeverity.h"
#include "locate/LocationParser.h"

namespace vantrel {

// A format of output described as data: a PCRE2 pattern whose named groups say what a line of
// the format holds.
//   file      the file named (required, but see below)
//   line      its line (from 1)
//   column    its column (from 1; 0 or missing: none)
//   severity  a word for how grave the line is (SeverityOfWord); missing or not known: `severity`
//   message   where the message proper begins
// A format with `file` and no `line` is a header: it names the file for the lines below it, and
// a format with `line` and no `file` takes the file of the last header (a line of it before any
// header is not claimed). A line is matched against a pattern only when it holds the format's
// `literal` (a text of at least two bytes that every line of the format holds; empty: none), so
// that most lines cost one pass for all the formats' literals together and no pattern.
struct LocationFormat {
  std::string name;
  std::string sample;   // a line of the format as its tool prints it
  std::string literal;  // see above
  std::string pattern;  // PCRE2 syntax; duplicate group names are allowed
  ErrorSeverity severity = ErrorSeverity::kError;
  // Asked before the GNU and MSVC parsers, for a shape they would misread; the other formats
  // come after every hand-written parser, which knows its tools' lines best.
  bool early = false;
  // What every line of the format holds (see LineRequirement): the byte before its line
  // number, as a rule. Formats of one requirement share a parser, which the chain asks only
  // about the lines that meet it.
  LineRequirement requires_bytes{':', true};
};

// How grave a word of a tool says a line is: "error", "fatal", "Error", "E" (pylint), ... an
// error; "warning", "W", ... a warning; "note", "info", "hint", "remark", pylint's "C" and "R"
// (convention, refactor), ... a note. kNone for any other word.
ErrorSeverity SeverityOfWord(std::string_view word);

// Why a pattern could not be compiled: "<format name>: <PCRE2's reason> at offset <n>".
class PatternError : public std::exception {
 public:
  explicit PatternError(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// The location parser of a set of formats, tried in their order. Matching uses PCRE2's JIT where
// the system has it, and a match limit, so that a pattern that would backtrack without end gives
// up on a line instead of stalling the run. Throws PatternError for a pattern that does not
// compile or lacks the groups it needs.
class PatternLocationParser final : public LocationParser {
 public:
  // `requirement`: what the chain checks before it asks about a line (see LineRequirement).
  // `header_file`: where the file the last header named is kept, shared by the parsers of one
  // chain so that a header and the places below it may belong to formats of different
  // requirements; one of its own when none is given.
  explicit PatternLocationParser(std::span<const LocationFormat> formats,
                                 LineRequirement requirement = {},
                                 std::shared_ptr<std::string> header_file = nullptr);
  ~PatternLocationParser() override;
  std::optional<LineLocation> Parse(std::string_view line) override;
  LineRequirement Requires() const override { return requirement_; }

 private:
  struct Compiled;
  // True when `line` holds one of the formats' literals, found by their anchors: each literal is
  // looked for at the occurrences of its rarest byte (memchr, which passes over the rest of the
  // line many bytes at a time), one pass per distinct anchor byte however many formats share it.
  bool HoldsALiteral(std::string_view line) const;

  LineRequirement requirement_;
  std::vector<std::unique_ptr<Compiled>> formats_;
  struct Anchored {
    std::string literal;
    std::size_t offset;  // of the anchor byte in the literal
  };
  // Distinct anchor bytes, each with the literals it anchors.
  std::vector<std::pair<char, std::vector<Anchored>>> anchors_;
  bool every_line_ = false;                   // a format without a literal: no line is skipped
  std::shared_ptr<std::string> header_file_;  // the file the last header named
};

}  // namespace vantrel
