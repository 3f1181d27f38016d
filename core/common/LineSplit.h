#pragma once

#include <string_view>

namespace vantrel {

// Takes the first line off `rest` and returns it without its line end. CR LF, LF and a lone CR
// each end a line; a last line without an end is a line too, so a text that ends with a line
// end has no empty line after it, and an empty text has no lines. `line_end`, when given,
// receives the end's bytes: "\r\n", "\n", "\r", or nothing for a last line without one.
// Every byte of `rest` lands in exactly one line or line end, so the pieces put together give
// the text back. Meant for a loop that runs while `rest` is not empty:
//   while (!rest.empty()) { std::string_view line = NextLine(rest); ... }
std::string_view NextLine(std::string_view& rest, std::string_view* line_end = nullptr);

}  // namespace vantrel
