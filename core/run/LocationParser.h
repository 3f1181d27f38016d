#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/ErrorSeverity.h"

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
  // A byte that every line this parser must see holds (the lines it claims and the lines it
  // remembers something of), or '\0' for none. The chain looks for each such byte once per line
  // and does not ask a parser about a line without its byte, so that most lines cost one search
  // for all the parsers that share a byte. (Output never holds a NUL byte.)
  virtual char RequiredByte() const { return '\0'; }
};

// The location parsers of one run, in the order they are asked. The first parser that claims a
// line gives its location, and the parsers after it never see that line. A chain keeps the
// parsers' state, so it belongs to one output stream (one worker) at a time.
class LocationChain {
 public:
  // Appends a parser; it is asked after every parser added before it.
  void Add(std::unique_ptr<LocationParser> parser);

  // The location of the first parser that claims `line`; std::nullopt when none does.
  std::optional<LineLocation> Parse(std::string_view line);

 private:
  static constexpr std::size_t kMaxBytes = 8;
  static constexpr int kNoByte = -1;
  struct Member {
    std::unique_ptr<LocationParser> parser;
    int byte;  // the index of its RequiredByte in bytes_, or kNoByte
  };
  std::vector<Member> parsers_;
  std::vector<char> bytes_;  // the distinct required bytes, at most kMaxBytes
};

// The chain every run uses, in this order: the Keil family's " IN LINE <n> OF <file>:"
// (KeilLocationParser) first, then Python tracebacks, rustc, GNU make, CMake, the GNU format of
// GCC, Clang, the linker, Go, javac and friends, and last MSVC's "file(line,col): error".
LocationChain DefaultLocationChain();

}  // namespace vantrel
