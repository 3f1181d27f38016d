#include "run/ErrorLocation.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "common/NumberText.h"
#include "common/Text.h"

namespace vantrel {
namespace {

// Text positions here count from 1 and 0 means "absent", so that the arithmetic of the format
// reads as it is defined; parts and removals outside the text are clamped, never errors.

std::size_t Pos(std::string_view needle, const std::string& text) {
  std::size_t found = text.find(needle);
  return found == std::string::npos ? 0 : found + 1;
}

// Every line of output is searched for the marker, so that search has a searcher of its own,
// built once: a plain find would stop at every blank of the line to compare.
constexpr std::string_view kMarker = " IN LINE ";

std::size_t MarkerPos(std::string_view text) {
  static const std::boyer_moore_horspool_searcher searcher(kMarker.begin(), kMarker.end());
  auto found = std::search(text.begin(), text.end(), searcher);
  return found == text.end() ? 0 : static_cast<std::size_t>(found - text.begin()) + 1;
}

// The part of `text` that begins at `start` and is at most `count` characters long.
std::string Copy(const std::string& text, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  if (count <= 0 || start > static_cast<std::int64_t>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

void Delete(std::string& text, std::int64_t start, std::int64_t count) {
  if (count <= 0 || start < 1 || start > static_cast<std::int64_t>(text.size())) return;
  text.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

}  // namespace

bool HasErrorMarker(std::string_view text) { return MarkerPos(text) != 0; }

LocatedLine LocateError(std::string text) {
  const std::int64_t s = static_cast<std::int64_t>(MarkerPos(text));
  if (s == 0) return {std::move(text), {}, 0};

  // Leaves the blank that followed " IN LINE" at position s.
  Delete(text, s, 8);
  const std::int64_t t = static_cast<std::int64_t>(Pos(" OF ", text));
  std::string number = Copy(text, s + 1, t - s - 1);
  const std::int64_t k = static_cast<std::int64_t>(Pos(":", text));
  std::string file;
  if (t + 4 <= static_cast<std::int64_t>(text.size())) file = Copy(text, t + 4, k - t - 4);
  Delete(text, s + 1, k - s);

  LocatedLine located;
  located.source_line = NumberOr(number, 0);
  located.source_file = ToLowerAscii(file);
  located.text = std::move(text) + " @ Line" + std::to_string(located.source_line);
  return located;
}

}  // namespace vantrel
