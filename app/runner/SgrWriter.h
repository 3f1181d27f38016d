#pragma once

#include <span>
#include <string>
#include <string_view>

#include "output/AnsiText.h"

namespace vantrel {

// Appends `text` to `out` with its spans written back as SGR sequences, so that a terminal draws
// the line in the colours its command gave it. Each span is opened with the codes of its style
// and closed with a reset, so the line ends plain whatever follows. A colour of the 16-colour
// palette is written as its 30-37 / 90-97 code (the terminal's own shade of it), one of the
// 256-colour palette as 38;5;n, any other as 24-bit 38;2;r;g;b. Spans reaching beyond the text
// are cut at its end.
void AppendWithSgr(std::string& out, std::string_view text, std::span<const StyleSpan> spans);

}  // namespace vantrel
