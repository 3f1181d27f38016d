#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/ExpandEnvVars.h"

namespace vantrel {

// How one command piece is started: the text shown in messages and the program with its
// arguments.
struct PreparedCommand {
  std::string cmd_line;           // the full command line as built, for messages
  std::vector<std::string> argv;  // what is started; argv[0] is looked up on PATH
};

// Through the command interpreter, the piece goes whole, as one argument, to the program named
// by the "comspec" variable (any letter case), or to /bin/sh (cmd.exe on Windows) when that is
// not set; the switch is "-c" for a POSIX shell and "/C" for an interpreter whose name ends in
// ".exe" or ".com".
// Without it, the piece is split into the program and its arguments at blanks and tabs, double
// quotes grouping (and not kept); an empty piece gives no program, which cannot be started.
// `cmd_line` is the interpreter, its switch and the piece joined by blanks, nothing quoted; it is
// what Windows starts, verbatim.
PreparedCommand PrepareCommand(std::string_view piece, bool via_interpreter,
                               const EnvironmentLookup& lookup = ProcessEnvironment());

// Splits a command line at blanks and tabs outside double quotes; the quotes are removed.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace vantrel
