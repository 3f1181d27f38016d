#include "output/EscapeSequence.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vantrel {
namespace {

constexpr char kEsc = '\x1b';
// The first byte of the two-byte UTF-8 form of the C1 controls U+0080 to U+009F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Csi = 0x9B;
constexpr unsigned char kC1St = 0x9C;
constexpr std::size_t kNone = std::string_view::npos;
// Larger numbers mean nothing to a terminal; stopping here keeps the arithmetic from
// overflowing.
constexpr int kMaxNumber = 100000;

unsigned char ByteAt(std::string_view text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// One parameter of an SGR sequence with its colon-separated sub-parameters; an empty one is 0.
struct SgrParam {
  static constexpr std::size_t kMaxValues = 6;
  std::array<int, kMaxValues> values{};
  std::size_t count = 0;
};

// Reads the parameters of an SGR sequence ("1;38;5;208", "38:2::255:0:0", "") one by one.
class SgrReader {
 public:
  explicit SgrReader(std::string_view params) : rest_(params) {}

  bool Next(SgrParam& param) {
    if (done_) return false;
    param = SgrParam{};
    int value = 0;
    std::size_t i = 0;
    for (; i < rest_.size() && rest_[i] != ';'; ++i) {
      const char c = rest_[i];
      if (c == ':') {
        Store(param, value);
        value = 0;
      } else if (value < kMaxNumber) {
        value = value * 10 + (c - '0');
      }
    }
    Store(param, value);
    if (i == rest_.size()) {
      done_ = true;
    } else {
      rest_.remove_prefix(i + 1);
    }
    return true;
  }

 private:
  static void Store(SgrParam& param, int value) {
    if (param.count < SgrParam::kMaxValues) param.values[param.count] = value;
    ++param.count;
  }

  std::string_view rest_;
  bool done_ = false;
};

bool IsByte(int value) { return value >= 0 && value <= 255; }

TextColour Rgb(int red, int green, int blue) {
  return {false, static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
          static_cast<std::uint8_t>(blue)};
}

// An extended colour ("5;n" or "2;r;g;b") from the parameters after 38, 48 or 58.
bool ColourFromNext(SgrReader& reader, TextColour& colour) {
  SgrParam kind;
  if (!reader.Next(kind)) return false;
  if (kind.values[0] == 5) {
    SgrParam index;
    if (!reader.Next(index) || !IsByte(index.values[0])) return false;
    colour = PaletteColour(static_cast<std::uint8_t>(index.values[0]));
    return true;
  }
  if (kind.values[0] == 2) {
    SgrParam red, green, blue;
    if (!reader.Next(red) || !reader.Next(green) || !reader.Next(blue)) return false;
    if (!IsByte(red.values[0]) || !IsByte(green.values[0]) || !IsByte(blue.values[0])) {
      return false;
    }
    colour = Rgb(red.values[0], green.values[0], blue.values[0]);
    return true;
  }
  return false;
}

// An extended colour from the sub-parameters of 38, 48 or 58: "38:5:n", "38:2:id:r:g:b" (with a
// colour space id, often empty) or "38:2:r:g:b" (without, as many programs write it).
bool ColourFromSub(const SgrParam& param, TextColour& colour) {
  const auto& v = param.values;
  if (v[1] == 5 && param.count >= 3 && IsByte(v[2])) {
    colour = PaletteColour(static_cast<std::uint8_t>(v[2]));
    return true;
  }
  if (v[1] != 2 || param.count < 5) return false;
  const std::size_t first = param.count >= 6 ? 3 : 2;
  if (!IsByte(v[first]) || !IsByte(v[first + 1]) || !IsByte(v[first + 2])) return false;
  colour = Rgb(v[first], v[first + 1], v[first + 2]);
  return true;
}

// A sequence that ends before `end`.
EscapeSequence EndsAt(std::size_t end) {
  EscapeSequence sequence;
  sequence.end = end;
  return sequence;
}

// A sequence left open by the line's end, to be read again from `end` (in a string's text when
// `string`).
EscapeSequence OpenFrom(std::size_t end, bool string) {
  EscapeSequence sequence;
  sequence.end = end;
  sequence.open = true;
  sequence.string = string;
  return sequence;
}

// A string sequence (OSC, DCS, SOS, PM, APC) whose text starts at `pos`: it ends after its BEL
// or ST. Any other ESC ends it too and starts a sequence of its own, as on a terminal, so a
// string left open loses no more than the text up to the next escape; with none, the rest of
// the line is its text. An ESC or a C1 lead byte that ends the line may be the start of an ST.
EscapeSequence ReadString(std::string_view line, std::size_t pos) {
  for (; pos < line.size(); ++pos) {
    const unsigned char byte = ByteAt(line, pos);
    const bool last = pos + 1 == line.size();
    if (byte == 0x07) return EndsAt(pos + 1);
    if (byte == kEsc) {
      if (last) return OpenFrom(pos, true);
      return EndsAt(line[pos + 1] == '\\' ? pos + 2 : pos);
    }
    if (byte == kC1Lead) {
      if (last) return OpenFrom(pos, true);
      if (ByteAt(line, pos + 1) == kC1St) return EndsAt(pos + 2);
    }
  }
  return OpenFrom(line.size(), true);
}

// A CSI sequence whose parameters start at `pos`; `at` is where the sequence starts.
EscapeSequence ReadCsi(std::string_view line, std::size_t at, std::size_t pos) {
  const std::size_t params_start = pos;
  // Private forms ("ESC [ > 4 ; 2 m", "ESC [ ? 25 l") set other things than the plain ones: their
  // parameters hold one of < = > ?.
  bool marked = false;
  for (; pos < line.size() && InRange(ByteAt(line, pos), 0x30, 0x3F); ++pos) {
    marked = marked || ByteAt(line, pos) >= 0x3C;
  }
  const std::size_t params_end = pos;
  while (pos < line.size() && InRange(ByteAt(line, pos), 0x20, 0x2F)) ++pos;
  if (pos == line.size()) return OpenFrom(at, false);
  const unsigned char final_byte = ByteAt(line, pos);
  // A byte no CSI holds ends the sequence and is read again as text or as a new escape.
  if (!InRange(final_byte, 0x40, 0x7E)) return EndsAt(pos);
  EscapeSequence sequence = EndsAt(pos + 1);
  if (!marked && params_end == pos) {
    sequence.command = static_cast<char>(final_byte);
    sequence.params = line.substr(params_start, params_end - params_start);
  }
  return sequence;
}

}  // namespace

bool OpensC1Sequence(unsigned char second) {
  return second == kC1Csi || second == 0x9D || second == kC1St || second == 0x90 ||
         second == 0x98 || second == 0x9E || second == 0x9F;
}

std::size_t FindEscape(std::string_view line, std::size_t from) {
  // Both searches use memchr, since most lines hold neither byte and this is the whole cost of
  // a plain line.
  if (from >= line.size()) return kNone;
  const char* begin = line.data();
  const char* end = begin + line.size();
  const void* esc = std::memchr(begin + from, kEsc, line.size() - from);
  const char* c1_end = esc ? static_cast<const char*>(esc) : end;
  for (const char* at = begin + from; at < c1_end; ++at) {
    at = static_cast<const char*>(std::memchr(at, kC1Lead, static_cast<std::size_t>(c1_end - at)));
    if (!at) break;
    if (at + 1 < end && OpensC1Sequence(static_cast<unsigned char>(at[1]))) {
      return static_cast<std::size_t>(at - begin);
    }
  }
  return esc ? static_cast<std::size_t>(static_cast<const char*>(esc) - begin) : kNone;
}

EscapeSequence ReadEscape(std::string_view line, std::size_t at) {
  if (line[at] != kEsc) {
    // The UTF-8 form of a C1 control that opens or closes a sequence.
    const unsigned char c1 = ByteAt(line, at + 1);
    if (c1 == kC1Csi) return ReadCsi(line, at, at + 2);
    if (c1 == kC1St) return EndsAt(at + 2);
    return ReadString(line, at + 2);
  }
  if (at + 1 == line.size()) return OpenFrom(at, false);
  switch (line[at + 1]) {
    case '[':
      return ReadCsi(line, at, at + 2);
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      return ReadString(line, at + 2);
    default:
      break;
  }
  // ESC, intermediate bytes, a final byte: charset choices ("ESC ( B"), keypad modes, saving
  // the cursor. A byte that can end no sequence ends it unread: a control character, non-ASCII
  // text, another ESC.
  std::size_t pos = at + 1;
  while (pos < line.size() && InRange(ByteAt(line, pos), 0x20, 0x2F)) ++pos;
  if (pos == line.size()) return OpenFrom(at, false);
  if (InRange(ByteAt(line, pos), 0x30, 0x7E)) return EndsAt(pos + 1);
  return EndsAt(pos);
}

EscapeSequence ReadStringRest(std::string_view text) { return ReadString(text, 0); }

int FirstParameter(std::string_view params, int fallback) {
  int value = 0;
  std::size_t i = 0;
  for (; i < params.size() && params[i] != ';' && params[i] != ':'; ++i) {
    if (value < kMaxNumber) value = value * 10 + (params[i] - '0');
  }
  return i == 0 ? fallback : value;
}

void ApplySgr(std::string_view params, TextStyle& style) {
  SgrReader reader(params);
  SgrParam param;
  while (reader.Next(param)) {
    const int code = param.values[0];
    if (code >= 30 && code <= 37) {
      style.foreground = PaletteColour(static_cast<std::uint8_t>(code - 30));
    } else if (code >= 40 && code <= 47) {
      style.background = PaletteColour(static_cast<std::uint8_t>(code - 40));
    } else if (code >= 90 && code <= 97) {
      style.foreground = PaletteColour(static_cast<std::uint8_t>(code - 90 + 8));
    } else if (code >= 100 && code <= 107) {
      style.background = PaletteColour(static_cast<std::uint8_t>(code - 100 + 8));
    } else if (code == 38 || code == 48 || code == 58) {
      TextColour colour;
      const bool read =
          param.count > 1 ? ColourFromSub(param, colour) : ColourFromNext(reader, colour);
      if (read && code == 38) style.foreground = colour;
      if (read && code == 48) style.background = colour;
    } else {
      switch (code) {
        case 0:
          style = TextStyle{};
          break;
        case 1:
          style.bold = true;
          break;
        case 3:
          style.italic = true;
          break;
        // "4:0" ends underlining; "4:1" to "4:5" are its kinds (single, double, curly, ...).
        case 4:
          style.underline = param.count < 2 || param.values[1] != 0;
          break;
        case 7:
          style.inverse = true;
          break;
        case 21:
          style.underline = true;
          break;  // doubly underlined
        case 22:
          style.bold = false;
          break;
        case 23:
          style.italic = false;
          break;
        case 24:
          style.underline = false;
          break;
        case 27:
          style.inverse = false;
          break;
        case 39:
          style.foreground = TextColour{};
          break;
        case 49:
          style.background = TextColour{};
          break;
        default:
          break;
      }
    }
  }
}

TextColour PaletteColour(std::uint8_t index) {
  // The 16 colours as xterm draws them by default.
  static constexpr std::array<std::array<std::uint8_t, 3>, 16> kSixteen{{
      {0, 0, 0},
      {205, 0, 0},
      {0, 205, 0},
      {205, 205, 0},
      {0, 0, 238},
      {205, 0, 205},
      {0, 205, 205},
      {229, 229, 229},
      {127, 127, 127},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {92, 92, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  if (index < 16) return Rgb(kSixteen[index][0], kSixteen[index][1], kSixteen[index][2]);
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return Rgb(grey, grey, grey);
  }
  // The 6x6x6 cube: each step of 0 to 5 is 0, 95, 135, 175, 215 or 255.
  const int cube = index - 16;
  const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  return Rgb(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
}

}  // namespace vantrel
