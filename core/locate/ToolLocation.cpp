#include "locate/ToolLocation.h"

#include <cstring>

#include "locate/LocationScan.h"

namespace vantrel {
namespace {

using namespace location_scan;

LineLocation Located(std::string_view file, std::int32_t line, std::int32_t column,
                     ErrorSeverity severity, std::size_t message_start = 0) {
  LineLocation found;
  found.source_file.assign(file);
  found.source_line = line;
  found.source_column = column;
  found.severity = severity;
  found.message_start = static_cast<std::uint32_t>(message_start);
  return found;
}

// The MSVC location whose "(" is at `paren`, followed by a digit.
std::optional<LineLocation> MsvcAt(std::string_view line, std::size_t paren) {
  std::size_t at = paren + 1;
  const std::optional<std::int32_t> number = ReadDecimal(line, at);
  if (!number) return std::nullopt;
  std::int32_t column = 0;
  if (at + 1 < line.size() && line[at] == ',' && IsDigit(line[at + 1])) {
    ++at;
    column = ReadDecimal(line, at).value_or(0);
  }
  // The rest of a range: "(1,2,1,9)" or "(1,2-9)".
  while (at + 1 < line.size() && (line[at] == ',' || line[at] == '-') && IsDigit(line[at + 1])) {
    ++at;
    if (!ReadDecimal(line, at)) return std::nullopt;
  }
  if (at >= line.size() || line[at] != ')') return std::nullopt;
  ++at;
  if (at < line.size() && line[at] == ' ') ++at;  // older compilers: "main.cpp(12) : error"
  if (!line.substr(at).starts_with(": ")) return std::nullopt;
  at += 2;
  const std::optional<SeverityWord> word = ReadSeverityWord(line.substr(at), " :");
  if (!word) return std::nullopt;
  std::size_t message_start = at + word->length;
  if (message_start < line.size() && line[message_start] == ':') ++message_start;
  if (message_start < line.size() && line[message_start] == ' ') ++message_start;

  std::size_t file_begin = LeadingBlanks(line);
  // MSBuild's node number: "1>main.cpp(4): error ...".
  std::size_t digits_end = file_begin;
  while (digits_end < paren && IsDigit(line[digits_end])) ++digits_end;
  if (digits_end > file_begin && digits_end < paren && line[digits_end] == '>') {
    file_begin = digits_end + 1;
  }
  const std::string_view file = TrimBlanks(line.substr(file_begin, paren - file_begin));
  if (!MayNameFile(file)) return std::nullopt;
  // "Main.hs:(3,1)-(4,20): error": a span of GHC's, whose file ends before the first '('.
  if (file.ends_with(':') || file.ends_with(")-")) return std::nullopt;
  return Located(file, *number, column, word->severity, message_start);
}

// The severity a rustc header line gives, when `line` is one.
std::optional<ErrorSeverity> RustcHeader(std::string_view line) {
  const auto header = [line](std::string_view word) {
    return line.starts_with(word) && line.size() > word.size() &&
           (line[word.size()] == ':' || line[word.size()] == '[');
  };
  if (header("error")) return ErrorSeverity::kError;
  if (header("warning")) return ErrorSeverity::kWarning;
  if (header("note") || header("help")) return ErrorSeverity::kNote;
  return std::nullopt;
}

constexpr std::string_view kRustArrow = "--> ";
constexpr std::string_view kRustSecondary = "::: ";
constexpr std::string_view kLld = "ld.lld: ";
constexpr std::string_view kLldMore = ">>> ";
constexpr std::string_view kLldReferenced = "referenced by ";
constexpr std::string_view kLldDefined = "defined at ";
constexpr std::string_view kTraceback = "Traceback (most recent call last):";
constexpr std::string_view kFrame = "  File \"";
constexpr std::string_view kFrameLine = "\", line ";
constexpr std::string_view kCMake = "CMake ";
constexpr std::string_view kCMakeAt = " at ";
constexpr std::string_view kMakeFailure = ": *** [";
// How far into a line the name of make and its ": *** [" are looked for.
constexpr std::size_t kMakeNameLimit = 64;

}  // namespace

std::optional<LineLocation> MsvcLocationParser::Parse(std::string_view line) {
  const char* const begin = line.data();
  std::size_t from = 0;
  while (from < line.size()) {
    const void* hit = std::memchr(begin + from, '(', line.size() - from);
    if (!hit) return std::nullopt;
    const std::size_t paren = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    from = paren + 1;
    if (from < line.size() && IsDigit(line[from])) {
      if (std::optional<LineLocation> found = MsvcAt(line, paren)) return found;
    }
  }
  return std::nullopt;
}

std::optional<LineLocation> RustcLocationParser::Parse(std::string_view line) {
  if (line.empty()) return std::nullopt;
  if (line.front() != ' ') {
    if (std::optional<ErrorSeverity> severity = RustcHeader(line)) header_ = *severity;
    return std::nullopt;
  }
  const std::string_view arrow = line.substr(LeadingBlanks(line));
  // "::: file:line:col" points to a place the diagnostic refers to (a definition, often in
  // another crate or the standard library): a note, whatever the header says.
  const bool secondary = arrow.starts_with(kRustSecondary);
  if (!secondary && !arrow.starts_with(kRustArrow)) return std::nullopt;
  const std::optional<TrailingPlace> place = ReadTrailingPlace(arrow.substr(kRustArrow.size()));
  if (!place) return std::nullopt;
  return Located(place->file, place->line, place->column,
                 secondary ? ErrorSeverity::kNote : header_);
}

std::optional<LineLocation> LldLocationParser::Parse(std::string_view line) {
  if (line.starts_with(kLld)) {
    // "ld.lld: error: undefined symbol: f()": the lines after it say where.
    const std::string_view rest = line.substr(kLld.size());
    if (rest.starts_with("error:")) header_ = ErrorSeverity::kError;
    if (rest.starts_with("warning:")) header_ = ErrorSeverity::kWarning;
    return std::nullopt;
  }
  if (!line.starts_with(kLldMore)) return std::nullopt;
  std::string_view place = line.substr(kLldMore.size());
  if (place.starts_with(kLldReferenced)) {
    place.remove_prefix(kLldReferenced.size());
  } else if (place.starts_with(kLldDefined)) {
    place.remove_prefix(kLldDefined.size());
  } else {
    return std::nullopt;
  }
  // "main.cpp:3 (/src/main.cpp:3)": the name in parentheses is the whole path.
  if (place.ends_with(')')) {
    const std::size_t open = place.rfind(" (");
    if (open != std::string_view::npos) {
      const std::string_view whole = place.substr(open + 2, place.size() - open - 3);
      if (std::optional<TrailingPlace> found = ReadTrailingPlace(whole)) {
        return Located(found->file, found->line, found->column, header_,
                       LeadingBlanks(line.substr(kLldMore.size())) + kLldMore.size());
      }
      place = place.substr(0, open);
    }
  }
  const std::optional<TrailingPlace> found = ReadTrailingPlace(place);
  if (!found) return std::nullopt;
  return Located(found->file, found->line, found->column, header_,
                 LeadingBlanks(line.substr(kLldMore.size())) + kLldMore.size());
}

std::optional<LineLocation> PythonLocationParser::Parse(std::string_view line) {
  if (line.starts_with(kFrame)) {
    const std::size_t file_end = line.find(kFrameLine, kFrame.size());
    if (file_end == std::string_view::npos) return std::nullopt;
    std::size_t at = file_end + kFrameLine.size();
    const std::optional<std::int32_t> number = ReadDecimal(line, at);
    if (!number || (at < line.size() && line[at] != ',')) return std::nullopt;
    const std::string_view file = line.substr(kFrame.size(), file_end - kFrame.size());
    if (file.empty()) return std::nullopt;
    in_traceback_ = true;
    frame_line_ = *number;
    // "<frozen runpy>", "<string>", "<stdin>": code with no file to open. The exception of a
    // traceback that ends in such a frame names no place either.
    if (file.starts_with('<') && file.ends_with('>')) {
      frame_file_.clear();
      return std::nullopt;
    }
    frame_file_.assign(file);
    // The message is the frame without its indent: File "x.py", line 12, in f
    return Located(file, *number, 0, ErrorSeverity::kNote, LeadingBlanks(line));
  }
  if (!in_traceback_ || line.empty() || line.front() == ' ' || line.front() == '\t') {
    return std::nullopt;
  }
  // The first line that is neither a frame nor indented ends the traceback: the exception,
  // unless a new traceback begins.
  in_traceback_ = false;
  if (line.starts_with(kTraceback) || frame_file_.empty()) return std::nullopt;
  return Located(frame_file_, frame_line_, 0, ErrorSeverity::kError);
}

std::optional<LineLocation> CMakeLocationParser::Parse(std::string_view line) {
  // A frame of the call stack under a CMake message: "  CMakeLists.txt:7 (my_function)".
  if (line.starts_with("  ") && line.ends_with(')') && LeadingBlanks(line) == 2) {
    const std::size_t open = line.rfind(" (");
    if (open == std::string_view::npos) return std::nullopt;
    const std::string_view function = line.substr(open + 2, line.size() - open - 3);
    const bool identifier =
        !function.empty() && function.find_first_not_of(
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs"
                                 "tuvwxyz0123456789_") == std::string_view::npos;
    const std::optional<TrailingPlace> frame =
        identifier ? ReadTrailingPlace(line.substr(2, open - 2)) : std::nullopt;
    if (!frame || frame->column != 0) return std::nullopt;
    return Located(frame->file, frame->line, 0, ErrorSeverity::kNote);
  }
  if (!line.starts_with(kCMake)) return std::nullopt;
  const std::size_t at = line.find(kCMakeAt, kCMake.size());
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view kind = line.substr(kCMake.size(), at - kCMake.size());
  std::string_view place = line.substr(at + kCMakeAt.size());
  if (place.ends_with(':')) place.remove_suffix(1);
  // "CMakeLists.txt:12 (message)": the command that failed follows the place.
  if (place.ends_with(')')) {
    const std::size_t open = place.rfind(" (");
    if (open == std::string_view::npos) return std::nullopt;
    place = place.substr(0, open);
  }
  const std::optional<TrailingPlace> found = ReadTrailingPlace(place);
  if (!found) return std::nullopt;
  ErrorSeverity severity = ErrorSeverity::kNote;
  if (kind.find("Error") != std::string_view::npos) {
    severity = ErrorSeverity::kError;
  } else if (kind.find("Warning") != std::string_view::npos) {
    severity = ErrorSeverity::kWarning;
  }
  return Located(found->file, found->line, found->column, severity);
}

std::optional<LineLocation> MakeLocationParser::Parse(std::string_view line) {
  // make, gmake, mingw32-make, /usr/bin/make: the name begins with one of these.
  if (line.empty() || (line.front() != 'm' && line.front() != 'g' && line.front() != '/')) {
    return std::nullopt;
  }
  const std::string_view head = line.substr(0, kMakeNameLimit);
  const std::size_t failure = head.find(kMakeFailure);
  if (failure == std::string_view::npos) return std::nullopt;
  std::string_view name = line.substr(0, failure);
  // "make[1]": the recursion level.
  if (name.ends_with(']')) {
    const std::size_t open = name.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    name = name.substr(0, open);
  }
  if (!name.ends_with("make")) return std::nullopt;
  // "[Makefile:12: target] Error 1": the place ends at the colon after the line number.
  const std::string_view target = line.substr(failure + kMakeFailure.size());
  for (std::size_t colon = target.find(':'); colon != std::string_view::npos;
       colon = target.find(':', colon + 1)) {
    std::size_t at = colon + 1;
    if (at >= target.size() || !IsDigit(target[at])) continue;
    const std::optional<std::int32_t> number = ReadDecimal(target, at);
    if (!number || at >= target.size() || target[at] != ':') continue;
    const std::string_view file = target.substr(0, colon);
    if (!MayNameFile(file)) return std::nullopt;
    // make's own summary of a failed recipe: a note beside the compiler's errors, so that the
    // error count says how many the compiler found.
    return Located(file, *number, 0, ErrorSeverity::kNote);
  }
  return std::nullopt;
}

}  // namespace vantrel
