#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Section and key names of a project file, exactly as they stand in the file.
inline constexpr std::string_view kOrderSection = "__Order__";
inline constexpr std::string_view kConfigSection = "__Config__";
inline constexpr std::string_view kHistoryFolder = "__History";

// "Command<N>": the file section that holds the command with number N.
std::string CommandSection(std::int32_t number);

// Applies the stored-value quoting rule: a value that begins and ends with a double quote gets
// one more pair, because reading strips one enclosing pair. So every value reads back exactly
// as it was passed.
std::string QuoteForStorage(std::string_view value);

// One entry of the command list: the title shown and the number of the section holding it.
struct CommandEntry {
  std::string title;
  std::int32_t number = 0;
  bool operator==(const CommandEntry&) const = default;
};

// The six stored values of a command, with the defaults of a missing key.
struct CommandValues {
  std::string Title;
  std::string Command;
  std::string StartDir;
  std::string Filter;
  bool UseCommand = true;
  bool IgnoreRetCode = false;
};

// What loading a project asks of the main window. The model never depends on it; a headless
// user passes nullptr.
class ProjectWindow {
 public:
  virtual ~ProjectWindow() = default;
  // The window's caption and the task-bar title.
  virtual void SetCaption(const std::string& caption) = 0;
  // The command list changed and its first entry (if any) is selected: show that command.
  virtual void ShowSelectedCommand() = 0;
  virtual void ClearLog() = 0;
};

// The loaded project: its identity, its command list in display order and its source paths.
// Only titles live in memory; every other value of a command is read from the file when needed,
// and every change is written to the file at once (after a numbered backup copy where the
// operation says so). Failed writes throw AppError "Unable to write to <path>".
class ProjectFile {
 public:
  std::string ProjectDir;          // the project folder, ending with the path delimiter
  std::string ProjectName;         // empty until the first load
  std::int32_t LayoutVersion = 0;  // 1 after every completed load
  std::vector<CommandEntry> Commands;
  std::vector<std::string> SourcePaths;
  // The selected command entry, the one the write operations act on.
  std::optional<std::size_t> Selected;

  // ProjectDir + ProjectName + ".ini".
  std::string FilePath() const;

  // Makes `folder` the project folder (a path delimiter added when it has none). Nothing is
  // loaded: the caller scans the new folder.
  void SetProjectDir(std::string folder);
  // Forgets the loaded project: no name, no commands, no source paths, nothing selected, so no
  // write can reach (or re-create) a project file until the next load.
  void Unload();

  // Loads project `name` (nothing when nullopt): caption, command list (upgrading a file of the
  // older layout in place), source paths, order section rewritten to match the list, first
  // command selected, log cleared.
  void LoadProject(const std::optional<std::string>& name, ProjectWindow* window);

  CommandValues ReadCommand(std::int32_t number) const;

  // Writes `Title`, `Command`, `StartDir` or `Filter` of the selected command, after a backup,
  // with the quoting rule. Nothing (no backup either) when no command is selected.
  void WriteCommandField(std::string_view key, std::string_view value);
  // Writes `UseCommand` or `IgnoreRetCode` of the selected command as "1"/"0", after a backup.
  void WriteCommandFlag(std::string_view key, bool value);
  // Writes Count and Item0..Count-1 of the order section from the command list.
  void WriteOrder();
  // Backup, then PathCount and Path0..PathCount-1 of the config section.
  void WriteSourcePaths();
  // Adds `typed` without blanks and control characters at both ends to the end of the source
  // paths and writes them. Nothing happens (false) when that is empty or equals a path already
  // listed without regard to letter case. The list keeps the new path even when the write fails.
  bool AddSourcePath(std::string_view typed);
  // Removes source path `index` (< SourcePaths.size()) and writes the rest; the list keeps the
  // removal even when the write fails.
  void DeleteSourcePath(std::size_t index);
  // Copies the project file to __History/<name>.ini~N~ with the smallest free N. A failed copy
  // is ignored.
  void BackupProject() const;

  // The smallest N >= 1 whose section Command<N> holds no key.
  std::int32_t FreeCommandNumber() const;

  // Command list editing. Each takes one backup first and leaves the list and the file in step.
  // Adds a command titled "NewCommand" at the end and selects it.
  void NewCommand();
  // Adds "Copy of " + title with the given command line, start directory and filter (written
  // field by field, each with its own backup) at the end and selects it.
  void DuplicateCommand(std::string_view title, std::string_view command,
                        std::string_view start_dir, std::string_view filter);
  // Erases the selected command's section and its order key; selects the entry now at the same
  // place, else the one before it.
  void DeleteCommand();
  // Moves the selected entry one place up (-1) or down (+1) when it can move; stays selected.
  void MoveCommand(int step);
  // Writes the selected command's `Title` and shows it in the list entry, keeping its number.
  void WriteSelectedTitle(std::string_view title);

 private:
  std::optional<std::int32_t> SelectedNumber() const;
};

}  // namespace vantrel
