#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/AnsiText.h"
#include "output/EscapeSequence.h"

namespace vantrel {

// One line of output as a terminal shows it while a tool redraws it in place (a progress bar,
// a build's status line). A carriage return goes back to the line's start, a backspace one
// character back (not before the start), CSI n G to column n, CSI n C forward and CSI n D back,
// and what follows overwrites what was there: "abcdef\rXY" shows "XYcdef", "abc\b\bZ" shows
// "aZc". CSI K (CSI 0 K) erases from the cursor to the end of the line, CSI 1 K from its start to
// the cursor and CSI 2 K all of it; the cursor stays where it is. A cell is one UTF-8 code point
// (a byte that is no UTF-8 is a cell of its own) and keeps the style it was written in; a tab
// or another control character is a cell too, as AnsiDecoder keeps it in the text, and a wide
// character takes one cell. Nothing wraps: the line is as wide as what is written on it. A cell
// costs 16 bytes, which suits a line a terminal shows rather than one of megabytes.
//
// The bytes come piece by piece, however they are cut: an escape sequence or a code point cut
// between two pieces waits for the rest. Only the cells are kept, never the bytes that drew
// them, so a line redrawn for minutes costs the same per byte as any other. Everything else is
// read as AnsiDecoder reads it (one grammar, EscapeSequence.h): a line that no byte moves back
// or erases gives AnsiDecoder's text and spans.
class TerminalLine {
 public:
  // A cursor move (CSI G, CSI C) stops at this column, or at the end of what is written when
  // that lies further: no terminal is wider, and a move alone never makes a line longer than
  // that.
  static constexpr std::size_t kMaxColumn = 4096;

  // Starts an empty line in `style` (the style the output is in), the cursor at its start.
  void Start(const TextStyle& style);
  // Takes the line's next bytes: no line feed (the caller splits lines) and no NUL (a terminal
  // ignores them; the caller drops them before escape sequences are read).
  void Write(std::string_view bytes);
  // The line has ended: a sequence left open leaves no text, and a code point cut short is text
  // byte by byte, as AnsiDecoder reads the end of a line.
  void End();

  // The line as it stands: the text of its cells up to the last one written (a cell erased or
  // skipped before it is a plain blank), and the spans of its styled cells.
  void Render(std::string& text, std::vector<StyleSpan>& spans) const;
  // Since Start, the cursor went back (a carriage return, a backspace, CSI G or D) or written
  // cells were erased: what shows may still change under what was written.
  bool Redrawn() const { return redrawn_; }
  // The style the output is in after the bytes taken.
  const TextStyle& Style() const { return style_; }

 private:
  struct Cell {
    std::uint32_t glyph;  // the code point's UTF-8 bytes, the first in the lowest; 0: blank
    TextStyle style;
  };

  // Reads `text`; `last`: no byte follows it on this line.
  void Read(std::string_view text, bool last);
  void Follow(const EscapeSequence& sequence);
  void Put(std::uint32_t glyph);
  void MoveTo(std::size_t column);
  void Erase(int part);

  std::vector<Cell> cells_;
  std::size_t cursor_ = 0;
  TextStyle style_;
  // The start of a sequence or code point that the last piece ended inside.
  std::string pending_;
  bool in_string_ = false;  // the last piece ended in a string sequence's text
  bool redrawn_ = false;
};

}  // namespace vantrel
