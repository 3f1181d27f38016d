#include "run/OutputLog.h"

#include <iterator>
#include <utility>

namespace vantrel {

void OutputLog::Add(std::string text) { AddLine(Line{std::move(text), std::nullopt}); }

void OutputLog::Add(std::string text, TFileError error) {
  AddLine(Line{std::move(text), std::move(error)});
}

void OutputLog::AddLine(Line line) {
  lines_.push_back(std::move(line));
  if (listener_) listener_->LinesAppended(lines_.size() - 1);
  if (!retain_) lines_.clear();
}

void OutputLog::Append(std::vector<Line> lines) {
  if (lines.empty()) return;
  std::size_t first = lines_.size();
  if (lines_.empty()) {
    lines_ = std::move(lines);
  } else {
    lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
  }
  if (listener_) listener_->LinesAppended(first);
  if (!retain_) lines_.clear();
}

void OutputLog::Clear() {
  lines_.clear();
  lines_.shrink_to_fit();
  if (listener_) listener_->Cleared();
}

}  // namespace vantrel
