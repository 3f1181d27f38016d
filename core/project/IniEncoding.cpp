#include "project/IniEncoding.h"

#include <algorithm>
#include <utility>

namespace vantrel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(char32_t code, std::string& out) {
  auto put = [&out](char32_t byte) { out += static_cast<char>(static_cast<unsigned char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

void AppendUtf16Unit(char32_t unit, bool little_endian, std::string& out) {
  char low = static_cast<char>(unit & 0xFF);
  char high = static_cast<char>((unit >> 8) & 0xFF);
  out += little_endian ? low : high;
  out += little_endian ? high : low;
}

std::string Utf16ToUtf8(std::string_view bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit_at = [&](std::size_t i) -> char32_t {
    char32_t first = static_cast<unsigned char>(bytes[i]);
    char32_t second = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (first | (second << 8)) : ((first << 8) | second);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t unit = unit_at(i);
    if (IsHighSurrogate(unit) && i + 3 < bytes.size() && IsLowSurrogate(unit_at(i + 2))) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 2) - 0xDC00), out);
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(kReplacement, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  if (i < bytes.size()) AppendUtf8(kReplacement, out);  // half a unit at the end
  return out;
}

// The code point of the UTF-8 sequence at the start of `text` and its length in bytes; an
// invalid start (overlong, surrogate, beyond U+10FFFF, cut short) gives U+FFFD for one byte.
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view text) {
  auto byte = [&](std::size_t i) -> char32_t { return static_cast<unsigned char>(text[i]); };
  char32_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() < length) return {kReplacement, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {kReplacement, 1};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {kReplacement, 1};
  }
  return {code, length};
}

std::string Utf8ToUtf16(std::string_view text, bool little_endian) {
  std::string out;
  out.reserve(2 * text.size() + 2);
  AppendUtf16Unit(0xFEFF, little_endian, out);
  while (!text.empty()) {
    auto [code, length] = NextCodePoint(text);
    text.remove_prefix(length);
    if (code >= 0x10000) {
      AppendUtf16Unit(0xD800 + ((code - 0x10000) >> 10), little_endian, out);
      AppendUtf16Unit(0xDC00 + ((code - 0x10000) & 0x3FF), little_endian, out);
    } else {
      AppendUtf16Unit(code, little_endian, out);
    }
  }
  return out;
}

// UTF-16 without a byte-order mark, told by its NULs: 8-bit INI text has none, while UTF-16 of
// the mostly ASCII text of an INI file has one in nearly every other byte. True for little-endian
// when the first unit is an ASCII character with its NUL second and at least half of the first
// kProbeUnits units look the same way.
bool LooksLikeUtf16(std::string_view bytes, bool little_endian) {
  constexpr std::size_t kProbeUnits = 256;
  const std::size_t units = std::min(bytes.size() / 2, kProbeUnits);
  if (units == 0) return false;
  std::size_t ascii = 0;
  for (std::size_t k = 0; k < units; ++k) {
    const char text = bytes[2 * k + (little_endian ? 0 : 1)];
    const char nul = bytes[2 * k + (little_endian ? 1 : 0)];
    const bool is_ascii = nul == '\0' && text != '\0' && static_cast<unsigned char>(text) < 0x80;
    if (k == 0 && !is_ascii) return false;
    if (is_ascii) ++ascii;
  }
  return ascii * 2 >= units;
}

}  // namespace

IniText DecodeIniFile(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    return {IniEncoding::kUtf16Le, Utf16ToUtf8(bytes.substr(2), true)};
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return {IniEncoding::kUtf16Be, Utf16ToUtf8(bytes.substr(2), false)};
  }
  if (LooksLikeUtf16(bytes, true)) return {IniEncoding::kUtf16Le, Utf16ToUtf8(bytes, true)};
  if (LooksLikeUtf16(bytes, false)) return {IniEncoding::kUtf16Be, Utf16ToUtf8(bytes, false)};
  return {IniEncoding::kEightBit, std::string(bytes)};
}

std::string EncodeIniFile(IniEncoding encoding, std::string_view text) {
  switch (encoding) {
    case IniEncoding::kUtf16Le:
      return Utf8ToUtf16(text, true);
    case IniEncoding::kUtf16Be:
      return Utf8ToUtf16(text, false);
    case IniEncoding::kEightBit:
      break;
  }
  return std::string(text);
}

}  // namespace vantrel
