#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "locate/ErrorSeverity.h"
#include "locate/LocationParser.h"
#include "locate/TFileError.h"
#include "output/AnsiText.h"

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

    // Its place as the log reads it, and a record of its own of that.
    TFileErrorView View() const;
    TFileError Error() const;
  };

  // What the location step (BatchLocator) still has to do for a line added unlocated. The
  // lines are made on one thread and located on another, in order, so a line's place is
  // decided there.
  enum class LocateStep : std::uint8_t {
    kNone,         // nothing: the line has its place, or names none
    kFinal,        // a final line: the chain gives its place
    kProvisional,  // a line that may still change, shown as it stands: a provisional place
    // That line, now final, after it was shown: located, and kept (as an amendment of what was
    // shown) only when that gives it a place or takes a provisional one away, or it changed.
    kFinalOfShown,
    kFinalOfShownChanged,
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

  // A line whose place the location step gives later, as `step` says; its text is copied.
  void AddUnlocated(std::string_view text, bool hidden, bool amends, LocateStep step,
                    std::span<const StyleSpan> spans = {});
  // AddUnlocated for the usual line, final, amending none and without spans: the step that
  // most lines of a long output take, kept short.
  void AddFinalUnlocated(std::string_view text, bool hidden);
  // The same for a line whose text the batch takes over.
  void AddTakenUnlocated(std::string&& text, bool hidden, LocateStep step,
                         std::span<const StyleSpan> spans = {});

  // For the location step: what is left to do for line `index`, its text (valid until the batch
  // next changes), and the place it is given (its text rewritten, and its spans dropped, when
  // the place shows another text; `place` may be left empty). Keep(index, to) moves line
  // `index` to `to` <= index, and KeepFirst(n) drops every line after the first n, so that the
  // step can drop lines as it goes; after KeepFirst no line waits for the step.
  LocateStep StepOf(std::size_t index) const {
    return static_cast<LocateStep>(records_[index].step);
  }
  std::string_view Text(std::size_t index) const;
  bool Hidden(std::size_t index) const { return records_[index].hidden; }
  // Line `index` names a file: all a tally of located lines needs to pass over the others.
  bool Located(std::size_t index) const {
    const std::uint32_t place = records_[index].place;
    return place != 0 && places_[place - 1].file_length != 0;
  }
  void SetPlace(std::size_t index, LineLocation& place);
  void Keep(std::size_t index, std::size_t to);
  void KeepFirst(std::size_t count);
  // Some line still waits for the location step.
  bool HasUnlocated() const { return has_unlocated_; }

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
    std::uint8_t step;  // a LocateStep
  };
  struct Place {
    std::size_t file_offset;  // into text_
    std::size_t file_length;
    // The tool's folders and the start folder (TFileError::StartDir), after the file name in
    // text_; 0: the start folder alone.
    std::size_t dir_length;
    std::int32_t source_line;
    std::int32_t source_column;
    std::uint32_t message_start;
    ErrorSeverity severity;
    bool from_start_dir;
  };

  // Keeps `place` (its file name after the texts); its number for Record::place.
  std::uint32_t KeepPlace(const LineLocation& place);
  void AddRecord(Record record, const LineLocation* place, std::span<const StyleSpan> spans);
  void AddText(std::string_view text, bool hidden, bool amends, const LineLocation* place,
               LocateStep step, std::span<const StyleSpan> spans);
  void AddTakenText(std::string&& text, bool hidden, bool amends, const LineLocation* place,
                    LocateStep step, std::span<const StyleSpan> spans);

  std::string text_;
  std::vector<std::string> taken_;
  std::vector<Record> records_;
  std::vector<Place> places_;
  std::vector<StyleSpan> spans_;
  std::string start_dir_;
  bool has_amendments_ = false;
  bool has_unlocated_ = false;
};

}  // namespace vantrel
