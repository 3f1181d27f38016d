#include "filter/RuleMatcher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {
namespace {

// -1 when the rule (a column, or position 255) does not match `line`; otherwise p, the column
// (from 1) at which the search text first occurs, which is 0 for a match under position 255.
std::ptrdiff_t MatchColumn(std::string_view line, const FilterRule& rule) {
  const std::string_view search = rule.search;
  const std::uint8_t position = rule.Position();
  if (position == kPositionAbsent) {
    // An empty search text occurs in no line, so the rule matches every line.
    return (search.empty() || line.find(search) == std::string_view::npos) ? 0 : -1;
  }
  if (search.empty()) return -1;
  // Column n matches only when the text starts there and at no column before (an occurrence
  // that starts before column n lies within the first n - 2 + L characters).
  const std::size_t start = position - 1u;
  if (line.size() < start + search.size() || line.compare(start, search.size(), search) != 0) {
    return -1;
  }
  if (start != 0 && line.substr(0, start + search.size() - 1).find(search) != line.npos) return -1;
  return position;
}

}  // namespace

RuleMatcher::RuleMatcher(FilterRules rules) : rules_(std::move(rules)) {
  std::vector<std::uint32_t> anywhere_rules;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const FilterRule& rule = rules_[i];
    // A "locate" rule is read by the location step; as a filter rule it matches nothing.
    if (rule.Action() == FilterAction::kLocate) continue;
    if (rule.Position() != kPositionAnywhere) {
      others_.push_back(static_cast<std::uint32_t>(i));
    } else if (!rule.search.empty()) {  // an empty text occurs nowhere: the rule never matches
      anywhere_rules.push_back(static_cast<std::uint32_t>(i));
    }
  }
  first_anywhere_ = anywhere_rules.empty() ? rules_.size() : anywhere_rules.front();
  // Grouped by first byte; a stable sort keeps each group in rule order.
  std::stable_sort(anywhere_rules.begin(), anywhere_rules.end(),
                   [this](std::uint32_t a, std::uint32_t b) {
                     return static_cast<unsigned char>(rules_[a].search[0]) <
                            static_cast<unsigned char>(rules_[b].search[0]);
                   });
  for (std::uint32_t i : anywhere_rules) {
    const std::string& search = rules_[i].search;
    const auto first = static_cast<unsigned char>(search[0]);
    if (first_bytes_.empty() || first_bytes_.back() != first) {
      first_bytes_.push_back(first);
      group_start_.push_back(static_cast<std::uint32_t>(anywhere_.size()));
      group_of_[first] = static_cast<std::uint16_t>(first_bytes_.size());
    }
    for (unsigned second = 0; second < 256; ++second) {
      if (search.size() == 1 || static_cast<unsigned char>(search[1]) == second) {
        const std::size_t pair = first * 256u + second;
        pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
      }
    }
    anywhere_.push_back({i, static_cast<std::uint32_t>(texts_.size()), search.size()});
    texts_ += search;
  }
  group_start_.push_back(static_cast<std::uint32_t>(anywhere_.size()));
  for (std::size_t k = 0; k < kBlockFirsts && !first_bytes_.empty(); ++k) {
    first_blocks_[k].fill(first_bytes_[k < first_bytes_.size() ? k : 0]);
  }
}

bool RuleMatcher::MayStartAt(std::string_view line, std::size_t at) const {
  if (at + 1 == line.size()) return true;
  const std::size_t pair =
      static_cast<unsigned char>(line[at]) * 256u + static_cast<unsigned char>(line[at + 1]);
  return (pairs_[pair / 64] >> (pair % 64)) & 1u;
}

bool RuleMatcher::TryAt(std::string_view line, std::size_t at, std::size_t& best,
                        std::size_t& best_at) const {
  const std::size_t group = group_of_[static_cast<unsigned char>(line[at])] - 1u;
  const std::size_t left = line.size() - at;
  for (std::size_t k = group_start_[group]; k < group_start_[group + 1]; ++k) {
    const Anywhere& candidate = anywhere_[k];
    if (candidate.rule >= best) break;  // the group is in rule order
    // The first byte is known to match; the second is compared before the call.
    const char* const text = texts_.data() + candidate.offset;
    if (candidate.size <= left &&
        (candidate.size == 1 ||
         (line[at + 1] == text[1] &&
          std::memcmp(line.data() + at + 2, text + 2, candidate.size - 2) == 0))) {
      best = candidate.rule;
      best_at = at;
      break;
    }
  }
  return best == first_anywhere_;
}

#if defined(__SSE2__)
namespace {

// The bytes of `block` equal to one of `wanted`, one bit each.
template <std::size_t kCount>
__m128i AnyOf(__m128i block, const __m128i (&wanted)[kCount]) {
  __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
  for (std::size_t k = 1; k < kCount; ++k) {
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[k]));
  }
  return hits;
}

}  // namespace

template <std::size_t kFirst>
bool RuleMatcher::FindInBlocks(std::string_view line, std::size_t& at, std::size_t& best,
                               std::size_t& best_at) const {
  static_assert(kFirst <= kBlockFirsts);
  __m128i first[kFirst];
  for (std::size_t k = 0; k < kFirst; ++k) {
    first[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first_blocks_[k].data()));
  }
  const char* const data = line.data();
  const std::size_t size = line.size();
  if (size < 16) return false;
  // The block at `from`, but for the positions before `at` (looked at already).
  const auto try_block = [&](std::size_t from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(AnyOf(block, first)));
    if (from < at) mask &= ~0u << (at - from);
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t candidate = from + static_cast<std::size_t>(std::countr_zero(mask));
      if (MayStartAt(line, candidate) && TryAt(line, candidate, best, best_at)) return true;
    }
    return false;
  };
  for (; at + 16 <= size; at += 16) {
    if (try_block(at)) return true;
  }
  // The last bytes, as the last 16 of the line.
  const bool done = at < size && try_block(size - 16);
  at = size;
  return done;
}
#endif

void RuleMatcher::FindAnywhere(std::string_view line, std::size_t& best,
                               std::size_t& best_at) const {
  // Every position is tried in order, and at each one only the rules before the best found so
  // far: so the rule found is the lowest-numbered that occurs, at its first occurrence. Whole
  // blocks of 16 bytes are looked at together while there are few bytes to look for.
  std::size_t at = 0;
#if defined(__SSE2__)
  const std::size_t firsts = first_bytes_.size();
  bool done = false;
  if (firsts <= 4) {
    done = FindInBlocks<4>(line, at, best, best_at);
  } else if (firsts <= 8) {
    done = FindInBlocks<8>(line, at, best, best_at);
  }
  if (done) return;
#endif
  for (; at < line.size(); ++at) {
    if (group_of_[static_cast<unsigned char>(line[at])] != 0 && TryAt(line, at, best, best_at)) {
      return;
    }
  }
}

std::optional<RuleMatcher::Match> RuleMatcher::First(std::string_view line) const {
  std::size_t best = rules_.size();
  std::size_t best_at = 0;
  if (!anywhere_.empty()) FindAnywhere(line, best, best_at);
  // A rule of another kind before the best anywhere rule wins over it.
  for (std::uint32_t i : others_) {
    if (i >= best) break;
    const std::ptrdiff_t p = MatchColumn(line, rules_[i]);
    if (p >= 0) return Match{i, static_cast<std::size_t>(p)};
  }
  if (best == rules_.size()) return std::nullopt;
  return Match{best, best_at + 1};
}

}  // namespace vantrel
