#pragma once

#include <optional>
#include <string>
#include <string_view>

// Projects and filters are named by their file names without the extension. These find the
// file that holds a named item whatever letter case its name and extension have on disk, so
// that the file a list shows is the file that is loaded and written, and no second file that
// differs only in letter case is ever made beside it.
namespace vantrel {

// The name of the file in `folder` (empty or ending with the path delimiter) that holds item
// `name` with `extension` (".ini", ".flt"):
//   1. name + extension, when a file of exactly that name exists;
//   2. else a file named name + an extension equal to `extension` ignoring letter case
//      ("Upper.INI");
//   3. else a file whose whole name equals name + extension ignoring letter case
//      ("build" finds "Build.ini");
//   4. else name + extension: the name a new file gets.
// When several files match in step 2 or 3, the first in listing order (NameLessNoCase) wins.
// Folders never match.
std::string ItemFileName(std::string_view folder, std::string_view name,
                         std::string_view extension);

// The name ItemFileName finds in steps 1 to 3, or nullopt when no file holds the item.
std::optional<std::string> FindItemFile(std::string_view folder, std::string_view name,
                                        std::string_view extension);

// folder + ItemFileName(folder, name, extension).
std::string ItemFilePath(std::string_view folder, std::string_view name,
                         std::string_view extension);

// Whether `name` may be given to a new file of the project folder: no path separator of any
// system ("/" or "\\"), no NUL, and neither "." nor "..", so that it names an entry directly
// inside the folder on Linux and on Windows alike (the folder may be shared between them).
bool IsPortableFileName(std::string_view name);

// Whether a new project or filter may be given `name` (used as the file name's stem): portable
// (IsPortableFileName) and a plain entry name of this system (platform::IsPlainFileName), which
// on Windows also refuses the drive colon and the names the system keeps for devices ("CON",
// "nul.x", "COM1. "): creating a file of such a name seems to succeed there, but nothing is ever
// written to it.
bool IsSafeNewItemName(std::string_view name);

// True when a file or folder in `folder` has the name `file_name` ignoring letter case: a new
// file of that name would collide with it on a file system that ignores case.
bool FolderHoldsNameNoCase(std::string_view folder, std::string_view file_name);

}  // namespace vantrel
