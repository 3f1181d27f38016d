#include "editor/EditorCommand.h"

#include <filesystem>

#include "common/Text.h"
#include "platform/FileSystem.h"
#include "run/CommandLine.h"

namespace vantrel {
namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// `relative` resolved under `folder` one component at a time, each matched without regard to
// letter case when it does not exist as written.
std::optional<std::string> ResolveIgnoringCase(std::string folder, std::string_view relative) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string next = platform::WithTrailingDelimiter(folder) + std::string(part);
    bool last = end == relative.size();
    bool exists = last ? platform::FileExists(next) : platform::DirectoryExists(next);
    if (!exists) {
      std::optional<std::string> match;
      for (const platform::DirectoryEntry& entry : platform::ListDirectory(folder)) {
        if (entry.is_directory != !last || !EqualsNoCase(entry.name, part)) continue;
        match = platform::WithTrailingDelimiter(folder) + entry.name;
        break;
      }
      if (!match) return std::nullopt;
      next = std::move(*match);
    }
    folder = std::move(next);
    if (last) return platform::FileExists(folder) ? std::optional(folder) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

EditorCommand SplitEditorCommand(std::string_view editor_template) {
  if (editor_template.starts_with('"')) {
    std::size_t close = editor_template.find('"', 1);
    if (close != std::string_view::npos) {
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
  return {
      "C:\\cw32\\cw32.exe %FILE% -g%LINE%",
      "\"C:\\Program Files\\UltraEdit\\uedit32.exe\" \"%FILE%\" -l%LINE%",
      "code -g %FILE%:%LINE%:%COLUMN%",
      "kate -l %LINE% -c %COLUMN% %FILE%",
      "gedit +%LINE%:%COLUMN% %FILE%",
      "emacsclient -n +%LINE%:%COLUMN% %FILE%",
      "gvim +%LINE% %FILE%",
      "qtcreator -client %FILE%:%LINE%:%COLUMN%",
  };
}

std::optional<std::string> FindSourceFile(const std::vector<std::string>& source_paths,
                                          std::string_view source_file, OutputLog& log,
                                          const EnvironmentLookup& lookup) {
  for (const std::string& path : source_paths) {
    std::string candidate = path;
    // "/" ends a folder on Windows too: no second delimiter after it.
    if (candidate.empty() || !platform::IsPathSeparator(candidate.back())) {
      candidate += platform::kPathDelimiter;
    }
    // The folder alone is expanded quietly: its unknown variables are reported once, below.
    OutputLog quiet;
    std::string folder = ExpandEnvVars(candidate, quiet, lookup);
    candidate = ExpandEnvVars(candidate + std::string(source_file), log, lookup);
    if (platform::FileExists(candidate)) return candidate;
    if (source_file.empty() || !platform::DirectoryExists(folder)) continue;
    if (std::optional<std::string> found = ResolveIgnoringCase(folder, source_file)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> FindErrorFile(const std::vector<std::string>& source_paths,
                                         const TFileError& record, OutputLog& log,
                                         const EnvironmentLookup& lookup) {
  const std::string& file = record.SourceFile;
  if (record.StartDir.empty()) return FindSourceFile(source_paths, file, log, lookup);
  if (file.empty()) return std::nullopt;
  if (std::filesystem::path(file).is_absolute()) {
    if (platform::FileExists(file)) return file;
    return ResolveIgnoringCase(file.substr(0, 1), std::string_view(file).substr(1));
  }
  std::vector<std::string> folders = {platform::WithTrailingDelimiter(record.StartDir)};
  for (const std::string& path : source_paths) {
    std::string folder = ExpandEnvVars(path, log, lookup);
    if (!folder.empty()) folders.push_back(platform::WithTrailingDelimiter(std::move(folder)));
  }
  for (const std::string& folder : folders) {
    if (platform::FileExists(folder + file)) return folder + file;
  }
  for (const std::string& folder : folders) {
    if (!platform::DirectoryExists(folder)) continue;
    if (std::optional<std::string> found = ResolveIgnoringCase(folder, file)) return found;
  }
  return std::nullopt;
}

std::optional<EditorLaunch> PrepareEditorLaunch(std::string_view editor_template,
                                                std::string_view file, std::int32_t line,
                                                std::int32_t column) {
  if (TrimControl(editor_template).empty()) return std::nullopt;
  EditorCommand command = SplitEditorCommand(editor_template);
  if (command.program.empty()) return std::nullopt;
  EditorLaunch launch{command.program, SplitCommandLine(command.parameters)};
  const std::string line_text = std::to_string(line);
  const std::string column_text = std::to_string(column > 0 ? column : 1);
  for (std::string& argument : launch.arguments) {
    ReplaceAll(argument, "%FILE%", file);
    ReplaceAll(argument, "%LINE%", line_text);
    ReplaceAll(argument, "%COLUMN%", column_text);
  }
  return launch;
}

}  // namespace vantrel
