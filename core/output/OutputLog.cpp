#include "output/OutputLog.h"

#include <algorithm>
#include <future>
#include <utility>

namespace vantrel {
namespace {

// Texts go into blocks of this size; a longer line gets a block of its own. Offsets within a
// block stay below it, so they fit a record's 32 bits. The first block is small and each new one
// twice the size of the last, so a short log (the filter editor's preview, one batch of the
// console runner) does not take a large block for a few lines.
constexpr std::size_t kBlockSize = 4 * 1024 * 1024;
constexpr std::size_t kFirstBlockSize = 16 * 1024;
// The shared records of the lines that name no place, by their mark.
constexpr std::uint32_t kPlainRecord = 1;
// Marks the record of a line that has spans; the rest of the field is the text's offset.
constexpr std::uint32_t kSpansBit = 1u << 31;
constexpr std::uint32_t kOffsetMask = kSpansBit - 1;
// Spans are stored in pieces of this many, or one piece for a line that has more.
constexpr std::size_t kSpanBlockSize = 4096;
constexpr std::uint32_t kPlainHiddenRecord = 2;

}  // namespace

OutputLog::OutputLog() { Reset(); }

void OutputLog::Reset() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  block_first_line_ = {};
  records_ = {};
  errors_ = {};
  names_ = {};
  name_index_ = {};
  span_blocks_ = {};
  line_spans_ = {};
  stamps_ = {};
  names_.emplace_back();
  name_index_.emplace(names_.back(), 0);
  errors_.push_back({0, 0, 0, 0, 0, ErrorSeverity::kNone, false});
  errors_.push_back({0, 0, 0, 0, 0, ErrorSeverity::kNone, true});
  last_amendable_ = false;
}

std::uint32_t OutputLog::Name(std::string_view name) {
  // The lines of one message, and of one command, mostly name the same file and folder.
  if (name.empty()) return 0;
  if (names_.back() == name) return static_cast<std::uint32_t>(names_.size() - 1);
  const auto known = name_index_.find(name);
  if (known != name_index_.end()) return known->second;
  names_.emplace_back(name);
  const auto index = static_cast<std::uint32_t>(names_.size() - 1);
  name_index_.emplace(names_.back(), index);
  return index;
}

std::uint32_t OutputLog::ErrorRecord(const Place& place) {
  const std::uint32_t plain = place.hidden ? kPlainHiddenRecord : kPlainRecord;
  if (errors_[plain - 1] == place) return plain;
  // Consecutive lines mostly carry equal records (the lines of one message): they share one.
  if (!(errors_.back() == place)) errors_.push_back(place);
  return static_cast<std::uint32_t>(errors_.size());
}

std::uint32_t OutputLog::ErrorRecord(const LineBatch::Entry& entry) {
  return ErrorRecord(Place{Name(entry.source_file), Name(entry.start_dir), entry.source_line,
                           entry.source_column, entry.message_start, entry.severity, entry.hidden});
}

std::uint32_t OutputLog::ErrorRecord(const TFileError& error) {
  return ErrorRecord(Place{Name(error.SourceFile), Name(error.StartDir), error.SourceLine,
                           error.SourceColumn, error.MessageStart, error.Severity, error.Hidden});
}

std::size_t OutputLog::BlockOf(std::size_t index) const {
  const auto after = std::upper_bound(block_first_line_.begin(), block_first_line_.end(), index);
  return static_cast<std::size_t>(after - block_first_line_.begin()) - 1;
}

void OutputLog::StoreSpans(std::span<const StyleSpan> spans) {
  if (spans.empty()) return;
  if (span_blocks_.empty() ||
      span_blocks_.back().capacity() - span_blocks_.back().size() < spans.size()) {
    span_blocks_.emplace_back().reserve(std::max(kSpanBlockSize, spans.size()));
  }
  std::vector<StyleSpan>& block = span_blocks_.back();
  const std::size_t first = block.size();
  block.insert(block.end(), spans.begin(), spans.end());
  line_spans_.push_back({records_.size() - 1, std::span(block).subspan(first)});
  records_.back().offset |= kSpansBit;
}

void OutputLog::StoreText(std::string_view text, std::uint32_t error,
                          std::span<const StyleSpan> spans) {
  const bool fits = !blocks_.empty() && blocks_.back().size() + text.size() <=
                                            std::min(blocks_.back().capacity(), kBlockSize);
  if (!fits) {
    const std::size_t room =
        blocks_.empty() ? kFirstBlockSize : std::min(kBlockSize, 2 * blocks_.back().capacity());
    if (room == kBlockSize && text.size() <= kBlockSize && next_block_.valid()) {
      blocks_.push_back(next_block_.get());
    } else {
      blocks_.emplace_back();
      blocks_.back().reserve(std::max(room, text.size()));
    }
    block_first_line_.push_back(records_.size());
    if (room == kBlockSize && retain_) PrepareNextBlock();
  }
  std::string& block = blocks_.back();
  records_.push_back({static_cast<std::uint32_t>(block.size()), error});
  block.append(text);
  StoreSpans(spans);
}

void OutputLog::PrepareNextBlock() {
  // Memory the system hands out is made ready page by page at its first write, which costs
  // more than the copy itself: a thread of its own writes the next block once, so that the
  // thread that appends the lines finds it ready.
  next_block_ = std::async(std::launch::async, [] {
    std::string block(kBlockSize, '\0');
    block.clear();
    return block;
  });
}

void OutputLog::StoreTaken(std::string&& taken, std::uint32_t error,
                           std::span<const StyleSpan> spans) {
  // A short text would live inside the string object, which moves when blocks_ grows.
  if (taken.size() < LineBatch::kLongLine) {
    StoreText(taken, error, spans);
    return;
  }
  blocks_.push_back(std::move(taken));
  block_first_line_.push_back(records_.size());
  records_.push_back({0, error});
  StoreSpans(spans);
}

OutputLog::Line OutputLog::PassingLine(std::size_t index) const {
  const LineBatch::Entry entry = (*passing_)[index];
  return {entry.text, entry.View(), entry.spans};
}

OutputLog::TextLine OutputLog::TextOf(std::size_t index) const {
  if (index >= records_.size()) {
    const std::size_t passing = index - records_.size();
    return {passing_->Text(passing), passing_->Hidden(passing)};
  }
  const Line line = (*this)[index];
  return {line.text, line.error && line.error->Hidden};
}

bool OutputLog::Located(std::size_t index) const {
  if (index >= records_.size()) return passing_->Located(index - records_.size());
  // errors_[0] and [1] are the shared records of the lines that name no place.
  const std::uint32_t error = records_[index].error;
  return error > 2 && errors_[error - 1].file != 0;
}

OutputLog::Line OutputLog::operator[](std::size_t index) const {
  if (index >= records_.size()) return PassingLine(index - records_.size());
  const Record& record = records_[index];
  const std::size_t block = BlockOf(index);
  const std::string_view text(blocks_[block]);
  const bool next_in_block =
      index + 1 < records_.size() &&
      (block + 1 == block_first_line_.size() || index + 1 < block_first_line_[block + 1]);
  const std::size_t begin = record.offset & kOffsetMask;
  const std::size_t end = next_in_block ? records_[index + 1].offset & kOffsetMask : text.size();
  std::span<const StyleSpan> spans;
  if (record.offset & kSpansBit) {
    spans = std::lower_bound(line_spans_.begin(), line_spans_.end(), index,
                             [](const LineSpans& line, std::size_t at) { return line.line < at; })
                ->spans;
  }
  std::optional<TFileErrorView> error;
  if (record.error != 0) {
    const Place& place = errors_[record.error - 1];
    error = TFileErrorView{names_[place.file],  names_[place.start_dir], place.line,  place.column,
                           place.message_start, place.severity,          place.hidden};
  }
  return {text.substr(begin, end - begin), error, spans};
}

void OutputLog::StoreEntry(const LineBatch& batch, LineBatch* owner, std::size_t index) {
  const LineBatch::Entry entry = batch[index];
  const std::uint32_t error = ErrorRecord(entry);
  if (owner && batch.Taken(index)) {
    StoreTaken(owner->TakeText(index), error, entry.spans);
  } else {
    StoreText(entry.text, error, entry.spans);
  }
  last_amendable_ = true;
}

void OutputLog::ReplaceLast(const LineBatch& batch, LineBatch* owner, std::size_t index) {
  // The last line's text ends the last block: cut it off there, and put the new text in its
  // room when it fits, else after it as a new line.
  Record& last = records_.back();
  if (last.offset & kSpansBit) {
    line_spans_.pop_back();  // their room in span_blocks_ stays unused
    last.offset &= kOffsetMask;
  }
  std::string& block = blocks_.back();
  block.resize(last.offset);
  const LineBatch::Entry entry = batch[index];
  if (!(owner && batch.Taken(index)) &&
      block.size() + entry.text.size() <= std::min(block.capacity(), kBlockSize)) {
    block.append(entry.text);
    last.error = ErrorRecord(entry);
    StoreSpans(entry.spans);
    return;
  }
  records_.pop_back();
  if (block_first_line_.back() == records_.size()) {  // a block with no line left
    blocks_.pop_back();
    block_first_line_.pop_back();
  }
  StoreEntry(batch, owner, index);
}

void OutputLog::StampTime(std::size_t first) {
  if (!clock_start_) return;
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const auto ms = static_cast<std::uint32_t>(
      duration_cast<milliseconds>(Clock::now() - *clock_start_).count() / 10 * 10);
  if (!stamps_.empty() && stamps_.back().ms == ms) return;
  stamps_.push_back({first, ms});
}

std::optional<std::uint32_t> OutputLog::TimeOf(std::size_t index) const {
  const auto after = std::upper_bound(
      stamps_.begin(), stamps_.end(), index,
      [](std::size_t line, const Stamp& stamp) { return line < stamp.first_line; });
  if (after == stamps_.begin()) return std::nullopt;
  return (after - 1)->ms;
}

void OutputLog::Notify(std::size_t first) {
  StampTime(first);
  if (observer_) observer_->LinesAppended(first);
  if (listener_) listener_->LinesAppended(first);
  if (!retain_) {
    // Keep the last (largest) block's memory for the next lines, unless it is a long line's.
    const bool keep = !blocks_.empty() && blocks_.back().capacity() <= kBlockSize;
    std::string kept = keep ? std::move(blocks_.back()) : std::string();
    Reset();
    if (keep) {
      kept.clear();
      blocks_.push_back(std::move(kept));
      block_first_line_.push_back(0);
    }
  }
}

void OutputLog::Add(std::string_view text) {
  StoreText(text, 0, {});
  last_amendable_ = false;
  Notify(records_.size() - 1);
}

void OutputLog::Add(std::string_view text, const TFileError& error) {
  StoreText(text, ErrorRecord(error), {});
  last_amendable_ = true;
  Notify(records_.size() - 1);
}

void OutputLog::Append(const LineBatch& batch) { AppendBatch(batch, nullptr); }

void OutputLog::Append(LineBatch& batch) { AppendBatch(batch, &batch); }

void OutputLog::PassBatch(const LineBatch& batch) {
  // Nothing is stored, so nothing is copied: a log that keeps no line has no last line to
  // amend, and its listener reads each line once, here.
  const std::size_t first = records_.size();
  passing_ = &batch;
  struct Done {
    OutputLog* log;
    ~Done() { log->passing_ = nullptr; }
  } done{this};
  last_amendable_ = false;
  if (observer_) observer_->LinesAppended(first);
  if (listener_) listener_->LinesAppended(first);
}

void OutputLog::AppendBatch(const LineBatch& batch, LineBatch* owner) {
  if (batch.empty()) return;
  // A line amended within the batch is seen only as amended, as when it is stored.
  if (!retain_ && !batch.HasAmendments()) {
    PassBatch(batch);
    return;
  }
  const std::size_t first = records_.size();
  bool changed_before_first = false;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i].amends && last_amendable_ && !records_.empty()) {
      changed_before_first = changed_before_first || records_.size() == first;
      ReplaceLast(batch, owner, i);
    } else {
      StoreEntry(batch, owner, i);
    }
  }
  if (changed_before_first) {
    if (observer_) observer_->LineChanged(first - 1);
    if (listener_) listener_->LineChanged(first - 1);
  }
  if (records_.size() > first) Notify(first);
}

void OutputLog::Clear() {
  Reset();
  if (observer_) observer_->Cleared();
  if (listener_) listener_->Cleared();
}

}  // namespace vantrel
