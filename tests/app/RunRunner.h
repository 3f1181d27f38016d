// Running vantrel-run, built beside the test programs, through the system's shell, and reading
// what it prints.
#pragma once

#include <cstdio>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "platform/FileSystem.h"

namespace vantrel::testing {

struct Result {
  int exit_code = -1;
  std::string out;
};

#ifdef _WIN32
inline constexpr const char* kRunnerName = "vantrel-run.exe";
inline constexpr const char* kNoErrors = " 2>NUL";
#else
inline constexpr const char* kRunnerName = "vantrel-run";
inline constexpr const char* kNoErrors = " 2>/dev/null";
#endif

// Runs vantrel-run (built beside the test programs) with the arguments (already quoted for the
// system's shell); stderr goes to out too when `with_errors`. Lines end in "\n" on every
// system: Windows' CR LF is read in text mode.
inline Result RunRunner(const std::string& args, bool with_errors = false) {
  const std::string command = platform::ExecutableDirectory() + kRunnerName + " " + args +
                              (with_errors ? " 2>&1" : kNoErrors);
  Result result;
#ifdef _WIN32
  FILE* pipe = ::_popen(command.c_str(), "rt");
#else
  FILE* pipe = ::popen(command.c_str(), "r");
#endif
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    result.out.append(buffer, got);
#ifdef _WIN32
  result.exit_code = ::_pclose(pipe);
#else
  int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return result;
}

}  // namespace vantrel::testing
