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

struct pcre2_real_match_data_8;
typedef struct pcre2_real_match_data_8 pcre2_match_data_8;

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
// header is not claimed).
//
// Most lines of a build are no place at all, so a line is matched against a pattern only when it
// passes the format's gates, which cost a table look or a short scan each: its first byte, its
// first byte after leading blanks, its last byte, where it names a place (`PlaceIn`), and last a
// search for the format's literal. A format without gates is matched against every line.
enum class PlaceIn : std::uint8_t {
  kAnywhere,
  // The first word (after leading blanks, up to the next blank) or the last word holds a ':' or
  // a '(' followed by a digit: "main.c(12):", "t.py:7:", "(Main.java:3)", "src/lib.rs:8:20:".
  kFirstWord,
  kLastWord,
  // The line ends with "line <digits>", perhaps followed by one '.' or ':'.
  kLineWord,
};

struct LocationFormat {
  std::string name = {};
  std::string sample = {};   // a line of the format as its tool prints it
  std::string pattern = {};  // PCRE2 syntax; duplicate group names are allowed
  ErrorSeverity severity = ErrorSeverity::kError;
  std::string literal = {};  // a text every line of the format holds; empty: none
  std::string starts = {};   // the bytes a line of the format may begin with; empty: any
  std::string first = {};    // the bytes its first byte after leading blanks may be; empty: any
  std::string ends = {};     // the bytes it may end with; empty: any
  PlaceIn place = PlaceIn::kAnywhere;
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

// A format compiled: its pattern (with PCRE2's JIT where the system has it) and gates. It does
// not change once made, so that one may serve every chain of every thread.
class CompiledFormat;
// Throws PatternError for a pattern that does not compile or lacks the groups it needs.
std::shared_ptr<const CompiledFormat> CompileFormat(const LocationFormat& format);

// The location parser of a set of formats, tried in their order. Matching uses PCRE2's JIT where
// the system has it, and a match limit, so that a pattern that would backtrack without end gives
// up on a line instead of stalling the run. Throws PatternError for a pattern that does not
// compile or lacks the groups it needs.
class PatternLocationParser final : public LocationParser {
 public:
  // At most kMaxFormats formats. `header_file`: where the file the last header named is kept,
  // shared by the parsers of one chain so that a header and the places below it may belong to
  // formats of different parsers; one of its own when none is given.
  static constexpr std::size_t kMaxFormats = 64;
  explicit PatternLocationParser(std::span<const LocationFormat> formats,
                                 std::shared_ptr<std::string> header_file = nullptr);
  PatternLocationParser(std::vector<std::shared_ptr<const CompiledFormat>> formats,
                        std::shared_ptr<std::string> header_file);
  ~PatternLocationParser() override;
  PatternLocationParser(const PatternLocationParser&) = delete;
  PatternLocationParser& operator=(const PatternLocationParser&) = delete;
  std::optional<LineLocation> Parse(std::string_view line) override;

 private:
  using FormatSet = std::uint64_t;  // bit i: formats_[i]
  // The formats whose gates `line` passes, but for their literals.
  FormatSet Candidates(std::string_view line) const;

  std::vector<std::shared_ptr<const CompiledFormat>> formats_;
  pcre2_match_data_8* data_ = nullptr;        // the results of the last match
  std::array<FormatSet, 256> by_start_{};     // the formats a line may begin with each byte in
  std::array<FormatSet, 256> by_first_{};     // ... have each byte first after leading blanks
  std::array<FormatSet, 256> by_last_{};      // ... and end with
  std::array<FormatSet, 4> by_place_{};       // the formats of each PlaceIn
  std::shared_ptr<std::string> header_file_;  // the file the last header named
};

// Appends parsers of `formats` to `chain`, in their order, sharing `header_file` (see
// PatternLocationParser).
void AddFormats(LocationChain& chain, std::span<const LocationFormat> formats,
                const std::shared_ptr<std::string>& header_file);
// The same for formats compiled before.
void AddCompiledFormats(LocationChain& chain,
                        std::span<const std::shared_ptr<const CompiledFormat>> formats,
                        const std::shared_ptr<std::string>& header_file);

}  // namespace vantrel
