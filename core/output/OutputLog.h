#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "locate/TFileError.h"
#include "output/LineBatch.h"

namespace vantrel {

// The output log: every line the runs produced, in order. Lines of a child's output carry a
// TFileError; the program's own status lines carry none. Lines are only ever appended at the
// end, or all removed at once; the one exception is a batch's amendment of a child's line that
// is still the log's last line (a line joined onto it): that line's text and place change, its
// mark never does.
//
// Texts are kept back to back in large blocks, in line order, and each line costs an 8-byte
// record (where its text starts, and its TFileError): a line's text ends where the next line's
// starts, or at the end of its block. The lines that name no place share two TFileErrors (hidden
// or not), and a located line's TFileError is a few numbers (each file name and folder is kept
// once), so a log of ten million lines needs little more than its text and allocates nothing
// per line. A line too long for a block gets a block of its own, and a line a batch took whole
// (LineBatch::AddTaken) becomes that block without a copy. Only a line with spans (colours)
// costs more: its spans and a reference to them.
class OutputLog {
 public:
  // A line as read: valid until the log next changes.
  struct Line {
    std::string_view text;
    std::optional<TFileErrorView> error;  // none for the program's own lines
    // How stretches of the text are drawn (the child's terminal colours); empty for a plain line.
    std::span<const StyleSpan> spans;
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

  OutputLog();

  // A status line of the program's own, with no record.
  void Add(std::string_view text);
  // A line of a child's output with its record.
  void Add(std::string_view text, const TFileError& error);
  // Lines of a child's output, appended in one step (one notification, after the notice of a
  // line it amends). An amending entry replaces the last line when that is a child's line
  // appended since the last status line or clear; otherwise it is appended like any other.
  void Append(const LineBatch& batch);
  // The same, taking over the texts the batch took whole (which it then no longer holds).
  void Append(LineBatch& batch);
  void Clear();

  std::size_t size() const { return records_.size() + (passing_ ? passing_->size() : 0); }
  bool empty() const { return size() == 0; }
  Line operator[](std::size_t index) const;
  // The text of line `index` and whether a filter hid it: all that a plain listing of the log
  // reads, without making the rest of the line's record.
  struct TextLine {
    std::string_view text;
    bool hidden;
  };
  TextLine TextOf(std::size_t index) const;
  // Line `index` is a child's line that names a file, read without making its record.
  bool Located(std::size_t index) const;

  // Starts the clock that the times of the lines appended from now on count from: a command's
  // start. Lines appended before the first start have no time.
  void StartClock() { clock_start_ = Clock::now(); }
  // The milliseconds from the clock's start to when line `index` was appended (to a hundredth
  // of a second); none for a line appended before the first start.
  std::optional<std::uint32_t> TimeOf(std::size_t index) const;

  // At most one listener; nullptr removes it. The listener must outlive its registration.
  void SetListener(Listener* listener) { listener_ = listener; }
  // A second listener, told of each change before the first, so that what it keeps of the lines
  // (the run's problems) is up to date when the first reads it. nullptr removes it.
  void SetObserver(Listener* observer) { observer_ = observer; }

  // A log that only passes its lines on keeps none of them: the listener reads a batch's lines
  // where they are (not copied) while it is told of them, and a status line is dropped once it
  // has been seen. For a user with no view to rebuild (the console runner prints and forgets).
  void SetRetainLines(bool retain) { retain_ = retain; }
  // A log that keeps its lines can amend its last one (see Append).
  bool RetainsLines() const { return retain_; }

 private:
  struct Record {
    // The offset of the text in its block (blocks are small enough for 31 bits), and kSpansBit
    // when the line has spans.
    std::uint32_t offset;
    // 0: no record; otherwise 1 + index into errors_.
    std::uint32_t error;
  };
  // A child's line's TFileError, its texts kept in names_.
  struct Place {
    std::uint32_t file;       // index into names_; 0 is the empty name
    std::uint32_t start_dir;  // the same
    std::int32_t line;
    std::int32_t column;
    std::uint32_t message_start;
    ErrorSeverity severity;
    bool hidden;
    bool operator==(const Place&) const = default;
  };
  // The spans of a line that has some.
  struct LineSpans {
    std::size_t line;
    std::span<const StyleSpan> spans;
  };

  using Clock = std::chrono::steady_clock;
  // The time of the lines from `first_line` on, up to the next stamp's.
  struct Stamp {
    std::size_t first_line;
    std::uint32_t ms;
  };

  void AppendBatch(const LineBatch& batch, LineBatch* owner);
  // Gives the lines from `first` on the clock's time.
  void StampTime(std::size_t first);
  // A log that keeps no line shows its listener a batch's lines where they are, as the lines
  // after the stored ones, while it is told of them.
  void PassBatch(const LineBatch& batch);
  Line PassingLine(std::size_t index) const;
  // The record index of a child's line's place: a shared plain one, the last one when it is
  // equal, else a new one.
  std::uint32_t ErrorRecord(const LineBatch::Entry& entry);
  std::uint32_t ErrorRecord(const TFileError& error);
  std::uint32_t ErrorRecord(const Place& place);
  // The index of `name` in names_, which it joins when it is new.
  std::uint32_t Name(std::string_view name);
  // Appends a line: its text copied into the last block, or into a new one when it does not
  // fit; a text taken from a batch (`taken`, long) becomes a block of its own.
  void StoreText(std::string_view text, std::uint32_t error, std::span<const StyleSpan> spans);
  void StoreTaken(std::string&& taken, std::uint32_t error, std::span<const StyleSpan> spans);
  // Starts making the next full-size block ready (its pages written once).
  void PrepareNextBlock();
  // Gives the last line `spans` (it has none yet).
  void StoreSpans(std::span<const StyleSpan> spans);
  // Gives the last line the text of entry `index` of `batch` and its place.
  void ReplaceLast(const LineBatch& batch, LineBatch* owner, std::size_t index);
  // Appends entry `index` of `batch` as a new line.
  void StoreEntry(const LineBatch& batch, LineBatch* owner, std::size_t index);
  // The block that holds line `index`'s text.
  std::size_t BlockOf(std::size_t index) const;
  void Notify(std::size_t first);
  // Forgets every line and record.
  void Reset();

  // Never reallocated once filled: views stay valid. Every block's text is on the heap (a block
  // is made with room for at least a block's size, or taken from a long line).
  std::vector<std::string> blocks_;
  // The next full-size block, made while the last one fills.
  std::future<std::string> next_block_;
  // The first line of each block; a block's lines are contiguous.
  std::vector<std::size_t> block_first_line_;
  // In pieces, so that a growing log never copies what it holds.
  std::deque<Record> records_;
  // The records of the child's lines: [0] and [1] are the plain ones (no place; not hidden and
  // hidden), shared by every line that names no place; after them one per located line, shared
  // by consecutive equal lines.
  std::deque<Place> errors_;
  // Every file name and folder the places name, each once; [0] is the empty one. A deque, so
  // that the keys of name_index_ (views of its strings) stay valid as it grows.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, std::uint32_t> name_index_;
  // The spans of the lines that have some, in pieces that are never reallocated once filled,
  // and which line has which, in line order.
  std::vector<std::vector<StyleSpan>> span_blocks_;
  std::vector<LineSpans> line_spans_;
  Listener* listener_ = nullptr;
  Listener* observer_ = nullptr;
  bool retain_ = true;
  // A stamp for each hand-over that came at a new time (at most one a hundredth of a second):
  // a line's time costs nothing per line.
  std::deque<Stamp> stamps_;
  std::optional<Clock::time_point> clock_start_;
  // While PassBatch tells the listener: the batch whose lines follow records_.
  const LineBatch* passing_ = nullptr;
  // The last line is a child's line that an amendment may replace.
  bool last_amendable_ = false;
};

}  // namespace vantrel
