#include "locate/GnuLocation.h"

#include <cstring>
#include <string>

#include "locate/LocationScan.h"

namespace vantrel {
namespace {

using namespace location_scan;

constexpr std::string_view kIncludedFrom = "In file included from ";
constexpr std::string_view kFrom = "from ";

// The place whose line number follows the colon at `colon`: "line" or "line:col".
struct Place {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::size_t end = 0;  // just after the last digit
};
std::optional<Place> PlaceAfter(std::string_view text, std::size_t colon) {
  Place place;
  std::size_t at = colon + 1;
  const std::optional<std::int32_t> line = ReadDecimal(text, at);
  if (!line) return std::nullopt;
  place.line = *line;
  if (at + 1 < text.size() && text[at] == ':' && IsDigit(text[at + 1])) {
    ++at;
    const std::optional<std::int32_t> column = ReadDecimal(text, at);
    if (!column) return std::nullopt;
    place.column = *column;
  }
  place.end = at;
  return place;
}

// Where the message begins after a severity word and its colon, and one blank after that.
std::size_t AfterWord(std::string_view line, std::size_t word_end) {
  std::size_t at = word_end + 1;  // the colon (or the blank before an MSVC code)
  if (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// The severity of a message that names none by a word of its own, or none when such a message
// does not make the line a located one. `indent` is the number of blanks before it.
std::optional<ErrorSeverity> PlainMessageSeverity(std::string_view message, std::size_t indent,
                                                  bool has_column) {
  if (indent > 1) return ErrorSeverity::kNote;
  if (message.starts_with("undefined reference to ") ||
      message.starts_with("multiple definition of ") || message.starts_with("*** ")) {
    return ErrorSeverity::kError;
  }
  const std::size_t word_end = message.find_first_of(" :");
  if (word_end != std::string_view::npos && message[word_end] == ':' &&
      message.substr(0, word_end).ends_with("Warning")) {
    return ErrorSeverity::kWarning;
  }
  if (!has_column) return std::nullopt;
  if (message.ends_with(']')) {
    const std::size_t bracket = message.rfind('[');
    if (bracket != std::string_view::npos && message.substr(bracket).starts_with("[Warning/")) {
      return ErrorSeverity::kWarning;
    }
  }
  return ErrorSeverity::kError;
}

// The linter's code a message begins with, and how grave its letter says it is: pylint's
// "C0114: ..." (convention, refactor, warning, error, fatal, information) and flake8's "F401 ...",
// "E501 ...", "W391 ..." (pyflakes, pycodestyle's errors and warnings, C9 complexity).
struct LintCode {
  ErrorSeverity severity;
  bool colon;  // pylint's: a colon follows it
};
std::optional<LintCode> ReadLintCode(std::string_view message) {
  std::size_t digits = 1;
  while (digits < message.size() && IsDigit(message[digits])) ++digits;
  if (digits < 4 || digits > 5 || digits >= message.size()) return std::nullopt;
  const bool colon = message[digits] == ':';
  if (!colon && message[digits] != ' ') return std::nullopt;
  switch (message[0]) {
    case 'E':
    case 'F':
      return LintCode{ErrorSeverity::kError, colon};
    case 'W':
      return LintCode{ErrorSeverity::kWarning, colon};
    case 'C':
    case 'R':
    case 'I':
      return LintCode{ErrorSeverity::kNote, colon};
    default:
      return std::nullopt;
  }
}

// The name after an object file's, in GNU ld's "obj.o:src.c:1: multiple definition ...":
// the source file is what the line names.
std::string_view WithoutObjectFile(std::string_view file) {
  const std::size_t colon = file.rfind(':');
  if (colon == std::string_view::npos || colon < 2) return file;
  const std::string_view object = file.substr(0, colon);
  if (object.ends_with(".o") || object.ends_with(".obj") || object.ends_with(')')) {
    return file.substr(colon + 1);
  }
  return file;
}

// The location of `line` when the colon at `colon`, followed by a digit, ends its file name.
std::optional<LineLocation> LocateAt(std::string_view line, std::size_t colon) {
  std::size_t file_begin = LeadingBlanks(line);
  // A tool's name may come first: "/usr/bin/ld: main.cpp:2: ...".
  if (const std::size_t tool_end = line.rfind(": ", colon);
      tool_end != std::string_view::npos && tool_end + 2 > file_begin) {
    file_begin = tool_end + 2;
  }
  if (file_begin >= colon) return std::nullopt;
  const std::string_view file = WithoutObjectFile(line.substr(file_begin, colon - file_begin));
  if (!MayNameFile(file)) return std::nullopt;
  const std::optional<Place> place = PlaceAfter(line, colon);
  if (!place || place->end >= line.size()) return std::nullopt;

  LineLocation found;
  found.source_line = place->line;
  found.source_column = place->column;
  const std::string_view rest = line.substr(place->end);
  if (rest.starts_with(" - ") && place->column > 0) {
    // TypeScript's pretty mode: "file:line:col - error TS2322: ..."
    const std::size_t word_at = place->end + 3;
    const std::optional<SeverityWord> word = ReadSeverityWord(line.substr(word_at), " ");
    if (!word) return std::nullopt;
    found.severity = word->severity;
    found.message_start = static_cast<std::uint32_t>(word_at + word->length + 1);
  } else {
    if (rest.front() != ':') return std::nullopt;
    const std::size_t indent = LeadingBlanks(rest.substr(1));
    const std::size_t message_at = place->end + 1 + indent;
    if (indent == 0 || message_at >= line.size()) return std::nullopt;
    const std::string_view message = line.substr(message_at);
    std::optional<SeverityWord> word;
    if (indent == 1) word = ReadSeverityWord(message, ":");
    std::optional<LintCode> code;
    if (!word && indent == 1) code = ReadLintCode(message);
    if (word) {
      found.severity = word->severity;
      found.message_start = static_cast<std::uint32_t>(AfterWord(line, message_at + word->length));
    } else if (code) {
      found.severity = code->severity;
      found.message_start = static_cast<std::uint32_t>(message_at);
      // pylint counts columns from 0.
      if (code->colon) ++found.source_column;
    } else {
      // Without a severity word, a blank in the name is more likely prose than a path.
      if (file.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
      const std::optional<ErrorSeverity> severity =
          PlainMessageSeverity(message, indent, place->column > 0);
      if (!severity) return std::nullopt;
      found.severity = *severity;
      found.message_start = static_cast<std::uint32_t>(message_at);
    }
  }
  found.source_file.assign(file);
  return found;
}

// An "In file included from" line or its "from" continuation, from the place on.
std::optional<LineLocation> IncludeLine(std::string_view place_and_end) {
  // GCC ends every line of the chain but the last with ",", Clang ends each with ":".
  if (place_and_end.empty() || (place_and_end.back() != ',' && place_and_end.back() != ':')) {
    return std::nullopt;
  }
  place_and_end.remove_suffix(1);
  const std::optional<TrailingPlace> place = ReadTrailingPlace(place_and_end);
  if (!place) return std::nullopt;
  LineLocation found;
  found.source_file.assign(place->file);
  found.source_line = place->line;
  found.source_column = place->column;
  found.severity = ErrorSeverity::kNote;
  return found;
}

}  // namespace

std::optional<LineLocation> GnuLocationParser::Parse(std::string_view line) {
  if (line.starts_with(kIncludedFrom)) return IncludeLine(line.substr(kIncludedFrom.size()));
  if (line.starts_with(' ')) {
    const std::size_t indent = LeadingBlanks(line);
    if (line.substr(indent).starts_with(kFrom)) {
      if (std::optional<LineLocation> found = IncludeLine(line.substr(indent + kFrom.size()))) {
        return found;
      }
    }
  }

  // Each colon that a digit follows may end the file name; most lines hold none.
  const char* const begin = line.data();
  std::size_t from = 0;
  while (from < line.size()) {
    const void* hit = std::memchr(begin + from, ':', line.size() - from);
    if (!hit) return std::nullopt;
    const std::size_t colon = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    from = colon + 1;
    if (from < line.size() && IsDigit(line[from])) {
      if (std::optional<LineLocation> found = LocateAt(line, colon)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel
