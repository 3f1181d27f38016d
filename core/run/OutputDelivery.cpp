#include "run/OutputDelivery.h"

#include <cstring>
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
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (after_cr_ && p < end) {
    after_cr_ = false;
    if (*p == '\n') ++p;
  }
  // The next LF is searched for once and kept, so output with CR line ends only is not
  // scanned again for every line.
  const char* next_lf = nullptr;
  while (p < end) {
    if (!next_lf || next_lf < p) {
      next_lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!next_lf) next_lf = end;
    }
    const char* stop = next_lf;
    if (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(stop - p))) {
      stop = static_cast<const char*>(cr);
    }
    AppendWithoutNul(p, stop);
    if (stop == end) return;  // no line end yet: the line goes on in the next batch
    EndLine();
    p = stop + 1;
    if (*stop == '\r') {
      if (p == end) {
        after_cr_ = true;  // the LF of a CR LF may come with the next batch
      } else if (*p == '\n') {
        ++p;
      }
    }
  }
}

void OutputDelivery::AppendWithoutNul(const char* from, const char* to) {
  // NUL bytes are dropped; the line goes on after them.
  while (from < to) {
    const char* nul =
        static_cast<const char*>(std::memchr(from, '\0', static_cast<std::size_t>(to - from)));
    const char* stop = nul ? nul : to;
    partial_.append(from, static_cast<std::size_t>(stop - from));
    from = nul ? nul + 1 : to;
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
  if (!HasErrorMarker(line.text)) {
    if (!line.text.empty()) ready_.Add(line.text, {}, 0, line.filtered_out);
    return;
  }
  LocatedLine located = LocateError(std::move(line.text));
  ready_.Add(located.text, located.source_file, located.source_line, line.filtered_out);
}

LineBatch OutputDelivery::TakeLines(LineBatch spare) {
  spare.Clear();
  std::swap(spare, ready_);
  return spare;
}

std::size_t OutputDelivery::TakeUnknownActions() { return std::exchange(new_unknown_actions_, 0); }

}  // namespace vantrel
