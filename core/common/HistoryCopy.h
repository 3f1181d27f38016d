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

}  // namespace vantrel
