#include "run/OutputDelivery.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vantrel {

OutputDelivery::OutputDelivery(const FilterRules& rules, HeldLine held, LocationChain locations)
    : rules_(rules),
      locations_(std::move(locations)),
      can_join_(HasAppendRule(rules)),
      show_held_(held == HeldLine::kShowAndAmend),
      warned_(rules.size(), false),
      report_unknown_action_([this](std::size_t rule) {
        if (rule < warned_.size() && !warned_[rule]) {
          warned_[rule] = true;
          ++new_unknown_actions_;
        }
      }) {}

void OutputDelivery::SetStartDir(std::string_view dir) {
  start_dir_.assign(dir);
  ready_.SetStartDir(start_dir_);
}

namespace {

// The position of the next `c` at or after `from`, or `end`; `cache` keeps the last answer, so
// a byte that is rare in the output is searched for once per batch rather than once per line.
const char* NextOf(char c, const char* from, const char* end, const char*& cache) {
  if (!cache || cache < from) {
    cache = static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    if (!cache) cache = end;
  }
  return cache;
}

}  // namespace

void OutputDelivery::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (after_cr_ && p < end) {
    after_cr_ = false;
    if (*p == '\n') ++p;
  }
  const char* next_lf = nullptr;
  const char* next_cr = nullptr;
  const char* next_nul = nullptr;
  while (p < end) {
    const char* stop = std::min(NextOf('\n', p, end, next_lf), NextOf('\r', p, end, next_cr));
    // NUL bytes are dropped; the line goes on after them.
    while (NextOf('\0', p, end, next_nul) < stop) {
      partial_.append(p, static_cast<std::size_t>(next_nul - p));
      p = next_nul + 1;
    }
    if (stop == end) {
      partial_.append(p, static_cast<std::size_t>(stop - p));
      return;  // no line end yet: the line goes on in the next batch
    }
    // A line that lies wholly in this batch is filtered straight from it.
    if (partial_.empty()) {
      EndLine(std::string_view(p, static_cast<std::size_t>(stop - p)));
    } else {
      partial_.append(p, static_cast<std::size_t>(stop - p));
      EndLine(partial_);
      partial_.clear();
    }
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

void OutputDelivery::Finish() {
  if (!partial_.empty()) {
    EndLine(partial_);
    partial_.clear();
  }
  after_cr_ = false;
  if (holding_) {
    if (show_held_) {
      ShowHeldAgain(window_.front());
    } else {
      Emit(window_.front(), false);
    }
    holding_ = false;
    held_shown_ = false;
  }
}

void OutputDelivery::EndLine(std::string_view text) {
  // The filter only ever looks at the new line and the one kept before it, so a two-line window
  // gives exactly what filtering the whole output would. The window's strings are reused from
  // line to line, so a line costs no allocation once they have grown.
  const std::size_t size = holding_ ? 2 : 1;
  while (window_.size() > size) {
    spare_ = std::move(window_.back().text);
    window_.pop_back();
  }
  while (window_.size() < size) window_.push_back(OutputLine{std::move(spare_), false});
  OutputLine& fresh = window_.back();
  fresh.text.assign(text);
  fresh.filtered_out = false;

  std::ptrdiff_t index = static_cast<std::ptrdiff_t>(size) - 1;
  FilterLine(rules_, window_, index, report_unknown_action_);

  const bool was_holding = holding_;
  std::size_t final_count = window_.size();
  holding_ = can_join_ && final_count > 0;
  if (holding_) --final_count;
  for (std::size_t i = 0; i < final_count; ++i) {
    // window_[0] is the line held before, when there was one: it may have been shown already.
    if (i == 0 && was_holding && show_held_) {
      ShowHeldAgain(window_[0]);
    } else {
      Emit(window_[i], false);
    }
  }
  if (holding_ && show_held_) {
    if (was_holding && final_count == 0) {
      ShowHeldAgain(window_[0]);  // the same line, perhaps with a line joined onto it
    } else {
      OutputLine& held = window_[final_count];
      held_shown_ = Emit(held, false);
      held_shown_length_ = held.text.size();
    }
  }
  // The held line goes to the front, where the next line's window starts.
  if (holding_ && final_count == 1) std::swap(window_[0], window_[1]);
}

void OutputDelivery::ShowHeldAgain(const OutputLine& line) {
  if (!held_shown_) {
    held_shown_ = Emit(line, false);
    held_shown_length_ = line.text.size();
  } else if (line.text.size() != held_shown_length_) {
    Emit(line, true);
    held_shown_length_ = line.text.size();
  }
}

bool OutputDelivery::Emit(const OutputLine& line, bool amends) {
  if (line.text.empty()) return false;
  // The console code page is the window's on this system: no conversion.
  std::optional<LineLocation> place = locations_.Parse(line.text);
  if (!place) {
    ready_.Add(line.text, line.filtered_out, amends);
    return true;
  }
  ready_.Add(place->shown_text ? *place->shown_text : line.text, line.filtered_out, amends,
             &*place);
  return true;
}

LineBatch OutputDelivery::TakeLines(LineBatch spare) {
  spare.Clear();
  spare.SetStartDir(start_dir_);
  std::swap(spare, ready_);
  // A batch that is new (no used one came back yet) is likely to be filled like the last one.
  ready_.ReserveLike(spare);
  return spare;
}

std::size_t OutputDelivery::TakeUnknownActions() { return std::exchange(new_unknown_actions_, 0); }

}  // namespace vantrel
