// A command's output on its way into the log (core/output/): delivery through the filter and the
// location chain, line batches, the log's storage (OutputLog) and the decoding of terminal escapes
// into text and colour spans.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterLine.h"
#include "filter/FilterRules.h"
#include "filter/RuleMatcher.h"
#include "locate/LocationParser.h"
#include "output/AnsiText.h"
#include "output/BatchLocator.h"
#include "output/OutputLog.h"
#include "output/TerminalLine.h"

namespace vantrel {

// Turns a child's raw output into log lines, incrementally: each byte is split, filtered,
// located and made into a line once, however the output is cut into batches. It works on the
// worker's thread; the finished lines are taken in batches, located (by the worker, or by a
// thread of their own: TakeUnlocatedLines) and appended to the log on the main thread.
//
// The log is always what filtering the whole output at once would give, each line as a
// terminal shows it: LF (and CR LF) ends a line; a CR before other text goes back to the line's
// start and a backspace one character back, and what follows overwrites what was there, with
// the erase and cursor sequences that tools use on one line (TerminalLine), so a progress bar
// redrawn a thousand times is one line, in its last state. NUL bytes are dropped; each whole
// line loses its terminal escape sequences (one AnsiDecoder follows the output, so a colour
// carries on from line to line, and a sequence cut by a batch's end is decoded with its line),
// and its colours go beside its plain text as spans; blank lines are dropped; every line passes
// the command's rules, then the location chain, and is appended with its TFileError (a line cut
// down to nothing is not given, and no parser sees it). The first parser that claims a line
// gives its place and may rewrite its text; a line no parser claims is appended as it is, with
// no place. To keep that promise a line is appended only once it is final: an unfinished last
// line waits for its end (or Finish), and when the rules can join a line onto the one before it
// ("append"), the last kept line waits until the next non-blank line shows that nothing more
// joins onto it. So the parsers see each line once, final, in output order. A line that nothing
// redraws is split and filtered from the bytes as read, with no copy; only a line that is
// redrawn pays for its cells, in proportion to its bytes however long it is redrawn.
//
// A log that can amend its last line (the window's) need not wait for that: with
// HeldLine::kShowAndAmend the last kept line is made ready at once, as it stands and without a
// place, and each time a line joins onto it the joined line follows as an amendment of it
// (LineBatch::Entry::amends). Once it is final it is located, and follows once more when that
// gives it a place or a new text. Applying the amendments in order gives the same log as
// kHoldBack, since the chain that gives the log's places still sees each line once, final, in
// output order: a parser that remembers a line (a traceback's "File" line for the message after
// it) must not see a line that may still change. Until then the held line shows a provisional
// place, from a second chain that sees the same lines and each shown version of the held line.
//
// The unfinished last line is shown the same way while it is redrawn: when a batch ends and the
// line has gone back over itself (a CR, a backspace, a cursor move back, an erase), its state
// is made ready, filtered as if it ended there, as one line that each later state amends; its
// end follows as the amendment that is located. A state that is blank or cut to nothing is not
// shown (the one shown before stays). When the line ends blank, the next line made ready takes
// its place; when none follows before Finish, it is left as an empty hidden line, since the log
// cannot take a line away: the only way in which the window's log differs from kHoldBack's.
// While a held line may still be joined onto, it stands as the log's last line, and the line
// after it is shown only once it has ended.
class OutputDelivery {
 public:
  enum class HeldLine {
    kHoldBack,      // a line that may still be joined onto waits until it is final
    kShowAndAmend,  // it is shown at once and amended when a line joins onto it
  };

  // The delivery keeps a copy of `rules`. Its chain is the default chain after the formats of the
  // rules' "locate" rules (FormatsOfRules; a rule whose pattern is bad is left out). A held line
  // that is shown before it is final gets a provisional place from a second such chain (see
  // BatchLocator).
  explicit OutputDelivery(const FilterRules& rules, HeldLine held = HeldLine::kHoldBack);
  // The same with a chain of the caller's, which is this object's own from now on; a held line
  // is then shown without a place until it is final.
  OutputDelivery(const FilterRules& rules, HeldLine held, LocationChain locations);

  // The folder the command started in, given with every line whose file is named as the tool
  // saw it (TFileError::StartDir). Set before the first line.
  void SetStartDir(std::string_view dir);

  // Takes the next bytes of output; every line that has become final is made ready.
  void Feed(std::string_view bytes);
  // The output has ended: everything still held is made ready.
  void Finish();

  // The lines made ready since the last call, in order, located. `spare` (emptied) takes their
  // place, so a batch handed back after use is filled again without new memory.
  LineBatch TakeLines(LineBatch spare = LineBatch());
  // The same lines before their location step, for a caller that runs the step elsewhere
  // (another thread): it gives every batch taken so to Locator().Locate, in the order taken,
  // before it uses the lines. Never mixed with TakeLines on one object.
  LineBatch TakeUnlocatedLines(LineBatch spare = LineBatch());
  // The location step of the lines taken. Only that caller uses it, one thread at a time.
  BatchLocator& Locator() { return locator_; }
  // How many lines are ready to be taken.
  std::size_t ReadyLines() const { return ready_.size(); }
  // How many rules without an action matched for the first time since the last call (each
  // rule is counted once for the life of this object).
  std::size_t TakeUnknownActions();

 private:
  OutputDelivery(const FilterRules& rules, HeldLine held, LocationChain locations,
                 std::optional<LocationChain> preview);

  // Filters one whole line (without its line end); `escapes` is false when it holds no byte
  // that can open an escape sequence. `text` stays valid until Feed returns.
  void EndLine(std::string_view text, bool escapes);
  // The same for the line in partial_, which is moved rather than copied.
  void EndPartialLine();
  // Decodes `text` into `plain` and the fresh line's spans, as a terminal shows it when it moves
  // the cursor or erases; false, having done nothing, for a plain line (AnsiDecoder::Decode).
  bool DecodeFresh(std::string_view text, std::string& plain);
  // The unfinished line goes back over itself: partial_ and then `bytes` go to terminal_,
  // which takes every byte of the line from now on.
  void StartTerminalLine(std::string_view bytes);
  // The line in terminal_ has ended: filtered as it shows, it becomes the window's fresh line.
  void EndTerminalLine();
  // kShowAndAmend, when a batch has been taken: the unfinished line's state, when it has been
  // redrawn and differs from the state shown before.
  void ShowRedrawnLine();
  // EndLine for the usual line: plain text that the filter drops (blank), keeps or hides (its
  // `outcome`), while no held line is shown before it is final. Such a line goes from the bytes
  // read straight to the batch, or is held as a view of them, without passing the window.
  // False, having done nothing, for any other line.
  bool EndUsualLine(std::string_view text, LineOutcome outcome);
  // The held line kept as a view of the bytes read goes into the window, as the held line
  // there: before the window is used, and before those bytes are gone.
  void MoveHeldViewToWindow();
  // The window's line for the next line of output (its text to be set), after the held one.
  OutputLine& FreshLine();
  // Filters the window's last line, whose first matching rule is `match`, and makes ready what
  // has become final.
  void FilterFreshLine(std::optional<RuleMatcher::Match> match);
  // The functions below make window_[slot] ready, with its spans, for the location step.
  // Makes a kept line ready (as an amendment of the line before when `amends`). False when
  // there was nothing to make ready (the line is empty).
  bool Emit(std::size_t slot, bool amends);
  // Adds the line to the batch, to be located as `step` says. It amends the log's last line
  // when `amends`, or when that is a shown state of a redrawn line that this line replaces.
  void Ready(std::size_t slot, bool amends, LineBatch::LocateStep step);
  // The same for a final line that is not read again: a long one's text is moved to the batch.
  void EmitFinal(std::size_t slot);
  // kShowAndAmend: the held line as it stands, for a provisional place. False when it is empty.
  bool ShowHeld(std::size_t slot, bool amends);
  // The held line has changed (an amendment when it is longer than what was shown of it) or
  // become final (`final`: an amendment the location step keeps when that gives it a place or
  // it changed); the line itself when nothing of it was shown yet (it was empty).
  void ShowHeldAgain(std::size_t slot, bool final);

  const RuleMatcher rules_;
  // The location step's state is written by its own thread for every line, and the batch
  // being filled by the worker for every line: each starts a cache line of its own, or the two
  // threads would take the same line from each other all the time.
  static constexpr std::size_t kCacheLine = 64;
  // Sees the final lines only and, with a preview chain (kShowAndAmend, an "append" rule and
  // the default chain), the shown versions of the held line too.
  alignas(kCacheLine) BatchLocator locator_;
  alignas(kCacheLine) LineBatch ready_;
  std::string start_dir_;
  std::size_t new_unknown_actions_ = 0;
  const bool can_join_;  // the rules hold an "append" rule
  std::string partial_;  // the start of a line that a batch ended inside
  // The unfinished line ends with CRs whose meaning the next byte tells: an LF ends the line
  // (CR LF), any other byte is written over the line from its start.
  bool after_cr_ = false;
  // window_.front() is the last kept line while a later line may still join onto it.
  bool holding_ = false;
  // Instead, the held line may be a view of the bytes being fed (EndUsualLine), which has no
  // spans; it is moved into the window before Feed returns. Empty when there is none (a blank
  // line is never held).
  std::string_view held_view_;
  bool held_view_hidden_ = false;
  const bool show_held_;     // HeldLine::kShowAndAmend
  bool held_shown_ = false;  // the held line was made ready already
  // Its length as made ready, while held_shown_. Only a line joined onto it changes the held
  // line, and that always makes it longer (by ": " at least), so the length tells a change.
  std::size_t held_shown_length_ = 0;
  std::vector<bool> warned_;  // rules whose missing action was already reported
  UnknownActionHandler report_unknown_action_;
  LineList window_;  // the held line (if any) and the new one, for the filter
  std::vector<std::vector<StyleSpan>> window_spans_;  // the spans of each line of window_
  std::string spare_;    // a window string's memory, kept while the window is short
  AnsiDecoder decoder_;  // one command's output, line after line

  // The longest unfinished line with escape sequences that is followed as a terminal shows it
  // before it has ended, so that it can be shown while sequences redraw it.
  static constexpr std::size_t kLongestFollowed = 64 * 1024;
  // The unfinished line once it has gone back over itself (terminal_active_); partial_ is
  // empty then. Also reads again a whole line whose escape sequences edit it.
  TerminalLine terminal_;
  bool terminal_active_ = false;
  bool partial_escapes_ = false;  // partial_ holds a byte that may open an escape sequence
  // kShowAndAmend: a state of the unfinished line stands as the log's last line, shown_ (as
  // filtered) with shown_spans_.
  bool redraw_shown_ = false;
  OutputLine shown_;
  std::vector<StyleSpan> shown_spans_;
  // The line being made ready is the end of the redrawn line shown.
  bool final_of_shown_ = false;
  // The log's last line is a shown state of a redrawn line that ended blank: the next line
  // made ready takes its place.
  bool replace_shown_ = false;
  LineList show_window_;  // a state to be shown, filtered alone
  std::vector<StyleSpan> show_spans_;
};

}  // namespace vantrel
