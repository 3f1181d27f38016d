#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "project/IniDocument.h"

namespace vantrel {

// Every value of a document, found in constant time by section and key with the reading rules
// of IniDocument::Read (letter case aside; the first section of a name and, within it, the first
// key of a name win). IniDocument::Read walks the file to find a section, which is right for a
// few lookups; reading every command of a project of thousands through it would cost the square
// of the file's size. A snapshot: later changes to the document are not seen.
class SectionIndex {
 public:
  explicit SectionIndex(const IniDocument& doc);

  std::optional<std::string_view> Read(std::string_view section, std::string_view key) const;
  // True when the first section named `section` holds at least one key.
  bool SectionHasKeys(std::string_view section) const;

 private:
  static std::string Key(std::string_view section, std::string_view key);

  // "<section>\n<key>" in small letters (neither name can hold a line end) -> the value.
  std::unordered_map<std::string, std::string> values_;
  std::unordered_set<std::string> sections_with_keys_;  // in small letters
};

}  // namespace vantrel
