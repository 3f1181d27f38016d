/*
 * Finds the file, line, column, severity and message in tool output by regular expressions given
 * as data. Each LocationFormat is compiled once into a CompiledFormat, which is read-only
 * afterwards and can be shared, while a PatternLocationParser keeps what changes from line to
 * line: the match results and the file name of the last header. For each line, the parser first
 * narrows its formats with byte tables and short scans, then runs the remaining patterns in list
 * order until one yields a place. Headers must be parsed before the lines that depend on them, so
 * lines have to arrive in output order.
 */
#include "locate/PatternLocation.h"

// Must come before pcre2.h is included: it makes the unsuffixed pcre2 names stand for the
// library's 8-bit functions, which take the bytes of a std::string as they are.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>

#include "common/Text.h"

namespace vantrel {
namespace {

// A pattern that has not matched after this many steps of backtracking is taken not to match:
// a pattern written so that it backtracks without end then costs a bounded time per line.
constexpr std::uint32_t kMatchLimit = 200'000;
// Bounds how deeply the interpreter nests its backtracking, and so the memory it takes;
// JIT-compiled code does not use this limit.
constexpr std::uint32_t kDepthLimit = 10'000;

// The values index both kFieldNames and groups_, so the two lists must keep the same order and
// kFieldCount must stay last.
enum Field : std::size_t { kFile, kLine, kColumn, kSeverity, kMessage, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"file", "line", "column",
                                                                   "severity", "message"};

std::string CompileError(std::string_view name, int code, PCRE2_SIZE offset) {
  PCRE2_UCHAR reason[256];
  pcre2_get_error_message(code, reason, sizeof reason);
  return std::string(name) + ": " + reinterpret_cast<const char*>(reason) + " at offset " +
         std::to_string(offset);
}

// The digits must fill the whole text: "12" gives 12, while "", "12a", "+5" and a value beyond 32
// bits give nothing. A minus sign is accepted, which is why Parse checks for negative numbers
// itself.
std::optional<std::int32_t> NumberIn(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Compares the whole word, not a prefix, so "errors" matches no entry and gives kNone. Parse takes
// kNone to mean that the format's own severity stands.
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

// One compiled pattern and the group numbers of each field (several for a name used twice).
// Matching only reads it, so the parsers of every chain and thread share one.
class CompiledFormat {
 public:
  // Throws PatternError when the pattern does not compile or can never contribute to a place, so
  // an object that exists is ready to match.
  explicit CompiledFormat(const LocationFormat& format) : format_(format) {
    int code_error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(format.pattern.data()),
                              format.pattern.size(), PCRE2_DUPNAMES, &code_error, &offset,
                              nullptr));
    if (!code_) throw PatternError(CompileError(format.name, code_error, offset));
    // Without a JIT (a system or build that has none) the same pattern is interpreted.
    pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);
    context_.reset(pcre2_match_context_create(nullptr));
    if (!context_) throw PatternError(format.name + ": out of memory");
    pcre2_set_match_limit(context_.get(), kMatchLimit);
    pcre2_set_depth_limit(context_.get(), kDepthLimit);
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &captures_);

    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code_.get(), PCRE2_INFO_NAMETABLE, &table);
    for (std::uint32_t i = 0; i < count; ++i) {
      const PCRE2_SPTR entry = table + static_cast<std::size_t>(i) * entry_size;
      // A table entry holds the group number in two bytes, high byte first, and then the name
      // ended by a zero byte: bytes 1 and 2 give 1 * 256 + 2 = 258.
      const std::uint32_t number = (static_cast<std::uint32_t>(entry[0]) << 8) | entry[1];
      const std::string_view group(reinterpret_cast<const char*>(entry + 2));
      for (std::size_t field = 0; field < kFieldCount; ++field) {
        if (group == kFieldNames[field]) groups_[field].push_back(number);
      }
    }
    // One of the two is enough: a pattern with only "file" serves as a header, and one with only
    // "line" takes its file from the last header.
    if (groups_[kFile].empty() && groups_[kLine].empty()) {
      throw PatternError(format.name + ": the pattern has neither a \"file\" nor a \"line\" group");
    }
    if (!format_.literal.empty()) {
      // The searcher keeps iterators into format_.literal, not a copy, so it must be built from
      // the member and not from the constructor's argument. It is also why the object must not be
      // copied and why format_ must not change afterwards.
      literal_.emplace(format_.literal.begin(), format_.literal.end());
      // Comparing the start of the line replaces a search through all of it. A literal holding a
      // metacharacter is left to the search, because the same characters in the pattern would not
      // stand for themselves.
      literal_begins_ = format_.pattern.starts_with("^" + format_.literal) &&
                        format_.literal.find_first_of("\\.[]()*+?{}|^$") == std::string::npos;
    }
  }
  CompiledFormat(const CompiledFormat&) = delete;
  CompiledFormat& operator=(const CompiledFormat&) = delete;

  const LocationFormat& format() const { return format_; }
  std::uint32_t captures() const { return captures_; }

  // A cheap test that spares most lines the regular expression. A format without a literal passes
  // here, and its pattern alone decides.
  bool HoldsLiteral(std::string_view line) const {
    if (literal_begins_) return line.starts_with(format_.literal);
    return !literal_ || std::search(line.begin(), line.end(), *literal_) != line.end();
  }

  // The search starts at offset 0 but is not anchored, so a pattern without "^" may match further
  // into the line. Errors come back negative, so a match stopped by one of the limits counts as no
  // match.
  bool Match(std::string_view line, pcre2_match_data* data) const {
    return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0,
                       data, context_.get()) > 0;
  }

  // The text of the first group of `field` that took part in the last match into `data`.
  std::optional<std::string_view> Group(Field field, std::string_view line,
                                        pcre2_match_data* data) const {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    const std::uint32_t pairs = pcre2_get_ovector_count(data);
    for (std::uint32_t number : groups_[field]) {
      if (number >= pairs) continue;
      const PCRE2_SIZE start = vector[2 * number];
      const PCRE2_SIZE end = vector[2 * number + 1];
      // A group in an alternative that was not taken is unset, and the next number of the same
      // name is tried. The view points into `line` itself, which Parse needs to work out
      // message_start.
      if (start != PCRE2_UNSET && end >= start) return line.substr(start, end - start);
    }
    return std::nullopt;
  }

 private:
  struct FreeCode {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  };
  struct FreeContext {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
  };

  LocationFormat format_;
  // Owned here, so that a constructor that throws half way frees what it made.
  std::unique_ptr<pcre2_code, FreeCode> code_;
  std::unique_ptr<pcre2_match_context, FreeContext> context_;
  // The highest group number in the pattern; the match data needs one pair more, for the match as
  // a whole.
  std::uint32_t captures_ = 0;
  std::array<std::vector<std::uint32_t>, kFieldCount> groups_;
  // Boyer-Moore-Horspool: a literal that begins with a blank or a letter would stop a plain
  // find at most bytes of a line.
  std::optional<std::boyer_moore_horspool_searcher<std::string::const_iterator>> literal_;
  bool literal_begins_ = false;  // the pattern begins with "^" and the literal
};

std::shared_ptr<const CompiledFormat> CompileFormat(const LocationFormat& format) {
  return std::make_shared<const CompiledFormat>(format);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Looks for ':' or '(' directly before a digit: "main.c:12" and "unit.pas(7" pass, "std::string"
// does not. The bound i + 1 < size also holds for an empty word, where size - 1 would wrap around.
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

// A line that ends in a blank has an empty last word and so names no place here.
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

// Compiles the formats before delegating, so a bad pattern throws PatternError before any member
// is set up.
PatternLocationParser::PatternLocationParser(std::span<const LocationFormat> formats,
                                             std::shared_ptr<std::string> header_file)
    : PatternLocationParser(
          [&] {
            std::vector<std::shared_ptr<const CompiledFormat>> compiled;
            for (const LocationFormat& format : formats) compiled.push_back(CompileFormat(format));
            return compiled;
          }(),
          std::move(header_file)) {}

// Parsers given the same `header_file` share the remembered name, so a header matched by one
// serves places found by another; without one, the parser keeps its own.
PatternLocationParser::PatternLocationParser(
    std::vector<std::shared_ptr<const CompiledFormat>> formats,
    std::shared_ptr<std::string> header_file)
    : formats_(std::move(formats)),
      header_file_(header_file ? std::move(header_file) : std::make_shared<std::string>()) {
  // Each format takes one bit of a FormatSet, so a longer list has to be split over several
  // parsers, as AddCompiledFormats does.
  if (formats_.size() > kMaxFormats) {
    throw PatternError("more than " + std::to_string(kMaxFormats) + " formats in one parser");
  }
  std::uint32_t captures = 0;
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    const LocationFormat& format = formats_[i]->format();
    captures = std::max(captures, formats_[i]->captures());
    const FormatSet bit = FormatSet{1} << i;
    // An empty byte list places no demand on the line, so the format's bit is then set for all 256
    // bytes.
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
  // One match at a time: one set of results, room for the groups of every format.
  data_ = pcre2_match_data_create(captures + 1, nullptr);
  // data_ is a raw pointer and the destructor does not run when a constructor throws; as it is
  // created last, none of the earlier throws can leak it.
  if (!data_) throw std::bad_alloc();
}

PatternLocationParser::~PatternLocationParser() { pcre2_match_data_free(data_); }

// Returns the formats whose cheap conditions the line meets, bit i standing for formats_[i]. For "
// at a.c:12", by_start_ is asked about the blank, by_first_ about 'a' and by_last_ about '2'.
PatternLocationParser::FormatSet PatternLocationParser::Candidates(std::string_view line) const {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  // Leaves blank lines to no format, and keeps the lookups below from reading past the end.
  if (first == line.size()) return 0;
  FormatSet candidates = by_start_[static_cast<unsigned char>(line.front())] &
                         by_first_[static_cast<unsigned char>(line[first])] &
                         by_last_[static_cast<unsigned char>(line.back())];
  // Runs a scan only while some candidate still depends on it, so many lines are never scanned for
  // a place.
  const auto rule_out = [&](PlaceIn place, auto&& holds) {
    const FormatSet of_place = by_place_[static_cast<std::size_t>(place)];
    if ((candidates & of_place) != 0 && !holds()) candidates &= ~of_place;
  };
  rule_out(PlaceIn::kFirstWord, [&] { return PlaceInFirstWord(line, first); });
  rule_out(PlaceIn::kLastWord, [&] { return PlaceInLastWord(line); });
  rule_out(PlaceIn::kLineWord, [&] { return EndsWithLineNumber(line); });
  return candidates;
}

// Each match overwrites data_, so the groups must be read before the next pattern is tried, and
// one parser must not serve two threads at once.
std::optional<LineLocation> PatternLocationParser::Parse(std::string_view line) {
  if (line.empty()) return std::nullopt;
  // Takes the lowest set bit first and then clears it: 0b0110 gives format 1, then 0b0100 gives
  // format 2. The order of the formats is therefore their priority.
  for (FormatSet candidates = Candidates(line); candidates != 0; candidates &= candidates - 1) {
    const CompiledFormat& compiled =
        *formats_[static_cast<std::size_t>(std::countr_zero(candidates))];
    const LocationFormat& format = compiled.format();
    if (!compiled.HoldsLiteral(line) || !compiled.Match(line, data_)) continue;
    std::optional<std::string_view> file = compiled.Group(kFile, line, data_);
    std::optional<std::string_view> line_text = compiled.Group(kLine, line, data_);
    if (!line_text) {
      // A header: it names the file for the lines below, and is no place itself.
      if (file && !file->empty()) header_file_->assign(*file);
      // A header does not claim the line, so later candidates may still find a place in it.
      continue;
    }
    std::optional<std::int32_t> number = NumberIn(*line_text);
    // Zero is let through, and means that the line names no line number.
    if (!number || *number < 0) continue;
    LineLocation location;
    // The header's name stands in only when no "file" group took part in the match. A group that
    // matched empty text is not replaced by it, and the format is passed over below.
    if (file) {
      location.source_file = std::string(*file);
    } else if (!header_file_->empty()) {
      location.source_file = *header_file_;
    } else {
      continue;
    }
    if (location.source_file.empty()) continue;
    location.source_line = *number;
    if (std::optional<std::string_view> column = compiled.Group(kColumn, line, data_)) {
      // An unreadable column, such as one too large for 32 bits, becomes 0 and does not cost the
      // line its place.
      location.source_column = NumberIn(*column).value_or(0);
    }
    location.severity = format.severity;
    if (std::optional<std::string_view> word = compiled.Group(kSeverity, line, data_)) {
      if (ErrorSeverity said = SeverityOfWord(*word); said != ErrorSeverity::kNone) {
        location.severity = said;
      }
    }
    if (std::optional<std::string_view> message = compiled.Group(kMessage, line, data_)) {
      // The group is a view into `line`, so the difference of the pointers is its offset: in
      // "a.c:3: bad" a message "bad" starts at 7.
      location.message_start = static_cast<std::uint32_t>(message->data() - line.data());
    }
    return location;
  }
  return std::nullopt;
}

// Compiles the whole list before touching the chain, so a PatternError leaves the chain as it was.
void AddFormats(LocationChain& chain, std::span<const LocationFormat> formats,
                const std::shared_ptr<std::string>& header_file) {
  std::vector<std::shared_ptr<const CompiledFormat>> compiled;
  for (const LocationFormat& format : formats) compiled.push_back(CompileFormat(format));
  AddCompiledFormats(chain, compiled, header_file);
}

void AddCompiledFormats(LocationChain& chain,
                        std::span<const std::shared_ptr<const CompiledFormat>> formats,
                        const std::shared_ptr<std::string>& header_file) {
  // Since the chain asks parsers in the order they were added, splitting the list keeps the
  // priority of its formats. Twice the limit plus three formats give three parsers, the last one
  // holding three, and all share `header_file`.
  for (std::size_t from = 0; from < formats.size(); from += PatternLocationParser::kMaxFormats) {
    const std::size_t count = std::min(PatternLocationParser::kMaxFormats, formats.size() - from);
    const auto part = formats.subspan(from, count);
    chain.Add(std::make_unique<PatternLocationParser>(
        std::vector<std::shared_ptr<const CompiledFormat>>(part.begin(), part.end()), header_file));
  }
}

}  // namespace vantrel
