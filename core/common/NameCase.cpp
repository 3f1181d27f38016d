#include "common/NameCase.h"

#include <algorithm>

namespace vantrel {
namespace {

// The length of the UTF-8 sequence at the start of `text` and its character, or 0 when the
// bytes there do not form a valid, shortest-form sequence.
std::size_t DecodeUtf8(std::string_view text, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    character = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return 0;
  character = value;
  return length;
}

// A range of capitals: every `step`-th character from `first` to `last` maps to itself plus
// `offset` (step 2 for alphabets that pair each capital with the small letter after it).
struct FoldRange {
  char32_t first;
  char32_t last;
  char32_t step;
  char32_t offset;
};

constexpr FoldRange kFoldRanges[] = {
    // ASCII, and the Latin-1 capitals around the multiplication sign
    {U'A', U'Z', 1, 32},
    {0x00C0, 0x00D6, 1, 32},
    {0x00D8, 0x00DE, 1, 32},
    // Latin Extended-A: each capital followed by its small letter
    {0x0100, 0x012E, 2, 1},
    {0x0132, 0x0136, 2, 1},
    {0x0139, 0x0147, 2, 1},
    {0x014A, 0x0176, 2, 1},
    {0x0179, 0x017D, 2, 1},
    // Greek
    {0x0386, 0x0386, 1, 0x26},
    {0x0388, 0x038A, 1, 0x25},
    {0x038C, 0x038C, 1, 0x40},
    {0x038E, 0x038F, 1, 0x3F},
    {0x0391, 0x03A1, 1, 32},
    {0x03A3, 0x03AB, 1, 32},
    // Cyrillic
    {0x0400, 0x040F, 1, 0x50},
    {0x0410, 0x042F, 1, 32},
    {0x0460, 0x0480, 2, 1},
    {0x048A, 0x04BE, 2, 1},
    {0x04C1, 0x04CD, 2, 1},
    {0x04D0, 0x052E, 2, 1},
    // Armenian
    {0x0531, 0x0556, 1, 0x30},
    // Latin Extended Additional (Vietnamese among others)
    {0x1E00, 0x1E94, 2, 1},
    {0x1EA0, 0x1EFE, 2, 1},
    // full-width Latin
    {0xFF21, 0xFF3A, 1, 32},
};

int CompareFolded(std::string_view a, std::string_view b) {
  std::size_t i = 0, k = 0;
  while (i < a.size() && k < b.size()) {
    char32_t ca, cb;
    std::size_t la = DecodeUtf8(a.substr(i), ca);
    std::size_t lb = DecodeUtf8(b.substr(k), cb);
    if (la == 0) {
      ca = static_cast<unsigned char>(a[i]);
      la = 1;
    }
    if (lb == 0) {
      cb = static_cast<unsigned char>(b[k]);
      lb = 1;
    }
    ca = FoldLetter(ca);
    cb = FoldLetter(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
    i += la;
    k += lb;
  }
  if (i < a.size()) return 1;
  if (k < b.size()) return -1;
  return 0;
}

}  // namespace

std::u32string NameCharacters(std::string_view name) {
  std::u32string characters;
  characters.reserve(name.size());
  while (!name.empty()) {
    char32_t c;
    std::size_t length = DecodeUtf8(name, c);
    if (length == 0) {
      c = static_cast<unsigned char>(name.front());
      length = 1;
    }
    characters.push_back(c);
    name.remove_prefix(length);
  }
  return characters;
}

char32_t FoldLetter(char32_t c) {
  if (c < U'A') return c;
  if (c < 0x80) return c <= U'Z' ? c + 32 : c;
  switch (c) {
    case 0x0130:
      return U'i';  // capital I with dot above
    case 0x0178:
      return 0x00FF;  // capital Y with diaeresis
    case 0x03C2:
      return 0x03C3;  // final sigma folds like sigma
    default:
      break;
  }
  for (const FoldRange& range : kFoldRanges) {
    if (c >= range.first && c <= range.last && (c - range.first) % range.step == 0) {
      return c + range.offset;
    }
  }
  return c;
}

bool EqualsNameNoCase(std::string_view a, std::string_view b) { return CompareFolded(a, b) == 0; }

bool NameLessNoCase(std::string_view a, std::string_view b) {
  const int folded = CompareFolded(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace vantrel
