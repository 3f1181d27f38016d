#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The filter editor's side of the rule files: reading the rule lines of a filter as plain text,
// writing them back, and seeding, creating and deleting filter files in the project folder. The
// rules' meaning is the filter engine's alone; here a rule line is one piece of text. Every
// file made or removed here lies directly inside the folder it is given.
namespace vantrel {

// The first line of every filter file the editor writes.
inline constexpr std::string_view kFilterFileHeader =
    "# \"String to find\",position in line or 0 to be anwhere";

// The lines of a filter file that the editor shows: every line but those that are empty after
// removing blanks and control characters at both ends and those beginning with "#", unchanged.
// std::nullopt and the system's reason in `error` when the file cannot be read.
std::optional<std::vector<std::string>> ReadRuleLines(const std::string& path, std::string& error);

// The text of a filter file holding `lines`: the header line, then the lines, each ending in
// CR LF. What "Apply" writes, and so what the next run reads.
std::string RuleFileContent(const std::vector<std::string>& lines);

// Writes RuleFileContent(lines), replacing the file in one step. False when it cannot be
// written, or when a line holds a CR, LF or NUL (it would read back as other lines); the file is
// then as it was.
bool WriteRuleLines(const std::string& path, const std::vector<std::string>& lines);

// Whether a new filter's name may name a file in the project folder, by the same rule as a new
// project's (IsSafeNewItemName): no path separator of any system ("/" or "\"), no NUL, not "."
// or "..", and on Windows no drive colon and no device name ("CON", "nul.x").
bool IsSafeFilterName(std::string_view name);

// The check of a new filter's name while it is typed: without blanks at both ends it is not
// empty, is safe, and no file or folder of the folder has its file name (FilterFileName)
// without regard to letter case, so that no two filters differ only in letter case.
bool NewFilterNameAcceptable(std::string_view folder, std::string_view typed_text);

// Copies the seed filter from `program_dir` into `folder` unless a file of that name is there.
// A failed copy is not reported: the folder then simply holds no filter.
void SeedFilterFolder(std::string_view program_dir, std::string_view folder);

// Creates the empty rule file of a new filter named `name` (used as given) in `folder` and
// returns its path (folder + FilterFileName). Throws AppError "Cannot create file "<path>".
// <reason>" when it cannot be made, also when it exists already in any letter case or when the
// name is not safe (IsSafeFilterName).
std::string CreateFilterFile(std::string_view folder, std::string_view name);

// Deletes the rule file of filter `name` in `folder` (FilterFilePath) after copying it into the
// history folder, so that nothing is ever lost, and returns its path; a failure to delete is not
// reported, and a file whose copy could not be made is kept. A name that is no plain entry name
// of this system deletes nothing: std::nullopt then.
std::optional<std::string> DeleteFilterFile(std::string_view folder, std::string_view name);

// Renames the rule file of filter `name` in `folder` to the file of `target` (a new name:
// NewFilterNameAcceptable), its history copies with it (RenameWithHistory). False when nothing
// was renamed. The commands that name the filter are the project store's to update.
bool RenameFilterFile(std::string_view folder, std::string_view name, std::string_view target);

}  // namespace vantrel
