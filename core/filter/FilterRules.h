// Output filters (core/filter/): the rule file and its reading and writing, the matcher and
// FilterLine that apply the rules to a line, and the preview of rules on a command's output. It
// reads files and knows nothing of runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// What a rule does to a line it matches. The value is the action code
// stored in bits 12-15 of the rule word.
enum class FilterAction : std::uint8_t {
  kNone = 0,        // unknown or missing action word: the line passes, the caller is warned
  kKeepLine = 1,    // "keepline": leave the line as it is
  kAppend = 2,      // "append": join a column range onto the line before, remove the line
  kDelete = 3,      // "delete": mark the line as filtered out
  kKeepAfter = 4,   // "keepafter": keep only what follows the search text
  kKeepBefore = 5,  // "keepbefore": keep only what precedes the search text
  kKeep = 6,        // "keep": keep only the search text
  // "locate": the search text is a PCRE2 pattern that names the place a line points to; the
  // rule never matches as a filter rule (the line passes on to the other rules).
  kLocate = 7,
};

// The position values with a meaning of their own; 1 to 254 are columns.
inline constexpr std::uint8_t kPositionAnywhere = 0;
inline constexpr std::uint8_t kPositionAbsent = 255;

// One rule line of a filter file. `word` is laid out as:
//   bits 0-7 position, bits 8-11 always 0, bits 12-15 action code, bits 16-23 length,
//   bits 24-31 start column.
struct FilterRule {
  std::string search;  // never contains a double quote; may be empty (then it occurs nowhere)
  std::uint32_t word = 0;

  static constexpr std::uint32_t MakeWord(std::uint8_t position, FilterAction action,
                                          std::uint8_t start_column, std::uint8_t length) {
    return std::uint32_t{position} | (std::uint32_t{static_cast<std::uint8_t>(action)} << 12) |
           (std::uint32_t{length} << 16) | (std::uint32_t{start_column} << 24);
  }

  std::uint8_t Position() const { return static_cast<std::uint8_t>(word); }
  // The action code as stored. Codes 8-15 cannot come from a file; they read as unknown too.
  FilterAction Action() const { return static_cast<FilterAction>((word >> 12) & 0xF); }
  std::uint8_t Length() const { return static_cast<std::uint8_t>(word >> 16); }
  std::uint8_t StartColumn() const { return static_cast<std::uint8_t>(word >> 24); }

  bool operator==(const FilterRule&) const = default;
};

// The rules of one filter file, in the order of their lines.
using FilterRules = std::vector<FilterRule>;

// Takes apart one rule line; `line` begins with a double quote and holds no line end.
//   - No closing quote: the search text is the rest of the line, word 0.
//   - Otherwise the search text is between the quotes. The remainder after the closing quote,
//     stripped of leading and trailing characters <= ' ' and of one leading comma, is split at
//     commas into position, action word, start column and length (the length field runs to the
//     end and keeps further commas). A missing action word gives no action; a missing comma
//     after the action word gives start column and length 0, so a single number is ignored.
//   - Numbers follow the program's number rule (0 when they do not read) and keep their low
//     8 bits: -1 is 255, 256 is 0, 300 is 44.
//   - The action word is compared ignoring ASCII letter case and nothing else; any other word,
//     a blank around it included, gives FilterAction::kNone.
FilterRule ParseRuleLine(std::string_view line);

// The rules of a whole file's text. CR, LF and CR LF each end a line; only lines whose first
// character is a double quote are rules, every other line (comments, blanks) is skipped.
FilterRules ParseFilterRules(std::string_view file_content);

inline constexpr std::string_view kFilterExtension = ".flt";

// The file name of a filter: the name and ".flt", unless the name ends in ".flt" already (any
// letter case). The name is used as given, not trimmed. So a name with dots ("gcc.strict") names
// the same file here, in the filter editor and in the filter lists (which drop the last
// extension of "gcc.strict.flt").
std::string FilterFileName(std::string_view filter_name);

// The path of a filter's rule file in `project_dir` (which ends with the path delimiter): the
// file named FilterFileName when it exists, else the file that holds the filter whatever the
// letter case of its name and extension ("x.FLT", "Audit.flt" for "audit": ItemFileName), else
// the FilterFileName a new file gets. The editor, the lists and the run thus agree on the file.
std::string FilterFilePath(std::string_view filter_name, std::string_view project_dir);

// A command's filter as read from its file, and the one line (if any) the caller shows about it.
struct LoadedFilter {
  FilterRules rules;
  std::string message;  // empty when there is nothing to say
};

// Reads a command's filter once, before the command runs:
//   - empty name: no rules, no message;
//   - a name that is no plain file name of this system (a path separator, a NUL, "." or
//     ".."): no file outside the project folder is read; no rules, the message
//     "Can't find filter: " + the path it would name (a NUL shown as "?");
//   - no file at the path (nothing there, or a missing folder on the way): no rules, the
//     message "Can't find filter: " + path;
//   - something is there but cannot be read as a file (a folder, no read permission, an I/O
//     error): no rules, the message "Can't read filter: " + path. It is reported like a missing
//     file, with a line that says what differs;
//   - otherwise the rules of the file (possibly none) and no message.
// In every case the command still runs; with no rules only blank lines are dropped.
LoadedFilter LoadFilterRules(std::string_view filter_name, std::string_view project_dir);

// True when some rule has the "append" action, i.e. a line may still be joined onto by the one
// after it. Incremental delivery uses this to know whether a line can be final yet.
bool HasAppendRule(const FilterRules& rules);

}  // namespace vantrel
