#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/ErrorSeverity.h"
#include "run/LocationParser.h"

namespace vantrel {

// The record attached to every line of a child's output: where the line points to in the
// sources, how grave it is, and whether a filter's "delete" rule marked it.
struct TFileError {
  TFileError() = default;
  TFileError(std::string file, std::int32_t line, bool hidden)
      : SourceFile(std::move(file)), SourceLine(line), Hidden(hidden) {}

  // The file as the line names it (in lower case for the Keil family); empty when it names none.
  std::string SourceFile;
  std::int32_t SourceLine = 0;    // 0 when the line names no line
  bool Hidden = false;            // marked by a "delete" rule; the filtered view leaves it out
  std::int32_t SourceColumn = 0;  // from 1; 0 when the line names no column
  ErrorSeverity Severity = ErrorSeverity::kNone;
  // Where the message proper begins in the line's text (after the place and the severity word);
  // 0 when the whole text is the message.
  std::uint32_t MessageStart = 0;
  // The folder the command started in, for a file named as the tool saw it: the place to look
  // first for a relative name. Empty for the Keil family, whose files are looked for under the
  // project's source paths only, and for lines that name no file.
  std::string StartDir;

  // The line names a file, which navigation can open.
  bool Located() const { return !SourceFile.empty(); }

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
    std::int32_t source_column;
    ErrorSeverity severity;
    std::uint32_t message_start;
    std::string_view start_dir;  // empty unless the file is looked for from the start directory
    bool hidden;
    // This line takes the place of the line before it (the same line of output, with a line
    // joined onto it), which may have come in an earlier batch.
    bool amends;

    TFileError Error() const;
    // The record of this line equals `error`.
    bool Matches(const TFileError& error) const;
  };

  // The folder the command of these lines started in: given to each line whose file is named
  // as the tool saw it. Kept by Clear.
  void SetStartDir(std::string_view dir) { start_dir_.assign(dir); }

  // A line with the place `place` names (none when null).
  void Add(std::string_view text, bool hidden, bool amends = false,
           const LineLocation* place = nullptr) {
    Record record{};
    record.offset = static_cast<std::uint32_t>(text_.size());
    record.length = static_cast<std::uint32_t>(text.size());
    record.hidden = hidden;
    record.amends = amends;
    text_.append(text);
    record.file_offset = static_cast<std::uint32_t>(text_.size());
    if (place) {
      record.file_length = static_cast<std::uint32_t>(place->source_file.size());
      record.source_line = place->source_line;
      record.source_column = place->source_column;
      record.message_start = place->message_start;
      record.severity = place->severity;
      record.from_start_dir = !place->source_paths_only && !place->source_file.empty();
      text_.append(place->source_file);
    }
    records_.push_back(record);
  }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  Entry operator[](std::size_t index) const {
    const Record& record = records_[index];
    std::string_view text(text_);
    return {text.substr(record.offset, record.length),
            text.substr(record.file_offset, record.file_length),
            record.source_line,
            record.source_column,
            record.severity,
            record.message_start,
            record.from_start_dir ? std::string_view(start_dir_) : std::string_view(),
            record.hidden,
            record.amends};
  }
  // Empties the batch and keeps its memory for the next lines.
  void Clear() {
    text_.clear();
    records_.clear();
  }
  // Makes room for a batch the size of `like`, so that a new batch does not grow step by step
  // (copying what it holds each time) while it is filled.
  void ReserveLike(const LineBatch& like) {
    text_.reserve(like.text_.size());
    records_.reserve(like.records_.size());
  }

 private:
  // Plain numbers only, so that adding a line costs no construction beyond the copy of its text.
  struct Record {
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t file_offset;
    std::uint32_t file_length;
    std::int32_t source_line;
    std::int32_t source_column;
    std::uint32_t message_start;
    ErrorSeverity severity;
    bool from_start_dir;
    bool hidden;
    bool amends;
  };
  std::string text_;
  std::vector<Record> records_;
  std::string start_dir_;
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
  std::uint32_t ErrorRecord(const LineBatch::Entry& entry);
  std::uint32_t ErrorRecord(const TFileError& error);
  // Gives the last line the entry's text and place.
  void ReplaceLast(const LineBatch::Entry& entry);
  // Stores a child's line with the record of index `error`.
  void StoreChildLine(std::string_view text, std::uint32_t error);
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
