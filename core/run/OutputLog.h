#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The record attached to every line of a child's output: where the line points to in the
// sources, and whether a filter's "delete" rule marked it.
struct TFileError {
  TFileError() = default;
  TFileError(std::string file, std::int32_t line, bool hidden)
      : SourceFile(std::move(file)), SourceLine(line), Hidden(hidden) {}

  std::string SourceFile;       // lower case; empty when the line names no file
  std::int32_t SourceLine = 0;  // 0 when the line names no line
  bool Hidden = false;          // marked by a "delete" rule; the filtered view leaves it out

  bool operator==(const TFileError&) const = default;
};

// The output log: every line the runs produced, in order. Lines of a child's output carry a
// TFileError; the program's own status lines carry none. Lines are only ever appended at the
// end, or all removed at once.
class OutputLog {
 public:
  struct Line {
    std::string text;
    std::optional<TFileError> error;
  };

  // Told of every change, on the thread that makes it (always the main thread).
  class Listener {
   public:
    virtual ~Listener() = default;
    // Lines [first, log.size()) were appended.
    virtual void LinesAppended(std::size_t first) = 0;
    virtual void Cleared() = 0;
  };

  // A status line of the program's own, with no record.
  void Add(std::string text);
  // A line of a child's output with its record.
  void Add(std::string text, TFileError error);
  // Lines of a child's output, appended in one step (one notification).
  void Append(std::vector<Line> lines);
  void Clear();

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const Line& operator[](std::size_t index) const { return lines_[index]; }
  const std::vector<Line>& lines() const { return lines_; }

  // At most one listener; nullptr removes it. The listener must outlive its registration.
  void SetListener(Listener* listener) { listener_ = listener; }

  // A log that only passes its lines on keeps none of them: each is dropped once the listener
  // has seen it. For a user with no view to rebuild (the console runner prints and forgets).
  void SetRetainLines(bool retain) { retain_ = retain; }

 private:
  void AddLine(Line line);

  std::vector<Line> lines_;
  Listener* listener_ = nullptr;
  bool retain_ = true;
};

}  // namespace vantrel
