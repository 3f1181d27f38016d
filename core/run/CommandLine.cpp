/*
 * Turns one command piece into the program and arguments to start: whole behind an interpreter and
 * its switch, or split into words.
 */
#include "run/CommandLine.h"

#include "common/Text.h"

namespace vantrel {
namespace {

// The interpreter when "comspec" names none: the system's own.
#ifdef _WIN32
constexpr std::string_view kDefaultInterpreter = "cmd.exe";
#else
constexpr std::string_view kDefaultInterpreter = "/bin/sh";
#endif

bool IsWindowsInterpreter(std::string_view program) {
  std::string lower = ToLowerAscii(program);
  return lower.ends_with(".exe") || lower.ends_with(".com");
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string current;
  bool in_arg = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      // Quotes only switch grouping and may stand inside a word: a"b c"d gives the one argument ab
      // cd. A quote left open groups up to the end of the line.
      quoted = !quoted;
      in_arg = true;  // "" is an empty argument
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_arg) args.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before the next word.
      current.clear();
      in_arg = false;
    } else {
      current += c;
      in_arg = true;
    }
  }
  if (in_arg) args.push_back(std::move(current));
  return args;
}

PreparedCommand PrepareCommand(std::string_view piece, bool via_interpreter,
                               const EnvironmentLookup& lookup) {
  if (!via_interpreter) return {std::string(piece), SplitCommandLine(piece)};
  std::optional<std::string> comspec = lookup("comspec");
  // A variable that is set but empty counts as not set.
  std::string interpreter =
      comspec && !comspec->empty() ? *comspec : std::string(kDefaultInterpreter);
  std::string flag = IsWindowsInterpreter(interpreter) ? "/C" : "-c";
  return {interpreter + " " + flag + " " + std::string(piece),
          {interpreter, flag, std::string(piece)}};
}

}  // namespace vantrel
