#pragma once

// Colour spans written short, for tests that compare them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output/AnsiText.h"

namespace vantrel::testing {

inline std::string Hex(const TextColour& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// Spans written short: "start+length:attributes" with fg=/bg= colours and b, i, u, r for bold,
// italic, underline and inverse, e.g. "0+14:b 15+7:fg=cd0000,b".
inline std::string Describe(const std::vector<StyleSpan>& spans) {
  std::string out;
  for (const StyleSpan& span : spans) {
    if (!out.empty()) out += ' ';
    out += std::to_string(span.start) + '+' + std::to_string(span.length) + ':';
    std::vector<std::string> parts;
    const TextStyle& s = span.style;
    if (!s.foreground.is_default) parts.push_back("fg=" + Hex(s.foreground));
    if (!s.background.is_default) parts.push_back("bg=" + Hex(s.background));
    if (s.bold) parts.push_back("b");
    if (s.italic) parts.push_back("i");
    if (s.underline) parts.push_back("u");
    if (s.inverse) parts.push_back("r");
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  }
  return out;
}

// What a reader may rely on: spans in order, not overlapping, inside the text, none plain.
inline void ExpectWellFormed(const std::string& plain, const std::vector<StyleSpan>& spans) {
  std::uint32_t end = 0;
  for (const StyleSpan& span : spans) {
    EXPECT_GE(span.start, end);
    EXPECT_GT(span.length, 0u);
    EXPECT_FALSE(span.style.IsPlain());
    end = span.start + span.length;
  }
  EXPECT_LE(end, plain.size());
}

}  // namespace vantrel::testing
