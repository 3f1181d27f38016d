/*
 * Cuts a text into lines in place, as views into the caller's buffer, copying nothing.
 */
#include "common/LineSplit.h"

namespace vantrel {

std::string_view NextLine(std::string_view& rest, std::string_view* line_end) {
  std::size_t stop = rest.find_first_of("\r\n");
  std::size_t end_length = 0;
  if (stop == std::string_view::npos) {
    stop = rest.size();
  } else {
    // The bounds test comes before the look at the next byte, so a final "\r" counts as a one-byte
    // end.
    end_length = (rest[stop] == '\r' && stop + 1 < rest.size() && rest[stop + 1] == '\n') ? 2 : 1;
  }
  std::string_view line = rest.substr(0, stop);
  if (line_end) *line_end = rest.substr(stop, end_length);
  rest.remove_prefix(stop + end_length);
  return line;
}

}  // namespace vantrel
