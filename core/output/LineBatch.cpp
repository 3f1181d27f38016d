/*
 * Stores lines as small records that point by offset into shared buffers: copied texts, file names
 * and folders in one string, and taken texts, places and spans in vectors. The location step later
 * fills in places and compacts the records, and reading a line rebuilds its views from the
 * offsets. Growing a buffer keeps the offsets good but may invalidate views handed out earlier.
 */
#include "output/LineBatch.h"

#include <utility>

namespace vantrel {

TFileError LineBatch::Entry::Error() const { return View().Copy(); }

TFileErrorView LineBatch::Entry::View() const {
  return {source_file, start_dir, source_line, source_column, message_start, severity, hidden};
}

// Any folders follow the file name directly, so one offset and two lengths find both: a 3-byte
// name at 100, with 4 bytes of folders and a 10-byte start folder, puts 14 bytes of directory at
// 103. The size after the push is the index plus one, which leaves 0 to mean no place.
std::uint32_t LineBatch::KeepPlace(const LineLocation& place) {
  const bool from_start_dir = !place.source_paths_only && !place.source_file.empty();
  // Zero when the start folder alone applies: reading then uses start_dir_ itself, which saves a
  // copy per place but makes such lines follow a later SetStartDir.
  const std::size_t dir_length =
      from_start_dir && !place.folders.empty() ? place.folders.size() + start_dir_.size() : 0;
  places_.push_back({text_.size(), place.source_file.size(), dir_length, place.source_line,
                     place.source_column, place.message_start, place.severity, from_start_dir});
  text_.append(place.source_file);
  if (dir_length != 0) text_.append(place.folders).append(start_dir_);
  return static_cast<std::uint32_t>(places_.size());
}

void LineBatch::AddRecord(Record record, const LineLocation* place,
                          std::span<const StyleSpan> spans) {
  record.spans_offset = static_cast<std::uint32_t>(spans_.size());
  record.spans_count = static_cast<std::uint32_t>(spans.size());
  spans_.insert(spans_.end(), spans.begin(), spans.end());
  if (place) record.place = KeepPlace(*place);
  has_amendments_ = has_amendments_ || record.amends;
  has_unlocated_ = has_unlocated_ || record.step != static_cast<std::uint8_t>(LocateStep::kNone);
  records_.push_back(record);
}

void LineBatch::AddText(std::string_view text, bool hidden, bool amends, const LineLocation* place,
                        LocateStep step, std::span<const StyleSpan> spans) {
  Record record{};
  record.offset = text_.size();
  record.length = text.size();
  record.hidden = hidden;
  record.amends = amends;
  record.step = static_cast<std::uint8_t>(step);
  // Must come before AddRecord, which may append a file name to text_; the offset above would
  // otherwise point at that name.
  text_.append(text);
  AddRecord(record, place, spans);
}

void LineBatch::AddTakenText(std::string&& text, bool hidden, bool amends,
                             const LineLocation* place, LocateStep step,
                             std::span<const StyleSpan> spans) {
  Record record{};
  record.offset = taken_.size();
  // Read before the move below, after which the size of text is unspecified.
  record.length = text.size();
  record.hidden = hidden;
  record.amends = amends;
  record.taken = true;
  record.step = static_cast<std::uint8_t>(step);
  taken_.push_back(std::move(text));
  AddRecord(record, place, spans);
}

void LineBatch::Add(std::string_view text, bool hidden, bool amends, const LineLocation* place,
                    std::span<const StyleSpan> spans) {
  AddText(text, hidden, amends, place, LocateStep::kNone, spans);
}

void LineBatch::AddTaken(std::string&& text, bool hidden, bool amends, const LineLocation* place,
                         std::span<const StyleSpan> spans) {
  AddTakenText(std::move(text), hidden, amends, place, LocateStep::kNone, spans);
}

void LineBatch::AddUnlocated(std::string_view text, bool hidden, bool amends, LocateStep step,
                             std::span<const StyleSpan> spans) {
  AddText(text, hidden, amends, nullptr, step, spans);
}

void LineBatch::AddFinalUnlocated(std::string_view text, bool hidden) {
  // The offset is taken before the append; the spans are an empty range at the current end.
  records_.push_back({text_.size(), text.size(), 0, static_cast<std::uint32_t>(spans_.size()), 0,
                      hidden, false, false, static_cast<std::uint8_t>(LocateStep::kFinal)});
  text_.append(text);
  has_unlocated_ = true;
}

void LineBatch::AddTakenUnlocated(std::string&& text, bool hidden, LocateStep step,
                                  std::span<const StyleSpan> spans) {
  AddTakenText(std::move(text), hidden, false, nullptr, step, spans);
}

std::string_view LineBatch::Text(std::size_t index) const {
  const Record& record = records_[index];
  return record.taken ? std::string_view(taken_[record.offset])
                      : std::string_view(text_).substr(record.offset, record.length);
}

// Spans go with a replaced text, as their positions belong to the old one. A copied line's new
// text goes to the end of the buffer: with 500 bytes held and 40 new ones, its offset becomes 500
// and the file name follows at 540. A taken line's string is moved out of place instead.
void LineBatch::SetPlace(std::size_t index, LineLocation& place) {
  Record& record = records_[index];
  if (place.shown_text) {
    // The text the place was read from stays behind, unused, until the batch is cleared.
    record.spans_count = 0;
    if (record.taken) {
      taken_[record.offset] = std::move(*place.shown_text);
      record.length = taken_[record.offset].size();
    } else {
      record.offset = text_.size();
      record.length = place.shown_text->size();
      text_.append(*place.shown_text);
    }
  }
  record.place = KeepPlace(place);
}

// Only the record moves, since its offsets hold wherever it stands. The record at `to` is
// overwritten, so lines must be handled in rising order.
void LineBatch::Keep(std::size_t index, std::size_t to) {
  if (to != index) records_[to] = records_[index];
}

void LineBatch::KeepFirst(std::size_t count) {
  records_.resize(count);
  // The records keep their step values; this flag alone makes a second Locate return at once.
  has_unlocated_ = false;
}

LineBatch::Entry LineBatch::operator[](std::size_t index) const {
  const Record& record = records_[index];
  const std::string_view text(text_);
  Entry entry{record.taken ? std::string_view(taken_[record.offset])
                           : text.substr(record.offset, record.length),
              {},
              0,
              0,
              ErrorSeverity::kNone,
              0,
              {},
              record.hidden,
              record.amends,
              std::span<const StyleSpan>(spans_).subspan(record.spans_offset, record.spans_count)};
  if (record.place != 0) {
    const Place& place = places_[record.place - 1];
    entry.source_file = text.substr(place.file_offset, place.file_length);
    entry.source_line = place.source_line;
    entry.source_column = place.source_column;
    entry.severity = place.severity;
    entry.message_start = place.message_start;
    if (place.dir_length != 0) {
      entry.start_dir = text.substr(place.file_offset + place.file_length, place.dir_length);
    } else if (place.from_start_dir) {
      entry.start_dir = start_dir_;
    }
  }
  return entry;
}

std::string LineBatch::TakeText(std::size_t index) {
  const Record& record = records_[index];
  return record.taken ? std::move(taken_[record.offset]) : std::string();
}

// Records hold positions in the other buffers, so all are emptied together.
void LineBatch::Clear() {
  text_.clear();
  taken_.clear();
  records_.clear();
  places_.clear();
  spans_.clear();
  has_amendments_ = false;
  has_unlocated_ = false;
}

// If `like` holds 4000 bytes of text, room for 5000 is requested; spans and taken texts get none
// in advance.
void LineBatch::ReserveLike(const LineBatch& like) {
  // With a quarter more room: batches differ a little in size, and one that outgrows its room
  // would copy everything it holds into fresh memory.
  text_.reserve(like.text_.size() + like.text_.size() / 4);
  records_.reserve(like.records_.size() + like.records_.size() / 4);
  places_.reserve(like.places_.size() + like.places_.size() / 4);
}

}  // namespace vantrel
