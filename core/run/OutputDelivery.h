#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterLine.h"
#include "filter/FilterRules.h"
#include "run/LocationParser.h"
#include "run/OutputLog.h"

namespace vantrel {

// Turns a child's raw output into log lines, incrementally: each byte is split, filtered,
// located and made into a line once, however the output is cut into batches. It works on the
// worker's thread; the finished lines are taken in batches and appended to the log on the main
// thread.
//
// The log is always what filtering the whole output at once would give: CR LF, LF and a lone
// CR each end a line; NUL bytes are dropped; blank lines are dropped; every line passes the
// command's rules, then the location chain, and is appended with its TFileError (a line cut
// down to nothing is not given, and no parser sees it). The first parser that claims a line
// gives its place and may rewrite its text; a line no parser claims is appended as it is, with
// no place. To keep that promise a line is appended only once it is final: an unfinished last
// line waits for its end (or Finish), and when the rules can join a line onto the one before it
// ("append"), the last kept line waits until the next non-blank line shows that nothing more
// joins onto it. So the parsers see each line once, final, in output order.
//
// A log that can amend its last line (the window's) need not wait for that: with
// HeldLine::kShowAndAmend the last kept line is made ready at once, and each time a line joins
// onto it the joined line follows as an amendment of it (LineBatch::Entry::amends). Applying
// the amendments in order gives the same log as kHoldBack. In that mode the parsers see the held
// line when it is first shown and again with each amendment; its filter mark never changes.
class OutputDelivery {
 public:
  enum class HeldLine {
    kHoldBack,      // a line that may still be joined onto waits until it is final
    kShowAndAmend,  // it is shown at once and amended when a line joins onto it
  };

  // `rules` must outlive this object. The chain is this object's own from now on.
  explicit OutputDelivery(const FilterRules& rules, HeldLine held = HeldLine::kHoldBack,
                          LocationChain locations = DefaultLocationChain());

  // The folder the command started in, given with every line whose file is named as the tool
  // saw it (TFileError::StartDir). Set before the first line.
  void SetStartDir(std::string_view dir);

  // Takes the next bytes of output; every line that has become final is made ready.
  void Feed(std::string_view bytes);
  // The output has ended: everything still held is made ready.
  void Finish();

  // The lines made ready since the last call, in order. `spare` (emptied) takes their place,
  // so a batch handed back after use is filled again without new memory.
  LineBatch TakeLines(LineBatch spare = LineBatch());
  // How many lines are ready to be taken.
  std::size_t ReadyLines() const { return ready_.size(); }
  // How many rules without an action matched for the first time since the last call (each
  // rule is counted once for the life of this object).
  std::size_t TakeUnknownActions();

 private:
  // Filters one whole line (without its line end).
  void EndLine(std::string_view text);
  // Makes a kept line ready (as an amendment of the line before when `amends`). False when
  // there was nothing to make ready (the line is empty).
  bool Emit(const OutputLine& line, bool amends);
  // The held line has changed or become final: an amendment when it is longer than what was
  // shown of it; the line itself when nothing of it was shown yet (it was empty).
  void ShowHeldAgain(const OutputLine& line);

  const FilterRules& rules_;
  LocationChain locations_;
  LineBatch ready_;
  std::string start_dir_;
  std::size_t new_unknown_actions_ = 0;
  const bool can_join_;    // the rules hold an "append" rule
  std::string partial_;    // the start of a line that a batch ended inside
  bool after_cr_ = false;  // the last line ended with CR: an LF right after it is skipped
  // window_.front() is the last kept line while a later line may still join onto it.
  bool holding_ = false;
  const bool show_held_;     // HeldLine::kShowAndAmend
  bool held_shown_ = false;  // the held line was made ready already
  // Its length as made ready, while held_shown_. Only a line joined onto it changes the held
  // line, and that always makes it longer (by ": " at least), so the length tells a change.
  std::size_t held_shown_length_ = 0;
  std::vector<bool> warned_;  // rules whose missing action was already reported
  UnknownActionHandler report_unknown_action_;
  LineList window_;    // the held line (if any) and the new one, for the filter
  std::string spare_;  // a window string's memory, kept while the window is short
};

}  // namespace vantrel
