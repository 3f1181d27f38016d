#pragma once

#include <string_view>

namespace vantrel {

// The seed files shipped beside the executable and copied into a new project folder: a sample
// project and the sample filter it uses.
inline constexpr std::string_view kSeedProject = "Default.ini";
inline constexpr std::string_view kSeedFilter = "Keilv312.flt";

}  // namespace vantrel
