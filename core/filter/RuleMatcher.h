#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterRules.h"

namespace vantrel {

// The rules of one filter, made ready to be tried on many lines: which rule a line matches first,
// and where. Most lines of a build log match no rule, so a line is searched for the texts of all
// rules that may match anywhere in one pass (not one pass per rule), which keeps the cost of a
// line close to that of reading it once. Holds a copy of the rules.
class RuleMatcher {
 public:
  explicit RuleMatcher(FilterRules rules);

  // The first rule that matches and p for it (the column, from 1, at which the rule's text first
  // occurs; 0 only for a match under position 255).
  struct Match {
    std::size_t rule = 0;
    std::size_t column = 0;
  };
  // The first rule, in the order of the rules, that matches `line`, or std::nullopt; the same
  // answer as trying each rule in turn. Allocates nothing.
  std::optional<Match> First(std::string_view line) const;

  const FilterRules& rules() const { return rules_; }

 private:
  // A rule whose text may occur anywhere in the line, its text kept in texts_.
  struct Anywhere {
    std::uint32_t rule;
    std::uint32_t offset;
    std::size_t size;
  };

  // The lowest-numbered rule among anywhere_ that occurs in `line`, and its first occurrence.
  void FindAnywhere(std::string_view line, std::size_t& best, std::size_t& at) const;
  // FindAnywhere 16 bytes at a time from `at` on, looking for at most kFirst first bytes at
  // once; leaves in `at` where it stopped, and is true when nothing is left to look for.
  template <std::size_t kFirst>
  bool FindInBlocks(std::string_view line, std::size_t& at, std::size_t& best,
                    std::size_t& best_at) const;
  // Whether a text may start at `at`, by its first two bytes: in the upper-case words of a
  // build log the first byte of a text alone is common.
  bool MayStartAt(std::string_view line, std::size_t at) const;
  // Tries the rules whose text starts with the byte at `at` and that come before `best`; true
  // once no rule before `best` is left to look for.
  bool TryAt(std::string_view line, std::size_t at, std::size_t& best, std::size_t& best_at) const;

  FilterRules rules_;
  std::string texts_;
  // The anywhere rules grouped by the first byte of their text, each group in rule order:
  // group_of_[byte] is 0 for a byte no text starts with, else 1 + the group's number, whose
  // rules are anywhere_[group_start_[g]] up to anywhere_[group_start_[g + 1]].
  std::vector<Anywhere> anywhere_;
  std::array<std::uint16_t, 256> group_of_{};
  std::vector<std::uint32_t> group_start_;
  std::vector<unsigned char> first_bytes_;  // the first byte of each group, in group order
  // Up to eight first bytes, each repeated over 16 bytes (the first one again where there are
  // fewer), so that a block of a line is compared with all of them without setting them up.
  static constexpr std::size_t kBlockFirsts = 8;
  alignas(16) std::array<std::array<unsigned char, 16>, kBlockFirsts> first_blocks_{};
  // Bit 256 * first + second: some text starts with these two bytes (or is the first alone).
  std::vector<std::uint64_t> pairs_ = std::vector<std::uint64_t>(256 * 256 / 64);
  // Every other rule (a column, or position 255), in rule order: tried one by one, and only
  // while it comes before the best anywhere rule found.
  std::vector<std::uint32_t> others_;
  std::size_t first_anywhere_ = 0;  // the lowest-numbered anywhere rule; rules_.size() if none
};

}  // namespace vantrel
