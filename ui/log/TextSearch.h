#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

// What to look for in the log's lines.
struct SearchRequest {
  std::string text;
  // Letters match only in their case as given. Otherwise either case matches: in plain text
  // for ASCII letters only (as file names are compared), in a regular expression for all.
  bool match_case = false;
  bool whole_words = false;  // a match has no word character (letter, digit, "_", non-ASCII
                             // byte) right before or after it
  bool regex = false;        // `text` is a Perl-compatible regular expression
};

// A match: the bytes [start, start + length) of a line's text.
struct TextMatch {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  bool operator==(const TextMatch&) const = default;
};

// One search, ready to be run over many lines. Lines are 8-bit text, taken as UTF-8 by a regular
// expression (so "." is one character) while a byte that is no UTF-8 matches no character. Empty
// matches are never reported; matches in a line do not overlap and are found left to right.
//
// Plain text and regular expressions alike are compiled once by PCRE2 with its JIT, which keeps
// a search of a million lines within a tenth of a second. Not for use on two threads at once
// (the match data is shared).
class TextSearch {
 public:
  // How much backtracking one search of a line may do (PCRE2's match and depth limits): far
  // beyond what a sensible pattern needs on a log line, and a few milliseconds at most.
  static constexpr std::uint32_t kMatchLimit = 100'000;
  static constexpr std::uint32_t kDepthLimit = 10'000;

  // The search, or the reason why the regular expression cannot be used (PCRE2's message and
  // the position, "missing closing parenthesis at 3"). An empty text makes a search that finds
  // nothing.
  static std::variant<TextSearch, std::string> Make(const SearchRequest& request);

  TextSearch(TextSearch&&) noexcept;
  TextSearch& operator=(TextSearch&&) noexcept;
  ~TextSearch();

  // The first match in `text` that starts at or after byte `from`.
  std::optional<TextMatch> Find(std::string_view text, std::size_t from = 0) const;
  // The number of matches in `text`.
  std::size_t Count(std::string_view text) const;

  // True once a line took a regular expression past PCRE2's match or depth limit (a pattern
  // such as "(a+)+$" that backtracks without end): that line gave no match, and a search that
  // goes on with this pattern would spend as long on every such line, so callers stop and say
  // "Pattern too complex".
  bool TooComplex() const { return too_complex_; }

  const SearchRequest& Request() const { return request_; }

 private:
  struct Regex;
  explicit TextSearch(SearchRequest request);
  std::optional<TextMatch> FindRegex(std::string_view text, std::size_t from) const;

  SearchRequest request_;
  std::unique_ptr<Regex> regex_;
  mutable bool too_complex_ = false;
};

}  // namespace vantrel
