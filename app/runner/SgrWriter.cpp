/*
 * Rebuilds a styled line as terminal text in one pass over its spans, copying unstyled text
 * between them unchanged. Each span's style becomes one escape sequence, for which the colours are
 * tried from the shortest code to the longest: palette, cube, grey ramp, then plain RGB. Nothing
 * is kept between calls; output is only appended to the caller's string.
 */
#include "runner/SgrWriter.h"

#include <algorithm>
#include <cstdint>

namespace vantrel {
namespace {

// The step 0 to 5 of a level of the 256-colour cube, or -1 when no step has this value.
int CubeStep(std::uint8_t level) {
  if (level == 0) return 0;
  // Steps 1 to 5 are 95, 135, 175, 215 and 255, so 135 gives 2. Without the lower bound, 55 would
  // pass as step 0.
  if (level < 95 || (level - 55) % 40 != 0) return -1;
  return (level - 55) / 40;
}

// "38;..." for a foreground (base 30), "48;..." for a background (base 40).
void AppendColour(std::string& out, const TextColour& colour, int base) {
  for (int index = 0; index < 16; ++index) {
    if (PaletteColour(static_cast<std::uint8_t>(index)) == colour) {
      out += std::to_string(index < 8 ? base + index : base + 60 + index - 8);
      return;
    }
  }
  const std::string extended = std::to_string(base + 8);
  const int red = CubeStep(colour.red), green = CubeStep(colour.green),
            blue = CubeStep(colour.blue);
  if (red >= 0 && green >= 0 && blue >= 0) {
    out += extended + ";5;" + std::to_string(16 + 36 * red + 6 * green + blue);
    return;
  }
  // The grey ramp runs from 8 to 238 in tens: 118 gives 232 + 11 = 243.
  if (colour.red == colour.green && colour.green == colour.blue && colour.red >= 8 &&
      colour.red <= 238 && (colour.red - 8) % 10 == 0) {
    out += extended + ";5;" + std::to_string(232 + (colour.red - 8) / 10);
    return;
  }
  out += extended + ";2;" + std::to_string(colour.red) + ';' + std::to_string(colour.green) + ';' +
         std::to_string(colour.blue);
}

void AppendOpening(std::string& out, const TextStyle& style) {
  out += "\x1b[";
  const std::size_t codes = out.size();
  const auto add = [&](const char* code) {
    if (out.size() > codes) out += ';';
    out += code;
  };
  if (style.bold) add("1");
  if (style.italic) add("3");
  if (style.underline) add("4");
  if (style.inverse) add("7");
  if (!style.foreground.is_default) {
    // Adds only the separator, since AppendColour writes the code itself: bold with palette colour
    // 1 gives "1;31".
    add("");
    AppendColour(out, style.foreground, 30);
  }
  if (!style.background.is_default) {
    add("");
    AppendColour(out, style.background, 40);
  }
  out += 'm';
}

}  // namespace

void AppendWithSgr(std::string& out, std::string_view text, std::span<const StyleSpan> spans) {
  std::size_t done = 0;
  for (const StyleSpan& span : spans) {
    // `done` never exceeds the text's size, so the clamp's bounds stay ordered. Of overlapping
    // spans the earlier wins: after 0-5, a span 3-8 styles only 5-8.
    const std::size_t start = std::clamp<std::size_t>(span.start, done, text.size());
    const std::size_t end =
        std::min<std::size_t>(std::size_t{span.start} + span.length, text.size());
    if (end <= start) continue;
    out.append(text.substr(done, start - done));
    AppendOpening(out, span.style);
    out.append(text.substr(start, end - start));
    out += "\x1b[m";
    done = end;
  }
  out.append(text.substr(done));
}

}  // namespace vantrel
