#pragma once

#include <string>
#include <string_view>
#include <vector>

// A command's own environment variables, stored with the command as one value:
// "NAME=value; OTHER=value". A ";" inside a value is written twice (";;"), so that a Windows PATH
// keeps its separators; blanks around a name or a value are not part of it.
namespace vantrel {

struct EnvironmentSetting {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentSetting&) const = default;
};

// The settings of a stored value, in order. An entry without "=" or with an empty name sets
// nothing; it is named in `problems` ("Environment entry without a name: x").
std::vector<EnvironmentSetting> ParseCommandEnvironment(std::string_view stored,
                                                        std::vector<std::string>& problems);

// The stored value of `settings`: what ParseCommandEnvironment reads back as them.
std::string FormatCommandEnvironment(const std::vector<EnvironmentSetting>& settings);

}  // namespace vantrel
