#include "locate/PatternLocation.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "common/Text.h"

namespace vantrel {
namespace {

// A pattern that has not matched after this many steps of backtracking is taken not to match:
// a pattern written so that it backtracks without end then costs a bounded time per line.
constexpr std::uint32_t kMatchLimit = 200'000;
constexpr std::uint32_t kDepthLimit = 10'000;

enum Field : std::size_t { kFile, kLine, kColumn, kSeverity, kMessage, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"file", "line", "column",
                                                                   "severity", "message"};

std::string CompileError(std::string_view name, int code, PCRE2_SIZE offset) {
  PCRE2_UCHAR reason[256];
  pcre2_get_error_message(code, reason, sizeof reason);
  return std::string(name) + ": " + reinterpret_cast<const char*>(reason) + " at offset " +
         std::to_string(offset);
}

std::optional<std::int32_t> NumberIn(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ErrorSeverity SeverityOfWord(std::string_view word) {
  const std::string lower = ToLowerAscii(TrimBlanks(word));
  for (std::string_view error : {"error", "fatal", "fatal error", "e", "f", "err", "failure",
                                 "parse error", "severe", "s", "u", "critical"}) {
    if (lower == error) return ErrorSeverity::kError;
  }
  for (std::string_view warning : {"warning", "w", "warn", "wrn", "deprecated", "notice"}) {
    if (lower == warning) return ErrorSeverity::kWarning;
  }
  for (std::string_view note : {"note", "info", "information", "informational", "hint", "remark",
                                "c", "r", "i", "style", "suggestion"}) {
    if (lower == note) return ErrorSeverity::kNote;
  }
  return ErrorSeverity::kNone;
}

// One compiled pattern with its match data, and the group numbers of each field (several for a
// name used twice).
struct PatternLocationParser::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  std::array<std::vector<std::uint32_t>, kFieldCount> groups;
  LocationFormat format;

  Compiled(std::string_view name, std::string_view pattern, std::uint32_t options) {
    int code_error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                         &code_error, &offset, nullptr);
    if (!code) throw PatternError(CompileError(name, code_error, offset));
    // Without a JIT (a system or build that has none) the same pattern is interpreted.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    data = pcre2_match_data_create_from_pattern(code, nullptr);
    context = pcre2_match_context_create(nullptr);
    if (!data || !context) throw PatternError(std::string(name) + ": out of memory");
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);

    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    for (std::uint32_t i = 0; i < count; ++i) {
      const PCRE2_SPTR entry = table + static_cast<std::size_t>(i) * entry_size;
      const std::uint32_t number = (static_cast<std::uint32_t>(entry[0]) << 8) | entry[1];
      const std::string_view group(reinterpret_cast<const char*>(entry + 2));
      for (std::size_t field = 0; field < kFieldCount; ++field) {
        if (group == kFieldNames[field]) groups[field].push_back(number);
      }
    }
  }
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;

  // Boyer-Moore-Horspool: a literal that begins with a blank or a letter would stop a plain
  // find at most bytes of a line.
  std::optional<std::boyer_moore_horspool_searcher<std::string::const_iterator>> literal;
  bool literal_begins = false;  // the pattern begins with "^" and the literal

  bool HoldsLiteral(std::string_view line) const {
    if (literal_begins) return line.starts_with(format.literal);
    return !literal || std::search(line.begin(), line.end(), *literal) != line.end();
  }

  bool Match(std::string_view line) {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, data,
                       context) > 0;
  }

  // The text of the first group of `field` that took part in the last match.
  std::optional<std::string_view> Group(Field field, std::string_view line) const {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    for (std::uint32_t number : groups[field]) {
      const PCRE2_SIZE start = vector[2 * number];
      const PCRE2_SIZE end = vector[2 * number + 1];
      if (start != PCRE2_UNSET && end >= start) return line.substr(start, end - start);
    }
    return std::nullopt;
  }
  std::optional<std::size_t> GroupStart(Field field) const {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    for (std::uint32_t number : groups[field]) {
      if (vector[2 * number] != PCRE2_UNSET) return vector[2 * number];
    }
    return std::nullopt;
  }
};

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool NamesAPlace(std::string_view word) {
  for (std::size_t i = 0; i + 1 < word.size(); ++i) {
    if ((word[i] == ':' || word[i] == '(') && IsDigit(word[i + 1])) return true;
  }
  return false;
}

bool PlaceInFirstWord(std::string_view line, std::size_t from) {
  std::size_t to = from;
  while (to < line.size() && !IsBlank(line[to])) ++to;
  return NamesAPlace(line.substr(from, to - from));
}

bool PlaceInLastWord(std::string_view line) {
  std::size_t from = line.size();
  while (from > 0 && !IsBlank(line[from - 1])) --from;
  return NamesAPlace(line.substr(from));
}

bool EndsWithLineNumber(std::string_view line) {
  if (line.ends_with('.') || line.ends_with(':')) line.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < line.size() && IsDigit(line[line.size() - 1 - digits])) ++digits;
  return digits > 0 && line.substr(0, line.size() - digits).ends_with("line ");
}

}  // namespace

PatternLocationParser::PatternLocationParser(std::span<const LocationFormat> formats,
                                             std::shared_ptr<std::string> header_file)
    : header_file_(header_file ? std::move(header_file) : std::make_shared<std::string>()) {
  if (formats.size() > kMaxFormats) {
    throw PatternError("more than " + std::to_string(kMaxFormats) + " formats in one parser");
  }
  for (const LocationFormat& format : formats) {
    const FormatSet bit = FormatSet{1} << formats_.size();
    auto& compiled = formats_.emplace_back(
        std::make_unique<Compiled>(format.name, format.pattern, PCRE2_DUPNAMES));
    compiled->format = format;
    if (!format.literal.empty()) {
      compiled->literal.emplace(compiled->format.literal.begin(), compiled->format.literal.end());
      compiled->literal_begins =
          format.pattern.starts_with("^" + format.literal) &&
          format.literal.find_first_of("\\.[]()*+?{}|^$") == std::string::npos;
    }
    if (compiled->groups[kFile].empty() && compiled->groups[kLine].empty()) {
      throw PatternError(format.name + ": the pattern has neither a \"file\" nor a \"line\" group");
    }
    const auto admits = [](const std::string& bytes, char c) {
      return bytes.empty() || bytes.find(c) != std::string::npos;
    };
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      if (admits(format.starts, c)) by_start_[byte] |= bit;
      if (admits(format.first, c)) by_first_[byte] |= bit;
      if (admits(format.ends, c)) by_last_[byte] |= bit;
    }
    by_place_[static_cast<std::size_t>(format.place)] |= bit;
  }
}

PatternLocationParser::FormatSet PatternLocationParser::Candidates(std::string_view line) const {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  if (first == line.size()) return 0;
  FormatSet candidates = by_start_[static_cast<unsigned char>(line.front())] &
                         by_first_[static_cast<unsigned char>(line[first])] &
                         by_last_[static_cast<unsigned char>(line.back())];
  const auto rule_out = [&](PlaceIn place, auto&& holds) {
    const FormatSet of_place = by_place_[static_cast<std::size_t>(place)];
    if ((candidates & of_place) != 0 && !holds()) candidates &= ~of_place;
  };
  rule_out(PlaceIn::kFirstWord, [&] { return PlaceInFirstWord(line, first); });
  rule_out(PlaceIn::kLastWord, [&] { return PlaceInLastWord(line); });
  rule_out(PlaceIn::kLineWord, [&] { return EndsWithLineNumber(line); });
  return candidates;
}

PatternLocationParser::~PatternLocationParser() = default;

std::optional<LineLocation> PatternLocationParser::Parse(std::string_view line) {
  if (line.empty()) return std::nullopt;
  for (FormatSet candidates = Candidates(line); candidates != 0; candidates &= candidates - 1) {
    Compiled* const compiled = formats_[static_cast<std::size_t>(std::countr_zero(candidates))].get();
    const LocationFormat& format = compiled->format;
    if (!compiled->HoldsLiteral(line)) continue;
    if (!compiled->Match(line)) continue;
    std::optional<std::string_view> file = compiled->Group(kFile, line);
    std::optional<std::string_view> line_text = compiled->Group(kLine, line);
    if (!line_text) {
      // A header: it names the file for the lines below, and is no place itself.
      if (file && !file->empty()) header_file_->assign(*file);
      continue;
    }
    std::optional<std::int32_t> number = NumberIn(*line_text);
    if (!number || *number < 0) continue;
    LineLocation location;
    if (file) {
      location.source_file = std::string(*file);
    } else if (!header_file_->empty()) {
      location.source_file = *header_file_;
    } else {
      continue;
    }
    if (location.source_file.empty()) continue;
    location.source_line = *number;
    if (std::optional<std::string_view> column = compiled->Group(kColumn, line)) {
      location.source_column = NumberIn(*column).value_or(0);
    }
    location.severity = format.severity;
    if (std::optional<std::string_view> word = compiled->Group(kSeverity, line)) {
      if (ErrorSeverity said = SeverityOfWord(*word); said != ErrorSeverity::kNone) {
        location.severity = said;
      }
    }
    if (std::optional<std::size_t> start = compiled->GroupStart(kMessage)) {
      location.message_start = static_cast<std::uint32_t>(*start);
    }
    return location;
  }
  return std::nullopt;
}

void AddFormats(LocationChain& chain, std::span<const LocationFormat> formats,
                const std::shared_ptr<std::string>& header_file) {
  for (std::size_t from = 0; from < formats.size(); from += PatternLocationParser::kMaxFormats) {
    const std::size_t count = std::min(PatternLocationParser::kMaxFormats, formats.size() - from);
    chain.Add(std::make_unique<PatternLocationParser>(formats.subspan(from, count), header_file));
  }
}

}  // namespace vantrel
