#include "output/TerminalLine.h"

#include <algorithm>
#include <utility>

namespace vantrel {
namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kC1Lead = 0xC2;
// Cells kept for the next line; a longer line's memory is let go.
constexpr std::size_t kKeptCells = std::size_t{1} << 16;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The number of bytes of the cell that starts at `pos`: a whole UTF-8 code point, or a byte
// that starts none. 0 when `text` ends before that is known and more bytes may follow (not
// `last`).
std::size_t CellLength(std::string_view text, std::size_t pos, bool last) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t need = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (pos + k == text.size()) return last ? 1 : 0;
    if (!IsContinuation(static_cast<unsigned char>(text[pos + k]))) return 1;
  }
  return 1 + need;
}

std::uint32_t Glyph(std::string_view bytes) {
  std::uint32_t glyph = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    glyph |= std::uint32_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
  }
  return glyph;
}

}  // namespace

void TerminalLine::Start(const TextStyle& style) {
  if (cells_.capacity() > kKeptCells) {
    std::vector<Cell>().swap(cells_);
  } else {
    cells_.clear();
  }
  cursor_ = 0;
  style_ = style;
  pending_.clear();
  in_string_ = false;
  redrawn_ = false;
}

void TerminalLine::Write(std::string_view bytes) {
  if (pending_.empty()) {
    Read(bytes, false);
    return;
  }
  // What the last piece left pending is read again with the bytes that follow it.
  std::string joined = std::exchange(pending_, std::string());
  joined.append(bytes);
  Read(joined, false);
}

void TerminalLine::End() {
  if (!pending_.empty() || in_string_) {
    const std::string rest = std::exchange(pending_, std::string());
    Read(rest, true);
  }
  in_string_ = false;
  pending_.clear();
}

void TerminalLine::Read(std::string_view text, bool last) {
  std::size_t pos = 0;
  if (in_string_) {
    const EscapeSequence rest = ReadStringRest(text);
    if (rest.open) {
      if (!last) pending_.assign(text.substr(rest.end));
      return;
    }
    in_string_ = false;
    pos = rest.end;
  }
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == '\r') {
      cursor_ = 0;
      redrawn_ = true;
      ++pos;
    } else if (byte == '\b') {
      if (cursor_ > 0) --cursor_;
      redrawn_ = true;
      ++pos;
    } else if (byte == 0) {
      ++pos;
    } else if (byte == kEsc || (byte == kC1Lead && pos + 1 < text.size() &&
                                OpensC1Sequence(static_cast<unsigned char>(text[pos + 1])))) {
      const EscapeSequence sequence = ReadEscape(text, pos);
      if (sequence.open) {
        // At the line's end it leaves no text; otherwise the next piece may end it.
        if (!last) {
          pending_.assign(text.substr(sequence.end));
          in_string_ = sequence.string;
        }
        return;
      }
      Follow(sequence);
      pos = sequence.end;
    } else if (byte < 0x80) {
      Put(byte);
      ++pos;
    } else {
      const std::size_t length = CellLength(text, pos, last);
      if (length == 0) {
        pending_.assign(text.substr(pos));
        return;
      }
      Put(Glyph(text.substr(pos, length)));
      pos += length;
    }
  }
}

void TerminalLine::Follow(const EscapeSequence& sequence) {
  // A count of 0 moves as far as 1 does, as on a terminal.
  const auto count = [&] {
    return static_cast<std::size_t>(std::max(1, FirstParameter(sequence.params, 1)));
  };
  switch (sequence.command) {
    case 'm':
      ApplySgr(sequence.params, style_);
      break;
    case 'K':
      Erase(FirstParameter(sequence.params, 0));
      break;
    case 'G':
      MoveTo(count() - 1);
      redrawn_ = true;
      break;
    case 'C':
      MoveTo(cursor_ + count());
      break;
    case 'D':
      MoveTo(cursor_ - std::min(cursor_, count()));
      redrawn_ = true;
      break;
    default:
      break;  // other sequences move between lines, or change what the log does not draw
  }
}

void TerminalLine::MoveTo(std::size_t column) {
  cursor_ = std::min(column, std::max(cells_.size(), kMaxColumn));
}

void TerminalLine::Erase(int part) {
  switch (part) {
    case 0:
      if (cursor_ < cells_.size()) {
        cells_.resize(cursor_);
        redrawn_ = true;
      }
      break;
    case 1: {
      const std::size_t end = std::min(cursor_ + 1, cells_.size());
      std::fill_n(cells_.begin(), end, Cell{0, TextStyle{}});
      redrawn_ = true;
      break;
    }
    case 2:
      cells_.clear();
      redrawn_ = true;
      break;
    default:
      break;
  }
}

void TerminalLine::Put(std::uint32_t glyph) {
  if (cursor_ < cells_.size()) {
    cells_[cursor_] = Cell{glyph, style_};
  } else {
    cells_.resize(cursor_, Cell{0, TextStyle{}});  // the cells skipped are blanks
    cells_.push_back(Cell{glyph, style_});
  }
  ++cursor_;
}

void TerminalLine::Render(std::string& text, std::vector<StyleSpan>& spans) const {
  text.clear();
  spans.clear();
  std::size_t end = cells_.size();
  while (end > 0 && cells_[end - 1].glyph == 0) --end;
  for (std::size_t i = 0; i < end; ++i) {
    const Cell& cell = cells_[i];
    const auto start = static_cast<std::uint32_t>(text.size());
    if (cell.glyph == 0) {
      text.push_back(' ');
      continue;
    }
    for (std::uint32_t glyph = cell.glyph; glyph != 0; glyph >>= 8) {
      text.push_back(static_cast<char>(glyph & 0xFF));
    }
    if (cell.style.IsPlain()) continue;
    const auto length = static_cast<std::uint32_t>(text.size()) - start;
    if (!spans.empty() && spans.back().start + spans.back().length == start &&
        spans.back().style == cell.style) {
      spans.back().length += length;
    } else {
      spans.push_back({start, length, cell.style});
    }
  }
}

}  // namespace vantrel
