/*
 * Flattens a document once into a hash map keyed by section and key, so that later lookups need no
 * walk through the sections.
 */
#include "project/SectionIndex.h"

#include "common/Text.h"

namespace vantrel {

SectionIndex::SectionIndex(const IniDocument& doc) {
  std::unordered_set<std::string> seen;
  for (IniDocument::Section& section : doc.Sections()) {
    // A later section of the same name is never read.
    if (!seen.insert(ToLowerAscii(section.name)).second) continue;
    // Only the first section of a name counts, even when empty: an empty [A] followed by [a] with
    // keys reports no keys.
    if (!section.entries.empty()) sections_with_keys_.insert(ToLowerAscii(section.name));
    for (auto& [key, value] : section.entries) {
      values_.try_emplace(Key(section.name, key), std::move(value));
    }
  }
}

std::string SectionIndex::Key(std::string_view section, std::string_view key) {
  std::string joined = ToLowerAscii(section);
  joined += '\n';
  joined += ToLowerAscii(key);
  return joined;
}

// The view points into the index and must not outlive it. A key with an empty value gives an empty
// view, not nullopt.
std::optional<std::string_view> SectionIndex::Read(std::string_view section,
                                                   std::string_view key) const {
  auto found = values_.find(Key(section, key));
  if (found == values_.end()) return std::nullopt;
  return std::string_view(found->second);
}

bool SectionIndex::SectionHasKeys(std::string_view section) const {
  return sections_with_keys_.contains(ToLowerAscii(section));
}

}  // namespace vantrel
