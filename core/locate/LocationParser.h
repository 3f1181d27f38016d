// Locating messages (core/locate/): the parsers that find the file, line, column and severity an
// output line names, their chain, make's folder tracking, the TFileError record and the stepping
// from one located line to the next. It knows nothing of processes, filters or the log's storage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "locate/ErrorSeverity.h"
#include "locate/MakeDirectories.h"

namespace vantrel {

// What a location parser found in one line of output: the place in the sources it names, how
// grave the line is and, when the parser rewrites the line, the text to show instead. A parser
// that names a file always gives a severity.
struct LineLocation {
  std::string source_file;         // as the log keeps it; empty when the line names no file
  std::int32_t source_line = 0;    // 0 when the line names no line
  std::int32_t source_column = 0;  // from 1; 0 when the line names no column
  ErrorSeverity severity = ErrorSeverity::kNone;
  // Where the message proper begins in the shown text (after the place and the severity word),
  // so that the line can be written again in another format; 0 when the whole text is the
  // message.
  std::uint32_t message_start = 0;
  // True when the file is to be looked for under the project's source paths only (the Keil
  // family names its sources so); false when it names the file as the tool saw it, from the
  // command's start directory.
  bool source_paths_only = false;
  std::optional<std::string> shown_text;  // std::nullopt: the line is shown as it came
  // For a relative name: the folders the tool said it was working in when it printed the line
  // (make's and ninja's "Entering directory"), the most recently entered first, each ended by
  // kFolderEnd; empty when it said none. The file is looked for there before the start folder.
  std::string folders;
};

// What every line that a location parser must see holds (the lines it claims and the lines it
// remembers something of): a byte, perhaps followed by a decimal digit. The chain looks for each
// requirement once per line and does not ask a parser about a line that does not meet its own,
// so that most lines cost one search for all the parsers that share one.
struct LineRequirement {
  char byte = '\0';            // '\0': none, every line is asked about (output holds no NUL)
  bool digit_follows = false;  // the byte must be followed by a digit at least once

  bool operator==(const LineRequirement&) const = default;
};

// One format of compiler output. Parse is given, in output order, every line that reaches the
// location step (without its line end, never empty), unless an earlier parser of the chain has
// claimed it. std::nullopt means "not of this format" and must come without allocating: every
// line of output is offered to the parsers in turn. A parser may remember earlier lines (a header
// that names the file for the lines after it), but it cannot change a line already delivered.
class LocationParser {
 public:
  virtual ~LocationParser() = default;
  virtual std::optional<LineLocation> Parse(std::string_view line) = 0;
  // See LineRequirement; none by default.
  virtual LineRequirement Requires() const { return {}; }
};

// The location parsers of one run, in the order they are asked. The first parser that claims a
// line gives its location, and the parsers after it never see that line. A chain keeps the
// parsers' state, so it belongs to one output stream (one worker) at a time.
class LocationChain {
 public:
  LocationChain() = default;
  LocationChain(LocationChain&&) = default;
  LocationChain& operator=(LocationChain&&) = default;
  LocationChain(const LocationChain&) = delete;
  LocationChain& operator=(const LocationChain&) = delete;

  // Appends a parser; it is asked after every parser added before it.
  void Add(std::unique_ptr<LocationParser> parser);

  // The location of the first parser that claims `line`; std::nullopt when none does. A file
  // named relatively while make or ninja works in folders it entered is given with those folders
  // (their "Entering directory" lines, which no parser claims, say which).
  std::optional<LineLocation> Parse(std::string_view line);

 private:
  std::optional<LineLocation> ParseInChain(std::string_view line);

  static constexpr std::size_t kMaxRequirements = 8;
  static constexpr int kNone = -1;
  struct Member {
    std::unique_ptr<LocationParser> parser;
    int requirement;  // the index of its requirement in requirements_, or kNone
  };
  std::vector<Member> parsers_;
  // The distinct requirements of the parsers, at most kMaxRequirements.
  std::vector<LineRequirement> requirements_;
  MakeDirectories make_directories_;
};

struct LocationFormat;

// The chain every run uses, in this order: the user's own formats (`user_formats`, from the
// "locate" rules of the command's filter), the Keil family's " IN LINE <n> OF <file>:"
// (KeilLocationParser), Python tracebacks, rustc, LLVM's linker, GNU make, CMake, the GNU format
// of GCC, Clang, the linker, Go, javac and friends, MSVC's "file(line,col): error", and last the
// formats described as data (BuiltInFormats).
LocationChain DefaultLocationChain(std::span<const LocationFormat> user_formats = {});

}  // namespace vantrel
