// The jump to the editor (core/editor/): the editor command template and the search for a located
// line's file under the project's source paths.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ErrorFileSearch.h"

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

// The designed entries of the editor list, then common editors; the entries that name a
// Windows path ("C:\\...") only where paths are Windows paths.
std::vector<std::string> DefaultEditorCommands();

// The editor list as offered: DefaultEditorCommands whose program `installed` says is on this
// system first, then the others, each group in its designed order.
std::vector<std::string> OfferedEditorCommands(
    const std::function<bool(const std::string& program)>& installed);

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
