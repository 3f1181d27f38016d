#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Numbered copies of the project folder's files, kept so that no edit or deletion ever loses
// what a file held. Copies are never overwritten, never removed and not limited in number.
namespace vantrel {

// The sub-folder of the project folder that holds the copies.
inline constexpr std::string_view kHistoryFolder = "__History";

// Copies folder + file_name to folder + "__History/" + file_name + "~N~" with the smallest N at
// or above `from` that names no entry of the history folder (a dangling link names one too, so
// it never blocks later copies), creating the history folder when needed. Gives the N used, or
// nullopt when nothing was copied (a missing file, a folder that refuses the copy).
//
// Callers that copy often pass one more than the N they got last time, so that a history of
// thousands of copies costs one probe, not thousands.
std::optional<std::size_t> CopyIntoHistory(std::string_view folder, std::string_view file_name,
                                           std::size_t from = 0);

// Gives folder + old_file the name folder + new_file, never overwriting: the new name gets a
// copy, and the old file is deleted once the copy is whole (a copy, not a rename, so that an
// existing new_file is never replaced, whatever the system). The history copies of the file
// (__History/old_file~N~) take the new name too where it is free, so that its backups follow it;
// one whose name is taken stays under the old name. False when nothing was renamed (a missing
// file, a taken name, a folder that refuses the copy); a copy whose old file cannot be deleted
// is removed again, so that the file is never left under both names.
bool RenameWithHistory(std::string_view folder, std::string_view old_file,
                       std::string_view new_file);

}  // namespace vantrel
