// The engine's shared helpers (core/common/): text and number handling, letter case of names, item
// files and their numbered backups, the environment and the errors a user action shows. Everything
// else in the engine may use them; they use only the platform layer.
#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the whole engine. Texts are 8-bit and compared byte for byte,
// letter case folded for ASCII letters only.
namespace vantrel {

// `c` with an ASCII capital letter made small; every other byte (8-bit letters included) as is.
constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when both texts are equal without regard to ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

std::string ToLowerAscii(std::string_view text);

// Removes blanks and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);

// Removes every character at or below the space character (blanks and control characters) at
// both ends. Bytes are compared as unsigned, so 8-bit letters are never removed. Defined here so
// that the filter's test for a blank line, made on every line of output, costs no call.
constexpr std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace vantrel
