#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/OutputLog.h"

namespace vantrel {

// Looks a variable up by name; std::nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The program's environment, names matched without regard to letter case.
EnvironmentLookup ProcessEnvironment();

// Replaces every %NAME% reference in `text` by the variable's value. An unset or empty variable
// (and the empty name of "%%") gives nothing and adds "Couldn't find Environment Var: " + name
// to `log`. A lone "%" is dropped. A value that holds references is expanded in turn, so after
// kMaxSubstitutions substitutions (a value that refers back to itself, directly or in a cycle)
// the expansion stops, logs "Environment Var expansion stopped: " + name, and leaves the rest of
// the text as it is. It stops the same way before a substitution would make the text longer
// than kMaxExpandedSize, so that a long value referring to itself cannot build a huge line
// within the substitution limit.
std::string ExpandEnvVars(std::string text, OutputLog& log,
                          const EnvironmentLookup& lookup = ProcessEnvironment());

inline constexpr int kMaxSubstitutions = 1000;
inline constexpr std::size_t kMaxExpandedSize = std::size_t{1} << 20;

}  // namespace vantrel
