#include "run/OutputLog.h"

#include <algorithm>

namespace vantrel {
namespace {

// Texts go into blocks of this size; a longer line gets a block of its own.
constexpr std::size_t kBlockSize = 4 * 1024 * 1024;

}  // namespace

void OutputLog::Store(std::string_view text, const TFileError* error) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockSize, text.size()));
  }
  std::string& block = blocks_.back();
  Record record{static_cast<std::uint32_t>(blocks_.size() - 1),
                static_cast<std::uint32_t>(block.size()), static_cast<std::uint32_t>(text.size()),
                0};
  block.append(text);
  if (error) {
    // Consecutive lines often carry equal records (no place, not hidden): share them.
    if (errors_.empty() || !(errors_.back() == *error)) errors_.push_back(*error);
    record.error = static_cast<std::uint32_t>(errors_.size());
  }
  records_.push_back(record);
}

OutputLog::Line OutputLog::operator[](std::size_t index) const {
  const Record& record = records_[index];
  return {std::string_view(blocks_[record.block]).substr(record.offset, record.length),
          record.error ? &errors_[record.error - 1] : nullptr};
}

void OutputLog::Notify(std::size_t first) {
  if (listener_) listener_->LinesAppended(first);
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
  Store(text, nullptr);
  Notify(records_.size() - 1);
}

void OutputLog::Add(std::string_view text, const TFileError& error) {
  Store(text, &error);
  Notify(records_.size() - 1);
}

void OutputLog::Append(const LineBatch& batch) {
  if (batch.empty()) return;
  std::size_t first = records_.size();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    LineBatch::Entry entry = batch[i];
    Store(entry.text, entry.error);
  }
  Notify(first);
}

void OutputLog::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  records_ = {};
  errors_ = {};
  if (listener_) listener_->Cleared();
}

}  // namespace vantrel
