#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/AnsiText.h"
#include "run/ErrorSeverity.h"
#include "run/LocationParser.h"
#include "run/TFileError.h"

namespace vantrel {

// Lines of a child's output on their way to the log: texts stored back to back in one buffer,
// so that a worker thread can make them without one allocation per line. A long line's text is
// taken whole instead (AddTaken), so that a line of any size is never copied on its way.
class LineBatch {
 public:
  // A line at least this long is taken whole on its way to the log (AddTaken, then
  // OutputLog::Append) rather than copied: a long line costs its size once, not once per step.
  static constexpr std::size_t kLongLine = 1024 * 1024;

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
    // How the line's stretches are drawn (its terminal colours); none for a plain line.
    std::span<const StyleSpan> spans;

    TFileError Error() const;
  };

  // The folder the command of these lines started in: given to each line whose file is named
  // as the tool saw it. Kept by Clear.
  void SetStartDir(std::string_view dir) { start_dir_.assign(dir); }

  // A line with the place `place` names (none when null) and the spans of its text; its text
  // is copied.
  void Add(std::string_view text, bool hidden, bool amends = false,
           const LineLocation* place = nullptr, std::span<const StyleSpan> spans = {});
  // The same for a line whose text the batch takes over, so that a long line is not copied.
  void AddTaken(std::string&& text, bool hidden, bool amends = false,
                const LineLocation* place = nullptr, std::span<const StyleSpan> spans = {});

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  Entry operator[](std::size_t index) const;
  // The text of line `index` when the batch took it over (AddTaken), moved out to the caller;
  // empty for a copied text. Either way the entry's text is no longer valid afterwards.
  std::string TakeText(std::size_t index);
  bool Taken(std::size_t index) const { return records_[index].taken; }
  // Some line of the batch amends the one before it.
  bool HasAmendments() const { return has_amendments_; }

  // Empties the batch and keeps its memory for the next lines (except taken texts).
  void Clear();
  // Makes room for a batch the size of `like`, so that a new batch does not grow step by step
  // (copying what it holds each time) while it is filled.
  void ReserveLike(const LineBatch& like);

 private:
  // Plain numbers only, so that adding a line costs no construction beyond the copy of its
  // text, and few of them: most lines name no place, so a place is kept apart and a line's own
  // record stays small. Text sizes are 64-bit: a single line may be longer than 4 GiB.
  struct Record {
    std::size_t offset;  // into text_, or into taken_ for a taken text
    std::size_t length;
    std::uint32_t place;         // 0: none; otherwise 1 + index into places_
    std::uint32_t spans_offset;  // into spans_ (a batch holds far fewer than 4G spans)
    std::uint32_t spans_count;
    bool hidden;
    bool amends;
    bool taken;
  };
  struct Place {
    std::size_t file_offset;  // into text_
    std::size_t file_length;
    std::int32_t source_line;
    std::int32_t source_column;
    std::uint32_t message_start;
    ErrorSeverity severity;
    bool from_start_dir;
  };

  void AddRecord(Record record, const LineLocation* place, std::span<const StyleSpan> spans);

  std::string text_;
  std::vector<std::string> taken_;
  std::vector<Record> records_;
  std::vector<Place> places_;
  std::vector<StyleSpan> spans_;
  std::string start_dir_;
  bool has_amendments_ = false;
};

}  // namespace vantrel
