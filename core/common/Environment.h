#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's environment as the engine reads it: names matched without regard to ASCII
// letter case, as on the system whose projects the program runs. Both read the environment block
// (platform::EnvironmentEntries) as it is at the moment of the call; like getenv, they must not
// run while another thread changes the environment.
namespace vantrel {

// The value of the variable whose name equals `name` without regard to ASCII letter case. When
// several names match, the one in exactly the same case wins; otherwise the first in the block.
// std::nullopt when none matches, and for an empty name or one containing "=" (no variable can
// have such a name). A variable set to an empty value gives an empty string.
std::optional<std::string> GetEnvironmentVariableNoCase(std::string_view name);

// The name of every entry of the block, in the block's order: the entry's text before its first
// "=" (all of it when it has none). Entries with an empty name, such as the "=C:=C:\dir" entries
// of Windows, name nothing a command can refer to and are left out.
std::vector<std::string> EnvironmentVariableNames();

}  // namespace vantrel
