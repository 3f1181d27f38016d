#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The process's environment block, read as it is at the moment of the call. Like getenv, these
// must not run while another thread changes the environment.
namespace vantrel::platform {

// The value of the variable whose name equals `name` without regard to ASCII letter case. When
// several names match, the one in exactly the same case wins; otherwise the first in the block.
// std::nullopt when none matches, and for an empty name or one containing "=" (no variable can
// have such a name). A variable set to an empty value gives an empty string.
std::optional<std::string> GetEnvironmentVariableNoCase(std::string_view name);

// Every entry of the environment block as "NAME=value", in the block's order.
std::vector<std::string> EnvironmentEntries();

}  // namespace vantrel::platform
