/*
 * Reads a signed 32-bit number from a text, cutting blanks, sign and prefix off the front in that
 * order. A prefix selects the hexadecimal branch, which wraps to 32 bits, and its absence the
 * decimal one, which refuses values out of range. NumberOr turns a refusal into the caller's
 * fallback.
 */
#include "common/NumberText.h"

namespace vantrel {
namespace {

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Length of the hexadecimal prefix at the start of `text`, 0 when there is none.
std::size_t HexPrefixLength(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) return 1;
  return 0;
}

}  // namespace

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return std::nullopt;
  text.remove_prefix(pos);

  bool negative = false;
  // The blank test above guarantees a character here; after the sign the text may be empty, which
  // both branches refuse.
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }

  if (std::size_t prefix = HexPrefixLength(text); prefix > 0) {
    text.remove_prefix(prefix);
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
      std::optional<unsigned> digit = HexDigit(c);
      if (!digit) return std::nullopt;
      value = value * 16 + *digit;
    }
    // Unsigned negation wraps: "-$1" becomes 0xFFFFFFFF, which is -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  if (text.empty()) return std::nullopt;
  // Accumulate the magnitude in 64 bits; more than ten significant digits cannot fit anyway.
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // 2^31 itself must pass for "-2147483648"; the range test below refuses it without the minus.
    // Testing after every digit also keeps long input from overflowing 64 bits.
    if (magnitude > std::int64_t{1} << 31) return std::nullopt;
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t NumberOr(std::string_view text, std::int32_t fallback) {
  return ParseNumber(text).value_or(fallback);
}

}  // namespace vantrel
