#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "common/Text.h"
#include "locate/ErrorSeverity.h"

// Small scanners shared by the location parsers. Every line of output meets them, so they work
// on views of the line and never allocate.
namespace vantrel::location_scan {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The decimal number of one or more digits at `at` in `text`; `at` moves past the digits. None
// (and `at` unmoved) when no digit is there or the value does not fit a signed 32-bit integer.
constexpr std::optional<std::int32_t> ReadDecimal(std::string_view text, std::size_t& at) {
  std::size_t end = at;
  std::int64_t value = 0;
  while (end < text.size() && IsDigit(text[end])) {
    value = value * 10 + (text[end] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    ++end;
  }
  if (end == at) return std::nullopt;
  at = end;
  return static_cast<std::int32_t>(value);
}

// True when `text` begins with `prefix`, ASCII letter case aside.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// The number of blanks and tabs at the start of `text`.
constexpr std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  return n;
}

// A severity word as compilers print it before their message: "fatal error", "error",
// "warning", "note", "remark", "info" (any letter case), followed by one of `ends`.
struct SeverityWord {
  ErrorSeverity severity;
  std::size_t length;  // of the word, without what follows it
};
constexpr std::optional<SeverityWord> ReadSeverityWord(std::string_view text,
                                                       std::string_view ends) {
  struct Word {
    std::string_view text;
    ErrorSeverity severity;
  };
  constexpr Word kWords[] = {
      {"fatal error", ErrorSeverity::kError}, {"error", ErrorSeverity::kError},
      {"warning", ErrorSeverity::kWarning},   {"note", ErrorSeverity::kNote},
      {"remark", ErrorSeverity::kNote},       {"info", ErrorSeverity::kNote}};
  for (const Word& word : kWords) {
    if (StartsWithNoCase(text, word.text) && text.size() > word.text.size() &&
        ends.find(text[word.text.size()]) != std::string_view::npos) {
      return SeverityWord{word.severity, word.text.size()};
    }
  }
  return std::nullopt;
}

// True when `file` may name a file: not empty and holding a letter (so that a time of day such
// as "12:30:45" or an address such as "127.0.0.1:8080" is not taken for a place).
constexpr bool MayNameFile(std::string_view file) {
  for (char c : file) {
    if (IsLetter(c)) return true;
  }
  return false;
}

// "file:line" or "file:line:col" making up the whole of `text`: the numbers are read from its
// end, so the file name may hold colons and blanks of its own (a drive letter, a folder).
struct TrailingPlace {
  std::string_view file;
  std::int32_t line = 0;
  std::int32_t column = 0;  // 0 when `text` names none
};
constexpr std::optional<TrailingPlace> ReadTrailingPlace(std::string_view text) {
  // The digits that end `text` before `end`, which a colon must come before.
  const auto number_before = [text](std::size_t end, std::size_t& colon) {
    std::size_t begin = end;
    while (begin > 0 && IsDigit(text[begin - 1])) --begin;
    if (begin == end || begin == 0 || text[begin - 1] != ':') return std::optional<std::int32_t>();
    colon = begin - 1;
    return ReadDecimal(text.substr(0, end), begin);
  };
  std::size_t colon = 0;
  const std::optional<std::int32_t> last = number_before(text.size(), colon);
  if (!last) return std::nullopt;
  TrailingPlace place{text.substr(0, colon), *last, 0};
  std::size_t first_colon = 0;
  if (const std::optional<std::int32_t> line = number_before(colon, first_colon)) {
    place = {text.substr(0, first_colon), *line, *last};
  }
  if (!MayNameFile(place.file)) return std::nullopt;
  return place;
}

}  // namespace vantrel::location_scan
