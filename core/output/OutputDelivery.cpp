#include "output/OutputDelivery.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "output/RuleFormats.h"

namespace vantrel {

namespace {

// The chain of a command whose filter is `rules`: the default chain after the formats of the
// filter's "locate" rules.
LocationChain ChainOfRules(const FilterRules& rules) {
  return DefaultLocationChain(FormatsOfRules(rules).formats);
}

// The chain that gives a held line shown before it is final a provisional place, when there is
// such a line.
std::optional<LocationChain> PreviewChain(const FilterRules& rules, OutputDelivery::HeldLine held) {
  if (held != OutputDelivery::HeldLine::kShowAndAmend || !HasAppendRule(rules)) return std::nullopt;
  return ChainOfRules(rules);
}

}  // namespace

OutputDelivery::OutputDelivery(const FilterRules& rules, HeldLine held)
    : OutputDelivery(rules, held, ChainOfRules(rules), PreviewChain(rules, held)) {}

OutputDelivery::OutputDelivery(const FilterRules& rules, HeldLine held, LocationChain locations)
    : OutputDelivery(rules, held, std::move(locations), std::nullopt) {}

OutputDelivery::OutputDelivery(const FilterRules& rules, HeldLine held, LocationChain locations,
                               std::optional<LocationChain> preview)
    : rules_(rules),
      locator_(std::move(locations), std::move(preview)),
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
  if (after_cr_) {
    // The CR that ended the last piece: with an LF it ends the line, before any other byte it
    // goes back to the line's start. CRs and NULs in between change nothing.
    while (p < end && (*p == '\r' || *p == '\0')) ++p;
    if (p == end) return;
    after_cr_ = false;
    if (*p != '\n') StartTerminalLine("\r");
  }
  const char* next_lf = nullptr;
  const char* next_cr = nullptr;
  const char* next_bs = nullptr;
  const char* next_nul = nullptr;
  // The bytes that can open an escape sequence (ESC, and the lead byte of a UTF-8 C1 control),
  // looked for once per piece too: a line without them is decoded only while a colour is on.
  const char* next_esc = nullptr;
  const char* next_c1 = nullptr;
  while (p < end) {
    const char* const lf = NextOf('\n', p, end, next_lf);
    if (!terminal_active_) {
      // CRs right before the line's end end it with it; a CR before other text, or a
      // backspace, goes back over the line, which is then read as a terminal shows it.
      const char* line_end = lf;
      bool redrawn = false;
      if (const char* cr = NextOf('\r', p, end, next_cr); cr < lf) {
        const char* after = cr;
        while (after < lf && (*after == '\r' || *after == '\0')) ++after;
        redrawn = after < lf;
        if (!redrawn) line_end = cr;
      }
      if (!redrawn) redrawn = NextOf('\b', p, end, next_bs) < lf;
      if (!redrawn) {
        const bool escapes = NextOf('\x1b', p, end, next_esc) < line_end ||
                             NextOf('\xC2', p, end, next_c1) < line_end;
        // NUL bytes are dropped; the line goes on after them.
        while (NextOf('\0', p, end, next_nul) < line_end) {
          partial_.append(p, static_cast<std::size_t>(next_nul - p));
          p = next_nul + 1;
        }
        if (lf == end) {
          // No line end yet: the line goes on in the next piece.
          partial_.append(p, static_cast<std::size_t>(line_end - p));
          partial_escapes_ = partial_escapes_ || escapes;
          after_cr_ = line_end < end;
          break;
        }
        // A line that lies wholly in this piece is filtered straight from it.
        if (partial_.empty()) {
          EndLine(std::string_view(p, static_cast<std::size_t>(line_end - p)), escapes);
        } else {
          partial_.append(p, static_cast<std::size_t>(line_end - p));
          EndPartialLine();
        }
        p = lf + 1;
        continue;
      }
      StartTerminalLine({});
    }
    while (NextOf('\0', p, end, next_nul) < lf) {
      terminal_.Write(std::string_view(p, static_cast<std::size_t>(next_nul - p)));
      p = next_nul + 1;
    }
    terminal_.Write(std::string_view(p, static_cast<std::size_t>(lf - p)));
    if (lf == end) break;
    EndTerminalLine();
    p = lf + 1;
  }
  // The bytes are the caller's only until this returns.
  MoveHeldViewToWindow();
  if (show_held_) ShowRedrawnLine();
}

void OutputDelivery::Finish() {
  if (terminal_active_) {
    EndTerminalLine();
  } else if (!partial_.empty()) {
    EndPartialLine();
  }
  after_cr_ = false;
  if (holding_) {
    if (show_held_) {
      ShowHeldAgain(0, true);
    } else {
      EmitFinal(0);
    }
    holding_ = false;
    held_shown_ = false;
  }
  if (replace_shown_) {
    // A line shown while it was redrawn was erased, and no line came after it to take its
    // place: the log cannot take a line away, so it is left empty and hidden.
    ready_.AddUnlocated({}, true, true, LineBatch::LocateStep::kNone);
    replace_shown_ = false;
  }
}

namespace {

// Empties a string that is kept for its memory, and lets the memory of a long line go.
void Recycle(std::string& text) {
  text.clear();
  if (text.capacity() >= LineBatch::kLongLine) std::string().swap(text);
}

}  // namespace

OutputLine& OutputDelivery::FreshLine() {
  // The filter only ever looks at the new line and the one kept before it, so a two-line window
  // gives exactly what filtering the whole output would. The window's strings are reused from
  // line to line, so a line costs no allocation once they have grown.
  const std::size_t size = holding_ ? 2 : 1;
  while (window_.size() > size) {
    spare_ = std::move(window_.back().text);
    Recycle(spare_);
    window_.pop_back();
    window_spans_.pop_back();
  }
  while (window_.size() < size) {
    window_.push_back(OutputLine{std::move(spare_), false});
    window_spans_.emplace_back();
  }
  window_spans_.back().clear();
  OutputLine& fresh = window_.back();
  fresh.filtered_out = false;
  return fresh;
}

void OutputDelivery::EndLine(std::string_view text, bool escapes) {
  // The rules are tried on the bytes as read, before any copy: reading a line back right after
  // it was written costs about twice as much as reading the bytes it came from.
  const bool plain = !escapes && decoder_.Current().IsPlain();
  std::optional<RuleMatcher::Match> match;
  if (plain) {
    match = rules_.First(text);
    if (EndUsualLine(text, OutcomeOf(rules_, text, match))) return;
  }
  MoveHeldViewToWindow();
  OutputLine& fresh = FreshLine();
  // Escape sequences are taken out before any rule or parser sees the line, so they see the
  // text as the user reads it; its colours go beside it as spans.
  if (!plain && DecodeFresh(text, fresh.text)) {
    FilterFreshLine(rules_.First(fresh.text));
    return;
  }
  if (!plain) match = rules_.First(text);
  fresh.text.assign(text);
  FilterFreshLine(match);
}

bool OutputDelivery::EndUsualLine(std::string_view text, LineOutcome outcome) {
  // A held line that is shown at once is amended through the window (ShowHeldAgain), and so is
  // a shown line that the next line replaces.
  if ((show_held_ && can_join_) || replace_shown_) return false;
  // What the window would do with the line: a blank line is dropped and leaves a held line
  // held; a kept or hidden line makes the held line final and is held itself, or made ready
  // when no line can join onto it.
  if (outcome == LineOutcome::kDropped) return true;
  if (outcome == LineOutcome::kOther) return false;
  const bool hidden = outcome == LineOutcome::kHidden;
  if (!held_view_.empty()) {
    ready_.AddFinalUnlocated(held_view_, held_view_hidden_);
  } else if (holding_) {
    EmitFinal(0);
    holding_ = false;
  }
  if (can_join_) {
    held_view_ = text;
    held_view_hidden_ = hidden;
  } else {
    ready_.AddFinalUnlocated(text, hidden);
  }
  return true;
}

void OutputDelivery::MoveHeldViewToWindow() {
  if (held_view_.empty()) return;
  // The window has no held line while the view is held: FreshLine gives it one line.
  OutputLine& held = FreshLine();
  held.text.assign(held_view_);
  held.filtered_out = held_view_hidden_;
  held_view_ = {};
  holding_ = true;
}

void OutputDelivery::EndPartialLine() {
  MoveHeldViewToWindow();
  // The line changes hands instead of being copied: a line of any length is held once here
  // (twice while its escape sequences are taken out).
  OutputLine& fresh = FreshLine();
  if (!DecodeFresh(partial_, fresh.text)) fresh.text.swap(partial_);
  Recycle(partial_);
  partial_escapes_ = false;
  FilterFreshLine(rules_.First(fresh.text));
}

bool OutputDelivery::DecodeFresh(std::string_view text, std::string& plain) {
  const TextStyle start = decoder_.Current();
  std::vector<StyleSpan>& spans = window_spans_.back();
  if (!decoder_.Decode(text, plain, spans)) return false;
  if (decoder_.Edited()) {
    // Read again as a terminal shows it. The style it leaves is the decoder's already: both
    // read the same sequences.
    terminal_.Start(start);
    terminal_.Write(text);
    terminal_.End();
    terminal_.Render(plain, spans);
  }
  return true;
}

void OutputDelivery::StartTerminalLine(std::string_view bytes) {
  terminal_.Start(decoder_.Current());
  if (!partial_.empty()) terminal_.Write(partial_);
  Recycle(partial_);
  partial_escapes_ = false;
  terminal_active_ = true;
  terminal_.Write(bytes);
}

void OutputDelivery::EndTerminalLine() {
  MoveHeldViewToWindow();
  OutputLine& fresh = FreshLine();
  terminal_.End();
  terminal_.Render(fresh.text, window_spans_.back());
  decoder_.SetCurrent(terminal_.Style());
  terminal_active_ = false;
  // Its last shown version stands as the log's last line: the line's end takes its place,
  // or, when the line ends blank, the next line made ready does.
  final_of_shown_ = std::exchange(redraw_shown_, false);
  replace_shown_ = replace_shown_ || final_of_shown_;
  FilterFreshLine(rules_.First(fresh.text));
  final_of_shown_ = false;
}

void OutputDelivery::ShowRedrawnLine() {
  // An amendment replaces the log's last line only: while a held line may still be joined
  // onto, that is the held line, and the line after it waits for its end.
  if (holding_) return;
  if (!terminal_active_) {
    // A short line is followed as a terminal follows it from now on when it may be redrawn:
    // it ends with a CR (cargo leaves its progress bar so, the cursor at its start; a CR LF
    // reads the same in a terminal line) or holds escape sequences, which may redraw it too
    // (CSI 1 G and CSI 0 K, as Node's progress bars do).
    if ((!after_cr_ && !partial_escapes_) || partial_.size() > kLongestFollowed) return;
    StartTerminalLine(after_cr_ ? "\r" : "");
    after_cr_ = false;
  }
  if (!terminal_.Redrawn()) return;
  if (show_window_.empty()) show_window_.emplace_back();
  OutputLine& version = show_window_[0];
  terminal_.Render(version.text, show_spans_);
  version.filtered_out = false;
  const std::size_t size = version.text.size();
  // Filtered alone, as the line would be if it ended now; no rule is reported for a version.
  std::ptrdiff_t index = 0;
  FilterLine(rules_, show_window_, index, UnknownActionHandler(), rules_.First(version.text));
  // A version that is blank, or cut to nothing, is not shown: the version shown before (if
  // any) stays until the line is redrawn again or ends, as a tool that clears its line before
  // it draws it again would otherwise blank it each time.
  if (show_window_.empty() || show_window_[0].text.empty()) return;
  const OutputLine& shown = show_window_[0];
  if (shown.text.size() < size) show_spans_.clear();  // cut by a rule: they no longer fit
  if (redraw_shown_ && shown == shown_ && show_spans_ == shown_spans_) return;
  ready_.AddUnlocated(shown.text, shown.filtered_out,
                      redraw_shown_ || std::exchange(replace_shown_, false),
                      LineBatch::LocateStep::kProvisional, show_spans_);
  redraw_shown_ = true;
  shown_ = shown;
  shown_spans_ = show_spans_;
}

void OutputDelivery::FilterFreshLine(std::optional<RuleMatcher::Match> match) {
  const std::size_t size = window_.size();
  std::size_t sizes_before[2] = {window_[0].text.size(), window_[size - 1].text.size()};
  std::ptrdiff_t index = static_cast<std::ptrdiff_t>(size) - 1;
  // A removed line (blank, or joined onto the one before) leaves its memory to the next line.
  FilterLine(rules_, window_, index, report_unknown_action_, match, &spare_);
  if (window_.size() < size) Recycle(spare_);
  // A rule that cuts a line (keep, keepafter, keepbefore) leaves spans that no longer fit its
  // text: they are dropped. A line joined onto by "append" keeps its own text as the start of
  // the longer one, so its spans still fit; the joined part is plain. Every other action leaves
  // the text as it is. The line removed (blank, or joined onto the line before) is the last.
  window_spans_.resize(window_.size());
  for (std::size_t i = 0; i < window_.size(); ++i) {
    if (window_[i].text.size() < sizes_before[i]) window_spans_[i].clear();
  }

  const bool was_holding = holding_;
  std::size_t final_count = window_.size();
  holding_ = can_join_ && final_count > 0;
  if (holding_) --final_count;
  for (std::size_t i = 0; i < final_count; ++i) {
    // window_[0] is the line held before, when there was one: it may have been shown already.
    if (i == 0 && was_holding && show_held_) {
      ShowHeldAgain(0, true);
    } else {
      EmitFinal(i);
    }
  }
  if (holding_ && show_held_) {
    if (was_holding && final_count == 0) {
      ShowHeldAgain(0, false);  // the same line, perhaps with a line joined onto it
    } else {
      held_shown_ = ShowHeld(final_count, false);
      held_shown_length_ = window_[final_count].text.size();
    }
  }
  // The held line goes to the front, where the next line's window starts.
  if (holding_ && final_count == 1) {
    std::swap(window_[0], window_[1]);
    std::swap(window_spans_[0], window_spans_[1]);
  }
}

bool OutputDelivery::ShowHeld(std::size_t slot, bool amends) {
  if (window_[slot].text.empty()) return false;
  Ready(slot, amends, LineBatch::LocateStep::kProvisional);
  return true;
}

void OutputDelivery::ShowHeldAgain(std::size_t slot, bool final) {
  const OutputLine& line = window_[slot];
  if (!held_shown_) {
    if (final) {
      Emit(slot, false);
    } else {
      held_shown_ = ShowHeld(slot, false);
    }
  } else if (final) {
    Ready(slot, true,
          line.text.size() != held_shown_length_ ? LineBatch::LocateStep::kFinalOfShownChanged
                                                 : LineBatch::LocateStep::kFinalOfShown);
  } else if (line.text.size() != held_shown_length_) {
    ShowHeld(slot, true);
  }
  held_shown_length_ = line.text.size();
}

bool OutputDelivery::Emit(std::size_t slot, bool amends) {
  if (window_[slot].text.empty()) return false;
  Ready(slot, amends, LineBatch::LocateStep::kFinal);
  return true;
}

void OutputDelivery::Ready(std::size_t slot, bool amends, LineBatch::LocateStep step) {
  const OutputLine& line = window_[slot];
  const std::vector<StyleSpan>& spans = window_spans_[slot];
  if (final_of_shown_ && step == LineBatch::LocateStep::kFinal) {
    // The end of a redrawn line that was shown: it amends the version shown.
    step = line == shown_ && spans == shown_spans_ ? LineBatch::LocateStep::kFinalOfShown
                                                   : LineBatch::LocateStep::kFinalOfShownChanged;
  }
  // The console code page is the window's on this system: no conversion.
  ready_.AddUnlocated(line.text, line.filtered_out, amends || std::exchange(replace_shown_, false),
                      step, spans);
}

void OutputDelivery::EmitFinal(std::size_t slot) {
  OutputLine& line = window_[slot];
  if (line.text.size() < LineBatch::kLongLine || replace_shown_) {
    Emit(slot, false);
    return;
  }
  // A long line that nothing reads again here goes to the batch whole, not copied.
  ready_.AddTakenUnlocated(std::move(line.text), line.filtered_out, LineBatch::LocateStep::kFinal,
                           window_spans_[slot]);
  line.text.clear();
}

LineBatch OutputDelivery::TakeLines(LineBatch spare) {
  LineBatch lines = TakeUnlocatedLines(std::move(spare));
  locator_.Locate(lines);
  return lines;
}

LineBatch OutputDelivery::TakeUnlocatedLines(LineBatch spare) {
  spare.Clear();
  spare.SetStartDir(start_dir_);
  std::swap(spare, ready_);
  // A batch that is new (no used one came back yet) is likely to be filled like the last one.
  ready_.ReserveLike(spare);
  return spare;
}

std::size_t OutputDelivery::TakeUnknownActions() { return std::exchange(new_unknown_actions_, 0); }

}  // namespace vantrel
