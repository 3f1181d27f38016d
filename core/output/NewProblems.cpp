/*
 * Keeps a count of the earlier run's reports per file and trimmed message, which Take draws down
 * and GiveBack restores.
 */
#include "output/NewProblems.h"

#include "common/Text.h"

namespace vantrel {

NewProblems::NewProblems(const std::vector<Problem>& before) : baseline_(true) {
  for (const Problem& problem : before) ++remaining_[Key(problem.file, problem.message)];
}

std::string NewProblems::Key(std::string_view file, std::string_view message) {
  std::string key(file);
  // Without a separator, "a" with "bc" and "ab" with "c" would share one count.
  key += '\0';
  key += TrimBlanks(message);
  return key;
}

bool NewProblems::Take(std::string_view file, std::string_view message) {
  if (!baseline_) return false;
  const auto found = remaining_.find(Key(file, message));
  // A count of 2 answers false twice, then true.
  if (found == remaining_.end() || found->second == 0) return true;
  --found->second;
  return false;
}

void NewProblems::GiveBack(std::string_view file, std::string_view message) {
  if (baseline_) ++remaining_[Key(file, message)];
}

}  // namespace vantrel
