#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// What a location parser found in one line of output: the place in the sources it names and,
// when the parser rewrites the line, the text to show instead.
struct LineLocation {
  std::string source_file;                // as the log keeps it; empty when the line names no file
  std::int32_t source_line = 0;           // 0 when the line names no line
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
  std::vector<std::unique_ptr<LocationParser>> parsers_;
};

// The chain every run uses: the Keil family's " IN LINE <n> OF <file>:" (KeilLocationParser).
LocationChain DefaultLocationChain();

}  // namespace vantrel
