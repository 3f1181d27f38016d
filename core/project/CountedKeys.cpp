/*
 * Limits the count a section states to what its numbered keys bear out. One pass over the entries
 * gathers the stated count and the highest key number, and the document overload hands the first
 * section of the given name to the same code.
 */
#include "project/CountedKeys.h"

#include <algorithm>
#include <string>

#include "common/NumberText.h"
#include "common/Text.h"

namespace vantrel {
namespace {

// k when `key` is `prefix` followed by k in the decimal spelling readers look up, else -1.
std::int64_t KeyNumber(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() || !EqualsNoCase(key.substr(0, prefix.size()), prefix)) {
    return -1;
  }
  const std::string_view digits = key.substr(prefix.size());
  std::optional<std::int32_t> number = ParseNumber(digits);
  // Turning the number back into text rejects a spelling such as "07", which a reader building key
  // names from numbers would miss.
  if (!number || *number < 0 || std::to_string(*number) != digits) return -1;
  return *number;
}

}  // namespace

std::int32_t CountedKeys(const IniDocument::Section& section, std::string_view count_key,
                         std::string_view prefix) {
  std::int32_t count = 0;
  std::int64_t present = 0;  // one past the highest numbered key
  bool count_seen = false;
  for (const auto& [key, value] : section.entries) {
    if (!count_seen && EqualsNoCase(key, count_key)) {
      count = NumberOr(value, 0);
      count_seen = true;
    }
    // A key that doesn't match gives -1 and so adds 0. In 64 bits, key 2147483647 plus one doesn't
    // overflow.
    present = std::max(present, KeyNumber(key, prefix) + 1);
  }
  // A count of 5 with keys 0 and 2 gives 3: the gap at 1 is still visited.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, present));
}

std::int32_t CountedKeys(const IniDocument& doc, std::string_view section,
                         std::string_view count_key, std::string_view prefix) {
  for (const IniDocument::Section& candidate : doc.Sections()) {
    if (EqualsNoCase(candidate.name, section)) return CountedKeys(candidate, count_key, prefix);
  }
  return 0;
}

}  // namespace vantrel
