#include "run/OutputLog.h"

#include <utility>

namespace vantrel {

void OutputLog::Add(std::string text) { Append(Line{std::move(text), std::nullopt}); }

void OutputLog::Add(std::string text, TFileError error) {
  Append(Line{std::move(text), std::move(error)});
}

void OutputLog::Append(Line line) {
  lines_.push_back(std::move(line));
  if (listener_) listener_->LinesAppended(lines_.size() - 1);
}

void OutputLog::Clear() {
  lines_.clear();
  lines_.shrink_to_fit();
  if (listener_) listener_->Cleared();
}

}  // namespace vantrel
