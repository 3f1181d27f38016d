#include "locate/ErrorLocation.h"

#include <algorithm>
#include <cstring>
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

constexpr std::string_view kMarker = " IN LINE ";
// The marker's only "L", which is rare in most output.
constexpr std::size_t kMarkerAnchor = 4;

// Every line of output is searched for the marker, so the search looks for its "L" (memchr is
// fast) and compares only around each one. Occurrences are met in order, so the first found is
// the first in the line.
std::size_t MarkerPos(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* from = begin + std::min(kMarkerAnchor, text.size());
  while (from < end) {
    const char* anchor =
        static_cast<const char*>(std::memchr(from, 'L', static_cast<std::size_t>(end - from)));
    if (!anchor) return 0;
    const char* start = anchor - kMarkerAnchor;
    // The blank and the "I" before the "L" are compared first: most "L"s are in other words.
    if (start[0] == ' ' && start[1] == 'I' &&
        static_cast<std::size_t>(end - start) >= kMarker.size() &&
        std::memcmp(start, kMarker.data(), kMarker.size()) == 0) {
      return static_cast<std::size_t>(start - begin) + 1;
    }
    from = anchor + 1;
  }
  return 0;
}

// `word` is not empty and in lower case.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    // Most places differ in their first letter, which is compared without a call.
    if (LowerAscii(text[at]) == word[0] && EqualsNoCase(text.substr(at, word.size()), word)) {
      return true;
    }
  }
  return false;
}

// The part of `text` that begins at `start` and is at most `count` characters long.
std::string_view Copy(std::string_view text, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  if (count <= 0 || start > static_cast<std::int64_t>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

void Delete(std::string& text, std::int64_t start, std::int64_t count) {
  if (count <= 0 || start < 1 || start > static_cast<std::int64_t>(text.size())) return;
  text.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

}  // namespace

LocatedLine LocateError(std::string text) {
  const std::int64_t s = static_cast<std::int64_t>(MarkerPos(text));
  if (s == 0) return {std::move(text), {}, 0};

  // Leaves the blank that followed " IN LINE" at position s.
  Delete(text, s, 8);
  const std::int64_t t = static_cast<std::int64_t>(Pos(" OF ", text));
  const std::int64_t k = static_cast<std::int64_t>(Pos(":", text));
  LocatedLine located;
  // Both parts are read before the second removal changes the text they look into.
  located.source_line = NumberOr(Copy(text, s + 1, t - s - 1), 0);
  if (t + 4 <= static_cast<std::int64_t>(text.size())) {
    located.source_file = ToLowerAscii(Copy(text, t + 4, k - t - 4));
  }
  Delete(text, s + 1, k - s);
  text.append(" @ Line").append(std::to_string(located.source_line));
  located.text = std::move(text);
  return located;
}

namespace {

// LocateError's result, made in one pass without editing a copy of the line, for a line of the
// usual shape: nothing before the marker that the cut could reach (no ":" and no " OF"), and
// " OF " then ":" after it, in that order. Then the text after the marker's cut is
// `rest` = " <n> OF <file>:<message>", and the result is what comes before the marker, a blank,
// the message and " @ Line<n>". Any other line: std::nullopt, and LocateError takes it apart.
// `marker` is MarkerPos(line).
std::optional<LocatedLine> LocateUsualShape(std::string_view line, std::size_t marker) {
  const std::string_view before = line.substr(0, marker - 1);
  if (before.find(':') != std::string_view::npos || before.find(" OF") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = line.substr(marker - 1 + kMarker.size() - 1);
  const std::size_t of = rest.find(" OF ");
  if (of == std::string_view::npos) return std::nullopt;
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos || colon < of + 4) return std::nullopt;
  LocatedLine located;
  located.source_line = NumberOr(of >= 1 ? rest.substr(1, of - 1) : std::string_view(), 0);
  located.source_file = ToLowerAscii(rest.substr(of + 4, colon - of - 4));
  const std::string_view message = rest.substr(colon + 1);
  const std::string number = std::to_string(located.source_line);
  located.text.reserve(before.size() + 1 + message.size() + 7 + number.size());
  located.text.append(before).append(1, ' ').append(message).append(" @ Line").append(number);
  return located;
}

}  // namespace

std::optional<LineLocation> KeilLocationParser::Parse(std::string_view line) {
  // Most lines end here, after a search for "L" and no allocation.
  const std::size_t marker = MarkerPos(line);
  if (marker == 0) return std::nullopt;
  LineLocation found;
  // "ERROR C202 IN LINE ..." or "*** WARNING C280 IN LINE ...": the words before the marker say
  // how grave the line is.
  found.severity = ContainsNoCase(line.substr(0, marker - 1), "warning") ? ErrorSeverity::kWarning
                                                                         : ErrorSeverity::kError;
  found.source_paths_only = true;
  std::optional<LocatedLine> usual = LocateUsualShape(line, marker);
  LocatedLine located = usual ? std::move(*usual) : LocateError(std::string(line));
  found.source_file = std::move(located.source_file);
  found.source_line = located.source_line;
  found.shown_text = std::move(located.text);
  return found;
}

}  // namespace vantrel
