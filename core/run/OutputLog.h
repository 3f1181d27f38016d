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
    // This line takes the place of the line before it (the same line of output, with a line
    // joined onto it), which may have come in an earlier batch.
    bool amends;

    TFileError Error() const { return TFileError(std::string(source_file), source_line, hidden); }
  };

  void Add(std::string_view text, std::string_view source_file, std::int32_t source_line,
           bool hidden, bool amends = false) {
    Record record{static_cast<std::uint32_t>(text_.size()),
                  static_cast<std::uint32_t>(text.size()),
                  0,
                  static_cast<std::uint32_t>(source_file.size()),
                  source_line,
                  hidden,
                  amends};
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
            text.substr(record.file_offset, record.file_length), record.source_line, record.hidden,
            record.amends};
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
    bool amends;
  };
  std::string text_;
  std::vector<Record> records_;
};

// The output log: every line the runs produced, in order. Lines of a child's output carry a
// TFileError; the program's own status lines carry none. Lines are only ever appended at the
// end, or all removed at once; the one exception is a batch's amendment of a child's line that
// is still the log's last line (a line joined onto it): that line's text and place change, its
// mark never does.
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
    // The text and place of line `index`, appended before, changed; told before the lines the
    // same batch appends. A listener that keeps nothing of earlier lines can ignore it.
    virtual void LineChanged(std::size_t index) { (void)index; }
  };

  // A status line of the program's own, with no record.
  void Add(std::string_view text);
  // A line of a child's output with its record.
  void Add(std::string_view text, const TFileError& error);
  // Lines of a child's output, appended in one step (one notification, after the notice of a
  // line it amends). An amending entry replaces the last line when that is a child's line
  // appended since the last status line or clear; otherwise it is appended like any other.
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
  // A log that keeps its lines can amend its last one (see Append).
  bool RetainsLines() const { return retain_; }

 private:
  struct Record {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t length;
    // 0: no record; otherwise 1 + index into records_of_lines_.
    std::uint32_t error;
  };

  void StoreText(std::string_view text, std::uint32_t error);
  // The record index of a child's line's place: the last one when it is equal, else a new one.
  std::uint32_t ErrorRecord(std::string_view source_file, std::int32_t source_line, bool hidden);
  // Gives the last line the entry's text and place.
  void ReplaceLast(const LineBatch::Entry& entry);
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
  // The last line is a child's line that an amendment may replace.
  bool last_amendable_ = false;
};

}  // namespace vantrel
