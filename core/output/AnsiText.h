#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// A colour as a terminal draws it: the terminal's default, or red, green and blue. The 16 and
// 256 palette colours are resolved to their RGB values when a line is decoded, so a reader
// never needs the palette.
struct TextColour {
  bool is_default = true;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const TextColour&) const = default;
};

// How a stretch of a line's text is drawn.
struct TextStyle {
  TextColour foreground;
  TextColour background;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool inverse = false;

  // Drawn as plain text: default colours and no emphasis.
  bool IsPlain() const { return *this == TextStyle{}; }
  bool operator==(const TextStyle&) const = default;
};

// The style of the bytes [start, start + length) of a line's plain text. A line's spans are in
// order, do not overlap, and leave out the stretches drawn plain.
struct StyleSpan {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  TextStyle style;

  bool operator==(const StyleSpan&) const = default;
};

// The RGB value of colour `index` of the 256-colour palette: 0 to 15 the 16 colours as xterm
// draws them by default, then the 6x6x6 colour cube and the 24 greys. (EscapeSequence.cpp, with
// the colour codes that name them.)
TextColour PaletteColour(std::uint8_t index);

// Takes terminal escape sequences out of a child's output lines. CSI sequences (colours and
// styles, erase, cursor moves) and OSC sequences (titles, hyperlinks) leave no text; the colours
// and styles they set become spans beside the plain text. A colour set on one line carries on
// into the next, as on a terminal, so one decoder serves one command's output, line after line.
// A line that moves the cursor or erases what it wrote reads otherwise on a terminal: Decode
// says so (Edited), and TerminalLine, which follows the same sequences, shows it as a terminal
// does.
class AnsiDecoder {
 public:
  // False for a line that holds no escape byte (ESC, 0x1B, or the UTF-8 form of a C1 control
  // that opens or closes a sequence, such as CSI U+009B) and starts plain, the common case:
  // the line is its own plain text and has no spans, and `plain` and `spans` are left as they
  // are, so most lines cost one scan and no copy. Otherwise true, and `plain` and `spans` are
  // replaced with the line's text without escapes and the spans of its styled stretches (none
  // when the whole line is drawn plain).
  //
  // A sequence left open at the line's end leaves no text. A lone ESC followed by a byte that
  // can end no sequence (a control character, non-ASCII text) is dropped alone. Other C1
  // controls, and 8-bit C1 bytes that are no UTF-8 (they may be Latin-1 or cp1252 text), stay
  // in the text.
  bool Decode(std::string_view line, std::string& plain, std::vector<StyleSpan>& spans);

  // The last line decoded held a sequence that moves the cursor (CSI G, C, D) or
  // erases back over its text (CSI 1 K, CSI 2 K), so a terminal shows it otherwise than
  // `plain`. An erase to the end (CSI K, as gcc writes after each colour) changes nothing
  // there: the cursor is at the end of the text.
  bool Edited() const { return edited_; }

  // The style the next line starts with.
  const TextStyle& Current() const { return current_; }
  // Sets it, after a line that was read another way (TerminalLine).
  void SetCurrent(const TextStyle& style) { current_ = style; }

 private:
  TextStyle current_;
  bool edited_ = false;
};

}  // namespace vantrel
