#include "run/OutputDelivery.h"

#include <utility>

#include "run/ErrorLocation.h"

namespace vantrel {

OutputDelivery::OutputDelivery(const FilterRules& rules)
    : rules_(rules),
      can_join_(HasAppendRule(rules)),
      warned_(rules.size(), false),
      report_unknown_action_([this](std::size_t rule) {
        if (rule < warned_.size() && !warned_[rule]) {
          warned_[rule] = true;
          ++new_unknown_actions_;
        }
      }) {}

void OutputDelivery::Feed(std::string_view bytes) {
  std::size_t start = 0;
  if (after_cr_ && !bytes.empty()) {
    after_cr_ = false;
    if (bytes[0] == '\n') start = 1;
  }
  while (start < bytes.size()) {
    std::size_t stop = bytes.find_first_of(std::string_view("\r\n\0", 3), start);
    if (stop == std::string_view::npos) {
      partial_.append(bytes.substr(start));
      return;
    }
    partial_.append(bytes.substr(start, stop - start));
    const char c = bytes[stop];
    start = stop + 1;
    if (c == '\0') continue;  // dropped; the line goes on
    EndLine();
    if (c == '\r') {
      if (start == bytes.size()) {
        after_cr_ = true;  // the LF of a CR LF may come with the next batch
      } else if (bytes[start] == '\n') {
        ++start;
      }
    }
  }
}

void OutputDelivery::Finish() {
  if (!partial_.empty()) EndLine();
  after_cr_ = false;
  if (held_) {
    Emit(std::move(*held_));
    held_.reset();
  }
}

void OutputDelivery::EndLine() {
  std::string text;
  text.swap(partial_);
  FilterNewLine(std::move(text));
}

void OutputDelivery::FilterNewLine(std::string text) {
  // The filter only ever looks at the new line and the one kept before it, so a two-line window
  // gives exactly what filtering the whole output would.
  window_.clear();
  if (held_) window_.push_back(std::move(*held_));
  held_.reset();
  window_.push_back(OutputLine{std::move(text), false});
  std::ptrdiff_t index = static_cast<std::ptrdiff_t>(window_.size()) - 1;
  FilterLine(rules_, window_, index, report_unknown_action_);

  std::size_t final_count = window_.size();
  if (can_join_ && final_count > 0) {
    held_ = std::move(window_.back());
    --final_count;
  }
  for (std::size_t i = 0; i < final_count; ++i) Emit(std::move(window_[i]));
}

void OutputDelivery::Emit(OutputLine line) {
  // The console code page is the window's on this system: no conversion.
  LocatedLine located = LocateError(std::move(line.text));
  if (located.text.empty()) return;
  ready_.push_back(OutputLog::Line{
      std::move(located.text),
      TFileError(std::move(located.source_file), located.source_line, line.filtered_out)});
}

std::vector<OutputLog::Line> OutputDelivery::TakeLines() {
  std::vector<OutputLog::Line> lines;
  lines.swap(ready_);
  return lines;
}

std::size_t OutputDelivery::TakeUnknownActions() { return std::exchange(new_unknown_actions_, 0); }

}  // namespace vantrel
