// The jump to the editor (core/editor/): the editor command template and the search for a located
// line's file under the project's source paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/OutputLog.h"
#include "run/ExpandEnvVars.h"

namespace vantrel {

// The editor command template's two parts. A template that begins with a double quote names
// the program up to the next double quote and the parameters after it; otherwise the program
// runs to the first blank and the parameters follow that blank. Without a closing quote or a
// blank the whole template is the program and there are no parameters.
struct EditorCommand {
  std::string program;
  std::string parameters;
};
EditorCommand SplitEditorCommand(std::string_view editor_template);

// The designed entries of the editor list, then common editors of this platform.
std::vector<std::string> DefaultEditorCommands();

// The file a record names, looked for under the source paths in order: each path, the path
// delimiter unless it ends in one, then `source_file`, passed through ExpandEnvVars (an unknown
// variable is logged and dropped). The first candidate that is an existing file wins. On a file
// system that tells letter case apart, a candidate that does not exist as written is matched
// component by component without regard to case (the record's name is in lower case), and the
// name as it is on disk is given. A "\" in `source_file` separates folders like "/".
std::optional<std::string> FindSourceFile(const std::vector<std::string>& source_paths,
                                          std::string_view source_file, OutputLog& log,
                                          const EnvironmentLookup& lookup = ProcessEnvironment());

// The file a log line's record names. A record of the Keil family (no StartDir) is looked for
// as FindSourceFile does, under the source paths only. A file named as the tool saw it is taken
// as it is when its name is absolute; a relative name is looked for under the record's start
// directory first, then under each source path (expanded as FindSourceFile does); when none of
// these exists as written, the same places are searched again without regard to case, as
// FindSourceFile does. The name's letter case is kept throughout.
std::optional<std::string> FindErrorFile(const std::vector<std::string>& source_paths,
                                         const TFileError& record, OutputLog& log,
                                         const EnvironmentLookup& lookup = ProcessEnvironment());

// What to start for a double click: the program and its arguments. The parameter text is split
// into arguments first (blanks separate, double quotes group) and "%FILE%", "%LINE%" and
// "%COLUMN%" (exact case, every occurrence) are replaced inside each argument afterwards, so a
// file name with blanks or quotes stays one argument and nothing in it is ever read by a shell.
// An unknown column (0) is given as 1, the first column.
struct EditorLaunch {
  std::string program;
  std::vector<std::string> arguments;
};
std::optional<EditorLaunch> PrepareEditorLaunch(std::string_view editor_template,
                                                std::string_view file, std::int32_t line,
                                                std::int32_t column);

}  // namespace vantrel
