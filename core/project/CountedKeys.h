#pragma once

#include <cstdint>
#include <string_view>

#include "project/IniDocument.h"

namespace vantrel {

// How many numbered keys `prefix`0, `prefix`1, ... of a section a reader visits: the count the
// section states under `count_key` (read by the number rule, 0 when missing or negative), but
// never past the last numbered key actually present. A count of 2147483647 in a hand-made file
// then costs nothing, and every sane file reads as before.
std::int32_t CountedKeys(const IniDocument::Section& section, std::string_view count_key,
                         std::string_view prefix);

// The same for the first section named `section` of `doc` (0 when there is none).
std::int32_t CountedKeys(const IniDocument& doc, std::string_view section,
                         std::string_view count_key, std::string_view prefix);

}  // namespace vantrel
