/*
 * Keeps log lines as small records that point into large text blocks and, by number, into a list
 * of shared place records. Append stores a batch or amends the last line as it goes, and tells the
 * listener once the storage is up to date. Child lines mark the end of the log as amendable;
 * status lines and Clear take that mark away.
 */
#include "run/OutputLog.h"

#include <algorithm>

namespace vantrel {
namespace {

// Texts go into blocks of this size; a longer line gets a block of its own.
constexpr std::size_t kBlockSize = 4 * 1024 * 1024;

}  // namespace

TFileError LineBatch::Entry::Error() const {
  TFileError error(std::string(source_file), source_line, hidden);
  error.SourceColumn = source_column;
  error.Severity = severity;
  error.MessageStart = message_start;
  error.StartDir.assign(start_dir);
  return error;
}

// Compares through the batch's views, so a repeated record costs no string copies.
bool LineBatch::Entry::Matches(const TFileError& error) const {
  return error.SourceFile == source_file && error.SourceLine == source_line &&
         error.Hidden == hidden && error.SourceColumn == source_column &&
         error.Severity == severity && error.MessageStart == message_start &&
         error.StartDir == start_dir;
}

std::uint32_t OutputLog::ErrorRecord(const LineBatch::Entry& entry) {
  // Consecutive lines mostly carry equal records (no place, not hidden): they share one.
  if (errors_.empty() || !entry.Matches(errors_.back())) errors_.push_back(entry.Error());
  // The size is one past the last index: the first record is number 1, and 0 stays free for status
  // lines.
  return static_cast<std::uint32_t>(errors_.size());
}

std::uint32_t OutputLog::ErrorRecord(const TFileError& error) {
  if (errors_.empty() || errors_.back() != error) errors_.push_back(error);
  return static_cast<std::uint32_t>(errors_.size());
}

void OutputLog::StoreChildLine(std::string_view text, std::uint32_t error) {
  StoreText(text, error);
  last_amendable_ = true;
}

// Needs a stored last line, and leaves the line count as it was. A line that starts 50 bytes
// before its block's capacity ends can grow to 50 bytes in place; at 51 it moves to a new block.
void OutputLog::ReplaceLast(const LineBatch::Entry& entry) {
  Record& last = records_.back();
  const std::uint32_t error = ErrorRecord(entry);
  std::string& block = blocks_[last.block];
  // The last line's text ends its block: the new text takes its room there when it fits.
  if (last.block + 1 == blocks_.size() && last.offset + last.length == block.size() &&
      block.capacity() - last.offset >= entry.text.size()) {
    block.resize(last.offset);
    block.append(entry.text);
    last.length = static_cast<std::uint32_t>(entry.text.size());
    last.error = error;
    return;
  }
  records_.pop_back();
  StoreText(entry.text, error);
}

void OutputLog::StoreText(std::string_view text, std::uint32_t error) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
    blocks_.emplace_back();
    // Room is reserved up front because an append that reallocated would move text that views
    // point to.
    blocks_.back().reserve(std::max(kBlockSize, text.size()));
  }
  std::string& block = blocks_.back();
  records_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1),
                      static_cast<std::uint32_t>(block.size()),
                      static_cast<std::uint32_t>(text.size()), error});
  block.append(text);
}

OutputLog::Line OutputLog::operator[](std::size_t index) const {
  const Record& record = records_[index];
  return {std::string_view(blocks_[record.block]).substr(record.offset, record.length),
          record.error ? &errors_[record.error - 1] : nullptr};
}

void OutputLog::Notify(std::size_t first) {
  if (listener_) listener_->LinesAppended(first);
  // Indexes start again at 0 after this, so a listener must read the lines during its call.
  if (!retain_) {
    // Keep one block's memory for the next lines.
    if (!blocks_.empty()) {
      blocks_.resize(1);
      blocks_.front().clear();
    }
    records_.clear();
    errors_.clear();
  }
}

void OutputLog::Add(std::string_view text) {
  StoreText(text, 0);
  last_amendable_ = false;
  Notify(records_.size() - 1);
}

void OutputLog::Add(std::string_view text, const TFileError& error) {
  StoreChildLine(text, ErrorRecord(error));
  Notify(records_.size() - 1);
}

void OutputLog::Append(const LineBatch& batch) {
  if (batch.empty()) return;
  const std::size_t first = records_.size();
  bool changed_before_first = false;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    LineBatch::Entry entry = batch[i];
    if (entry.amends && last_amendable_ && !records_.empty()) {
      // An unchanged size means the amended line was there before this batch; lines the batch
      // added itself are covered by the append notice.
      changed_before_first = changed_before_first || records_.size() == first;
      ReplaceLast(entry);
    } else {
      StoreChildLine(entry.text, ErrorRecord(entry));
    }
  }
  // With 10 lines stored, an amendment followed by two new lines gives LineChanged(9), then
  // LinesAppended(10).
  if (changed_before_first && listener_) listener_->LineChanged(first - 1);
  if (records_.size() > first) Notify(first);
}

void OutputLog::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  records_ = {};
  errors_ = {};
  last_amendable_ = false;
  if (listener_) listener_->Cleared();
}

}  // namespace vantrel
