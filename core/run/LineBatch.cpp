/*
 * Line texts and file names lie back to back in one buffer, while texts taken over whole are kept
 * in a separate vector. Each record stores offsets and lengths instead of pointers, since the
 * buffers may move as they grow. Reading a line turns its record back into views, so nothing is
 * copied until a caller asks for an owned error or takes a text out.
 */
#include "run/LineBatch.h"

#include <utility>

namespace vantrel {

TFileError LineBatch::Entry::Error() const {
  TFileError error(std::string(source_file), source_line, hidden);
  error.SourceColumn = source_column;
  error.Severity = severity;
  error.MessageStart = message_start;
  error.StartDir.assign(start_dir);
  return error;
}

// Compares the same seven values that Error fills in, without building a TFileError; a field added
// to one belongs in the other too.
bool LineBatch::Entry::Matches(const TFileError& error) const {
  return error.SourceFile == source_file && error.SourceLine == source_line &&
         error.Hidden == hidden && error.SourceColumn == source_column &&
         error.Severity == severity && error.MessageStart == message_start &&
         error.StartDir == start_dir;
}

void LineBatch::AddRecord(Record record, const LineLocation* place,
                          std::span<const StyleSpan> spans) {
  record.spans_offset = spans_.size();
  record.spans_count = spans.size();
  spans_.insert(spans_.end(), spans.begin(), spans.end());
  // The file name follows whatever text_ holds by now, so Add appends the line's text first. In an
  // empty batch "abc" with file "x.c" gives text offset 0 and file offset 3, and the next line
  // starts at 6.
  record.file_offset = text_.size();
  record.file_length = 0;
  if (place) {
    record.file_length = place->source_file.size();
    record.source_line = place->source_line;
    record.source_column = place->source_column;
    record.message_start = place->message_start;
    record.severity = place->severity;
    // The start directory counts only for a line that names a file which is not limited to the
    // source paths.
    record.from_start_dir = !place->source_paths_only && !place->source_file.empty();
    text_.append(place->source_file);
  }
  records_.push_back(record);
}

void LineBatch::Add(std::string_view text, bool hidden, bool amends, const LineLocation* place,
                    std::span<const StyleSpan> spans) {
  Record record{};
  record.offset = text_.size();
  record.length = text.size();
  record.hidden = hidden;
  record.amends = amends;
  text_.append(text);
  AddRecord(record, place, spans);
}

void LineBatch::AddTaken(std::string&& text, bool hidden, bool amends, const LineLocation* place,
                         std::span<const StyleSpan> spans) {
  Record record{};
  // For a taken text the offset is an index into taken_, not a character position in text_.
  record.offset = taken_.size();
  // Read before the move below, after which the size of `text` is unspecified.
  record.length = text.size();
  record.hidden = hidden;
  record.amends = amends;
  record.taken = true;
  taken_.push_back(std::move(text));
  AddRecord(record, place, spans);
}

LineBatch::Entry LineBatch::operator[](std::size_t index) const {
  const Record& record = records_[index];
  const std::string_view text(text_);
  return {record.taken ? std::string_view(taken_[record.offset])
                       : text.substr(record.offset, record.length),
          text.substr(record.file_offset, record.file_length),
          record.source_line,
          record.source_column,
          record.severity,
          record.message_start,
          record.from_start_dir ? std::string_view(start_dir_) : std::string_view(),
          record.hidden,
          record.amends,
          std::span<const StyleSpan>(spans_).subspan(record.spans_offset, record.spans_count)};
}

// The record stays in place, so the size of the batch and the other indexes don't change; take
// each text once at most.
std::string LineBatch::TakeText(std::size_t index) {
  const Record& record = records_[index];
  return record.taken ? std::move(taken_[record.offset]) : std::string();
}

// Records point into the other three buffers by offset, so all four are emptied together.
void LineBatch::Clear() {
  text_.clear();
  taken_.clear();
  records_.clear();
  spans_.clear();
}

void LineBatch::ReserveLike(const LineBatch& like) {
  text_.reserve(like.text_.size());
  records_.reserve(like.records_.size());
}

}  // namespace vantrel
