#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// The program's one rule for reading a number out of a text (INI integers and booleans, command
// numbers in section names, filter rule fields, error-line numbers):
//   - spaces before the number are skipped;
//   - then an optional "+" or "-";
//   - then either decimal digits, or one to eight hexadecimal digits (either letter case) after
//     a "$", "x", "X", "0x" or "0X" prefix;
//   - the digits must run to the end of the text.
// Gives std::nullopt for an empty text, any other character (a blank after the digits included)
// and a decimal value outside the signed 32-bit range. Hexadecimal values are taken as 32 bits,
// so "$FFFFFFFF" is -1.
std::optional<std::int32_t> ParseNumber(std::string_view text);

// ParseNumber with a fallback: `fallback` when the text is not a number.
std::int32_t NumberOr(std::string_view text, std::int32_t fallback);

}  // namespace vantrel
