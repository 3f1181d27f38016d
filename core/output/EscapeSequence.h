#pragma once

#include <cstddef>
#include <string_view>

#include "output/AnsiText.h"

namespace vantrel {

// The grammar of the escape sequences in a child's output, shared by their two readers:
// AnsiDecoder, which takes them out of a whole line, and TerminalLine, which follows them as a
// terminal does while a line is written piece by piece. One grammar keeps the two in step: a
// line neither of them edits reads the same through both.

// The position of the first byte at or after `from` that starts an escape sequence: ESC, or the
// UTF-8 form of a C1 control that opens or closes one (OpensC1Sequence). npos when there is none.
std::size_t FindEscape(std::string_view line, std::size_t from);

// The byte after a UTF-8 C1 lead byte (0xC2) makes the pair a control that opens or closes a
// sequence: CSI, OSC, ST, and the strings DCS, SOS, PM and APC. The other C1 controls draw
// nothing on a terminal and are left in the text.
bool OpensC1Sequence(unsigned char second);

// One escape sequence as ReadEscape reads it.
struct EscapeSequence {
  // The position after the sequence. When `open`, the line ended before the sequence did, and
  // the bytes from `end` on (none when it is the line's size) are to be read again together
  // with the bytes that follow them.
  std::size_t end = 0;
  bool open = false;
  // Left open inside the text of a string sequence (OSC, DCS, SOS, PM or APC, which runs to BEL
  // or ST): the string goes on in the bytes that follow (ReadStringRest), read from `end`.
  bool string = false;
  // The final byte of a CSI sequence without private markers or intermediate bytes (its
  // parameters are digits, ';' and ':'), such as 'm' (colours), 'K' (erase) or 'G' (to a
  // column); 0 for any other sequence. Such a sequence's parameters are `params`.
  char command = 0;
  std::string_view params;
};

// Reads the sequence that starts at `at`: an ESC, or a C1 lead byte followed by a byte that
// OpensC1Sequence. A byte that no sequence of its kind holds ends it unread: it is text, or the
// start of the next sequence. A lone ESC followed by a byte that can end no sequence (a control
// character, non-ASCII text) is a sequence alone.
EscapeSequence ReadEscape(std::string_view line, std::size_t at);
// The rest of a string sequence that an earlier piece of the line left open: `text` starts in
// its text.
EscapeSequence ReadStringRest(std::string_view text);

// The first parameter of a CSI sequence's `params` ("12;3" gives 12), or `fallback` when it is
// empty. Large numbers are held at a bound that no terminal reaches.
int FirstParameter(std::string_view params, int fallback);

// Applies the parameters of an SGR sequence ("ESC [ params m") to `style`. Codes that change
// nothing the log draws (faint, blink, strike-through, fonts, underline colour) are skipped,
// with the arguments of their extended colours.
void ApplySgr(std::string_view params, TextStyle& style);

}  // namespace vantrel
