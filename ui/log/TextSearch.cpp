#include "ui/log/TextSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vector>

namespace vantrel {
namespace {

// Characters that make words: letters, digits, "_", and anything not ASCII (in UTF mode a
// character, otherwise a byte), which is a letter of another script far more often than
// anything else. Written as "anything but the ASCII characters that make no word", which
// means the same with and without UTF mode.
constexpr const char* kWordCharacter = "[^\\x00-\\x2f\\x3a-\\x40\\x5b-\\x5e\\x60\\x7b-\\x7f]";

// The pattern that matches what `pattern` matches only where no word character stands before or
// after it.
std::string WholeWordPattern(const std::string& pattern) {
  return std::string("(?<!") + kWordCharacter + ")(?:" + pattern + ")(?!" + kWordCharacter + ")";
}

// `text` as a pattern that matches exactly it: every ASCII character that is no letter or digit
// behind a backslash, which makes it a literal in every case.
std::string LiteralPattern(std::string_view text) {
  std::string pattern;
  pattern.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                              (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
    if (!alphanumeric) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

struct TextSearch::Regex {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  ~Regex() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};

TextSearch::TextSearch(SearchRequest request) : request_(std::move(request)) {}
TextSearch::TextSearch(TextSearch&&) noexcept = default;
TextSearch& TextSearch::operator=(TextSearch&&) noexcept = default;
TextSearch::~TextSearch() = default;

std::variant<TextSearch, std::string> TextSearch::Make(const SearchRequest& request) {
  TextSearch search(request);
  if (request.text.empty()) return search;
  // A regular expression reads the lines as UTF-8, so that "." is one character; a byte that is
  // no UTF-8 matches nothing and breaks no match. Plain text is compared byte for byte, letters
  // folded for ASCII only (as file names are compared), which is PCRE2 without UTF mode.
  std::uint32_t options = request.regex ? PCRE2_UTF | PCRE2_MATCH_INVALID_UTF : 0u;
  if (!request.match_case) options |= PCRE2_CASELESS;
  std::vector<std::string> patterns;
  // The user's own expression is compiled first, so that its errors are reported as written (a
  // stray ")" would otherwise close the whole-word wrapping).
  if (request.regex) patterns.push_back(request.text);
  const std::string pattern = request.regex ? request.text : LiteralPattern(request.text);
  patterns.push_back(request.whole_words ? WholeWordPattern(pattern) : pattern);
  for (const std::string& compiled : patterns) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(compiled.data()), compiled.size(),
                                     options, &error, &offset, nullptr);
    if (!code) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(error, message, sizeof message);
      return std::string(reinterpret_cast<const char*>(message)) + " at " +
             std::to_string(offset + 1);
    }
    search.regex_ = std::make_unique<Regex>();
    search.regex_->code = code;
  }
  // Without the JIT (a platform that lacks it) the interpreter gives the same matches, slower.
  pcre2_jit_compile(search.regex_->code, PCRE2_JIT_COMPLETE);
  search.regex_->data = pcre2_match_data_create_from_pattern(search.regex_->code, nullptr);
  search.regex_->context = pcre2_match_context_create(nullptr);
  if (!search.regex_->data || !search.regex_->context) return std::string("out of memory");
  pcre2_set_match_limit(search.regex_->context, kMatchLimit);
  pcre2_set_depth_limit(search.regex_->context, kDepthLimit);
  return search;
}

std::optional<TextMatch> TextSearch::Find(std::string_view text, std::size_t from) const {
  if (request_.text.empty() || from > text.size()) return std::nullopt;
  return FindRegex(text, from);
}

std::size_t TextSearch::Count(std::string_view text) const {
  std::size_t count = 0;
  for (auto match = Find(text); match; match = Find(text, match->start + match->length)) ++count;
  return count;
}

std::optional<TextMatch> TextSearch::FindRegex(std::string_view text, std::size_t from) const {
  // PCRE2 wants a subject even when it is empty.
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
  while (from <= text.size()) {
    const int found =
        pcre2_match(regex_->code, subject, text.size(), from, 0, regex_->data, regex_->context);
    if (found == PCRE2_ERROR_MATCHLIMIT || found == PCRE2_ERROR_DEPTHLIMIT ||
        found == PCRE2_ERROR_JIT_STACKLIMIT) {
      too_complex_ = true;
    }
    if (found < 0) return std::nullopt;
    const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(regex_->data);
    if (bounds[1] > bounds[0]) {
      return TextMatch{static_cast<std::uint32_t>(bounds[0]),
                       static_cast<std::uint32_t>(bounds[1] - bounds[0])};
    }
    // An empty match shows nothing: look again from the next character (in UTF mode, not from
    // inside one).
    from = bounds[0] + 1;
    while (request_.regex && from < text.size() &&
           (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) {
      ++from;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel
