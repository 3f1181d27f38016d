#pragma once

#include <string>
#include <vector>

// The process's environment block, read as it is at the moment of the call. Like getenv, this
// must not run while another thread changes the environment. Lookups by name, with the letter
// case rules of the program, are the engine's (common/Environment.h).
namespace vantrel::platform {

// Every entry of the environment block as "NAME=value", in the block's order, exactly as held.
std::vector<std::string> EnvironmentEntries();

}  // namespace vantrel::platform
