#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "locate/TFileError.h"
#include "output/OutputLog.h"
#include "run/ExpandEnvVars.h"

namespace vantrel {

// The file a record names, looked for under the source paths in order: each path, the path
// delimiter unless it ends in one, then `source_file`, passed through ExpandEnvVars (an unknown
// variable is logged and dropped). The first candidate that is an existing file wins. On a file
// system that tells letter case apart, a candidate that does not exist as written is matched
// component by component without regard to case (the record's name is in lower case), and the
// name as it is on disk is given. A "\" in `source_file` separates folders like "/".
std::optional<std::string> FindSourceFile(const std::vector<std::string>& source_paths,
                                          std::string_view source_file, OutputLog& log,
                                          const EnvironmentLookup& lookup = ProcessEnvironment());

// `path` with "." and "name/.." taken out and repeated separators made one, its separators
// otherwise as written: "/w/./a/../b.c" is "/w/b.c". The file system is not asked: "d/.." is
// taken out even where d is a link to another folder, as a tool's "d/../x" means.
std::string NormalPath(std::string_view path);

// The folders a record's StartDir names: those the tool said it worked in, the most recently
// entered first (a relative one taken from the start folder), and the start folder.
struct StartFolders {
  std::vector<std::string> tool;  // each ending with the path delimiter
  std::string start;              // ending with the path delimiter; empty when there is none
};
StartFolders SplitStartDir(std::string_view start_dir);

// Among the tool's folders, those that hold the relatively named `file`, in their order.
std::vector<std::string> ToolFoldersHolding(const StartFolders& folders, std::string_view file);

// What a search for a record's file found.
struct ErrorFileSearch {
  std::optional<std::string> file;  // the file found, its path normalised (no "/./", no "d/../")
  // Set when several folders the tool was working in hold the name: which one was taken.
  std::string note;
  std::vector<std::string> tried;  // when none was found: every path looked at, in order
};

// The file a log line's record names. A record of the Keil family (no StartDir) is looked for
// as FindSourceFile does, under the source paths only. A file named as the tool saw it is taken
// as it is when its name is absolute. A relative name is looked for, in this order, in the
// folders the tool said it worked in (the most recently entered first, of those that hold it),
// the start folder, each folder above it up to the root, and each source path (expanded as
// FindSourceFile does); when none of these holds it as written, the same places are searched
// again without regard to case, and last the folders below the start folder (a test runner
// names a file relative to its package's folder), at most kBelowDepth deep. The name's letter
// case is kept throughout.
ErrorFileSearch LookForErrorFile(const std::vector<std::string>& source_paths,
                                 const TFileError& record, OutputLog& log,
                                 const EnvironmentLookup& lookup = ProcessEnvironment());
inline constexpr int kBelowDepth = 4;

// LookForErrorFile's file alone.
std::optional<std::string> FindErrorFile(const std::vector<std::string>& source_paths,
                                         const TFileError& record, OutputLog& log,
                                         const EnvironmentLookup& lookup = ProcessEnvironment());

}  // namespace vantrel
