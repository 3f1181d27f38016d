#include "output/AnsiText.h"

#include "output/EscapeSequence.h"

namespace vantrel {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Collects a line's plain text and its spans, merging neighbouring stretches of one style.
class LineBuilder {
 public:
  LineBuilder(std::string& plain, std::vector<StyleSpan>& spans) : plain_(plain), spans_(spans) {
    plain_.clear();
    spans_.clear();
  }

  void Append(std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    const auto start = static_cast<std::uint32_t>(plain_.size());
    const auto length = static_cast<std::uint32_t>(text.size());
    plain_.append(text);
    if (style.IsPlain()) return;
    if (!spans_.empty() && spans_.back().start + spans_.back().length == start &&
        spans_.back().style == style) {
      spans_.back().length += length;
    } else {
      spans_.push_back({start, length, style});
    }
  }

 private:
  std::string& plain_;
  std::vector<StyleSpan>& spans_;
};

// After `sequence` a terminal shows the line otherwise than its text without escapes: the
// cursor moves (to a column, forward, back) or an erase reaches back over what was written.
// An erase to the line's end (CSI K, CSI 0 K) changes nothing where nothing moved the cursor:
// it is at the end of the text, as gcc's coloured output leaves it after each colour.
bool EditsLine(const EscapeSequence& sequence) {
  switch (sequence.command) {
    case 'G':
    case 'C':
    case 'D':
      return true;
    case 'K': {
      const int part = FirstParameter(sequence.params, 0);
      return part == 1 || part == 2;
    }
    default:
      return false;
  }
}

}  // namespace

bool AnsiDecoder::Decode(std::string_view line, std::string& plain, std::vector<StyleSpan>& spans) {
  edited_ = false;
  std::size_t at = FindEscape(line, 0);
  if (at == kNone && current_.IsPlain()) return false;

  LineBuilder out(plain, spans);
  std::size_t pos = 0;
  while (at != kNone) {
    out.Append(line.substr(pos, at - pos), current_);
    const EscapeSequence sequence = ReadEscape(line, at);
    // Left open at the line's end: the rest is no text.
    if (sequence.open) return true;
    if (sequence.command == 'm') {
      ApplySgr(sequence.params, current_);
    } else if (EditsLine(sequence)) {
      edited_ = true;
    }
    pos = sequence.end;
    at = FindEscape(line, pos);
  }
  if (pos < line.size()) out.Append(line.substr(pos), current_);
  return true;
}

}  // namespace vantrel
