/*
 * Turns an editor template into a program and an argument list ready to start. SplitEditorCommand
 * separates the program from its parameters and serves both the offered list, which asks about the
 * program alone, and PrepareEditorLaunch, which splits the parameters and fills in the
 * placeholders. Nothing is started here.
 */
#include "editor/EditorCommand.h"

#include <filesystem>
#include <iterator>

#include "common/Text.h"
#include "platform/FileSystem.h"
#include "run/CommandLine.h"

namespace vantrel {
namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  // The search resumes after the inserted value, so a value that contains its own placeholder is
  // not expanded again and the loop ends.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

EditorCommand SplitEditorCommand(std::string_view editor_template) {
  if (editor_template.starts_with('"')) {
    std::size_t close = editor_template.find('"', 1);
    // Without a closing quote control drops to the last return, so blanks in such a template do
    // not split it.
    if (close != std::string_view::npos) {
      // The blank after the closing quote stays in the parameters: "\"a b\" -n" gives program "a
      // b" and parameters " -n".
      return {std::string(editor_template.substr(1, close - 1)),
              std::string(editor_template.substr(close + 1))};
    }
  } else if (std::size_t blank = editor_template.find(' '); blank != std::string_view::npos) {
    return {std::string(editor_template.substr(0, blank)),
            std::string(editor_template.substr(blank + 1))};
  }
  return {std::string(editor_template), {}};
}

std::vector<std::string> DefaultEditorCommands() {
  std::vector<std::string> commands;
  if (platform::kWindowsPaths) {
    commands = {
        "C:\\cw32\\cw32.exe %FILE% -g%LINE%",
        "\"C:\\Program Files\\UltraEdit\\uedit32.exe\" \"%FILE%\" -l%LINE%",
        "notepad++ -n%LINE% -c%COLUMN% %FILE%",
    };
  }
  for (const char* command : {
           "code -g %FILE%:%LINE%:%COLUMN%",
           "codium -g %FILE%:%LINE%:%COLUMN%",
           "subl %FILE%:%LINE%:%COLUMN%",
           "kate -l %LINE% -c %COLUMN% %FILE%",
           "gedit +%LINE%:%COLUMN% %FILE%",
           "emacsclient -n +%LINE%:%COLUMN% %FILE%",
           "gvim +%LINE% %FILE%",
           "geany -l %LINE% %FILE%",
           "qtcreator -client %FILE%:%LINE%:%COLUMN%",
       }) {
    commands.emplace_back(command);
  }
  return commands;
}

std::vector<std::string> OfferedEditorCommands(
    const std::function<bool(const std::string& program)>& installed) {
  std::vector<std::string> found;
  std::vector<std::string> others;
  // The list is a temporary owned by this loop, so its strings can be moved out. Each entry goes
  // to one of two groups, and appending the second to the first keeps the order inside both.
  for (std::string& command : DefaultEditorCommands()) {
    (installed(SplitEditorCommand(command).program) ? found : others).push_back(std::move(command));
  }
  found.insert(found.end(), std::make_move_iterator(others.begin()),
               std::make_move_iterator(others.end()));
  return found;
}

std::optional<EditorLaunch> PrepareEditorLaunch(std::string_view editor_template,
                                                std::string_view file, std::int32_t line,
                                                std::int32_t column) {
  if (TrimControl(editor_template).empty()) return std::nullopt;
  EditorCommand command = SplitEditorCommand(editor_template);
  // A template with a leading blank, such as " code", splits at that blank and leaves no program
  // to start.
  if (command.program.empty()) return std::nullopt;
  EditorLaunch launch{command.program, SplitCommandLine(command.parameters)};
  const std::string line_text = std::to_string(line);
  // A negative column is replaced by 1 as well as 0; the line number is passed on as given.
  const std::string column_text = std::to_string(column > 0 ? column : 1);
  for (std::string& argument : launch.arguments) {
    ReplaceAll(argument, "%FILE%", file);
    ReplaceAll(argument, "%LINE%", line_text);
    ReplaceAll(argument, "%COLUMN%", column_text);
  }
  return launch;
}

}  // namespace vantrel
