#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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

// Lines of a child's output on their way to the log: texts stored back to back in one buffer,
// so that a worker thread can make them without one allocation per line.
class LineBatch {
 public:
  // A line as read: valid until the batch next changes.
  struct Entry {
    std::string_view text;
    std::string_view source_file;
    std::int32_t source_line;
    bool hidden;

    TFileError Error() const { return TFileError(std::string(source_file), source_line, hidden); }
  };

  void Add(std::string_view text, std::string_view source_file, std::int32_t source_line,
           bool hidden) {
    Record record{static_cast<std::uint32_t>(text_.size()),
                  static_cast<std::uint32_t>(text.size()),
                  0,
                  static_cast<std::uint32_t>(source_file.size()),
                  source_line,
                  hidden};
    text_.append(text);
    record.file_offset = static_cast<std::uint32_t>(text_.size());
    text_.append(source_file);
    records_.push_back(record);
  }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  Entry operator[](std::size_t index) const {
    const Record& record = records_[index];
    std::string_view text(text_);
    return {text.substr(record.offset, record.length),
            text.substr(record.file_offset, record.file_length), record.source_line, record.hidden};
  }
  // Empties the batch and keeps its memory for the next lines.
  void Clear() {
    text_.clear();
    records_.clear();
  }

 private:
  // Plain numbers only, so that adding a line costs no construction beyond the copy of its text.
  struct Record {
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t file_offset;
    std::uint32_t file_length;
    std::int32_t source_line;
    bool hidden;
  };
  std::string text_;
  std::vector<Record> records_;
};

// The output log: every line the runs produced, in order. Lines of a child's output carry a
// TFileError; the program's own status lines carry none. Lines are only ever appended at the
// end, or all removed at once.
//
// Texts are kept back to back in large blocks and each line costs a small fixed record, so a
// log of a million lines needs little more than its text and no allocation per line.
class OutputLog {
 public:
  // A line as read: valid until the log next changes.
  struct Line {
    std::string_view text;
    const TFileError* error;  // nullptr for the program's own lines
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
  void Add(std::string_view text);
  // A line of a child's output with its record.
  void Add(std::string_view text, const TFileError& error);
  // Lines of a child's output, appended in one step (one notification).
  void Append(const LineBatch& batch);
  void Clear();

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  Line operator[](std::size_t index) const;

  // At most one listener; nullptr removes it. The listener must outlive its registration.
  void SetListener(Listener* listener) { listener_ = listener; }

  // A log that only passes its lines on keeps none of them: each is dropped once the listener
  // has seen it. For a user with no view to rebuild (the console runner prints and forgets).
  void SetRetainLines(bool retain) { retain_ = retain; }

 private:
  struct Record {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t length;
    // 0: no record; otherwise 1 + index into records_of_lines_.
    std::uint32_t error;
  };

  void StoreText(std::string_view text, std::uint32_t error);
  // Stores a child's line; consecutive equal records are shared.
  void StoreChildLine(std::string_view text, std::string_view source_file, std::int32_t source_line,
                      bool hidden);
  void Notify(std::size_t first);

  std::vector<std::string> blocks_;  // never reallocated once filled: views stay valid
  // In pieces, so that a growing log never copies what it holds.
  std::deque<Record> records_;
  // The records of the child's lines. Most lines name no place, so those share a few values.
  std::deque<TFileError> errors_;
  Listener* listener_ = nullptr;
  bool retain_ = true;
};

}  // namespace vantrel
