#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "locate/Problem.h"

namespace vantrel {

// Tells which problems of a command's run its run before did not report: a problem is the same
// when it names the same file with the same message (blanks at the ends aside), wherever its line
// has moved to. Each report of the run before answers for one problem of this run, so a warning
// printed once before and twice now is new once. Without a run before nothing is new: there is
// nothing to compare with.
class NewProblems {
 public:
  NewProblems() = default;
  explicit NewProblems(const std::vector<Problem>& before);

  // True when the problem is new; a problem that is not takes up one report of the run before.
  bool Take(std::string_view file, std::string_view message);
  // Undoes a Take that answered false (the line changed after it was told).
  void GiveBack(std::string_view file, std::string_view message);
  bool HasBaseline() const { return baseline_; }

 private:
  static std::string Key(std::string_view file, std::string_view message);

  bool baseline_ = false;
  std::unordered_map<std::string, std::size_t> remaining_;
};

}  // namespace vantrel
