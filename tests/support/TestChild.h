#pragma once

// The helper program vantrel_test_child (support/ChildHelper.cpp), built beside the test
// programs, and the command lines that start it, so that one table of cases serves every
// system.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace vantrel::testing {

#ifdef _WIN32
inline constexpr const char* kChildName = "vantrel_test_child.exe";
// The exit code of a process that ended by an access violation.
inline constexpr std::uint32_t kCrashExitCode = 0xC0000005;
#else
inline constexpr const char* kChildName = "vantrel_test_child";
inline constexpr std::uint32_t kCrashExitCode = 128 + 11;  // SIGSEGV
#endif

inline std::string ChildPath() { return platform::ExecutableDirectory() + kChildName; }

// A command line that starts the helper with `steps`, the same for sh -c, cmd /C and a direct
// start: a step holding a blank or a backslash goes in double quotes, which all three pass on
// whole and unchanged ("\n" stays two characters for the helper to read). The helper's path is
// left unquoted, since cmd /C would take a leading quote for its own; a build folder holds no
// blank. Steps must hold no double quote, no ";" (the runner's separator) and no "%".
inline std::string ChildCommand(std::initializer_list<std::string_view> steps) {
  std::string line = ChildPath();
  for (std::string_view step : steps) {
    line += ' ';
    const bool quote = step.find_first_of(" \\") != std::string_view::npos;
    if (quote) line += '"';
    line += step;
    if (quote) line += '"';
  }
  return line;
}

}  // namespace vantrel::testing
