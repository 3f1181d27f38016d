// The project store (core/project/): the INI store, the project model and its write-through
// operations, the layout upgrade of older files, the project folder with its seed files and
// catalogue, and the listing of files by pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/HistoryCopy.h"
#include "project/FileSnapshot.h"
#include "project/IniDocument.h"

namespace vantrel {

// Section and key names of a project file, exactly as they stand in the file.
inline constexpr std::string_view kOrderSection = "__Order__";
inline constexpr std::string_view kConfigSection = "__Config__";
inline constexpr std::string_view kProjectExtension = ".ini";

// "Command<N>": the file section that holds the command with number N.
std::string CommandSection(std::int32_t number);

// Applies the stored-value quoting rule: a value that begins and ends with a double quote gets
// one more pair, because reading strips one enclosing pair. So every value reads back exactly
// as it was passed.
std::string QuoteForStorage(std::string_view value);

// The stored form of `value` that reads back exactly as `value`, whatever it holds: wrapped in
// one more pair of double quotes when reading would otherwise drop something (blanks or tabs at
// either end, or an enclosing pair of quotes of either kind). Used where values are carried over
// from what was read, so that they read back as they did.
std::string QuoteToReadBack(std::string_view value);

// One entry of the command list: the title shown and the number of the section holding it.
struct CommandEntry {
  std::string title;
  std::int32_t number = 0;
  bool operator==(const CommandEntry&) const = default;
};

// The stored values of a command, with the defaults of a missing key.
struct CommandValues {
  std::string Title;
  std::string Command;
  std::string StartDir;
  std::string Filter;
  bool UseCommand = true;
  bool IgnoreRetCode = false;
  // The command's own environment variables, "NAME=value; OTHER=value" (run/CommandEnvironment).
  std::string Environment;
};

// The command list of a document in the current layout: the order section's items, each naming a
// section Command<N> exactly (letter case aside) whose Title is not empty, in order.
std::vector<CommandEntry> ReadOrderedCommands(const IniDocument& doc);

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

  // The project's file: ProjectDir + the file that holds ProjectName, found when the project
  // was loaded whatever the letter case of its name and extension on disk (ItemFileName), so
  // that the file listed is the file read and written.
  std::string FilePath() const;

  // Makes `folder` the project folder (a path delimiter added when it has none). Nothing is
  // loaded: the caller scans the new folder.
  void SetProjectDir(std::string folder);
  // Forgets the loaded project: no name, no commands, no source paths, nothing selected, so no
  // write can reach (or re-create) a project file until the next load.
  void Unload();

  // Loads project `name` (nothing when nullopt): caption, command list (upgrading a file of the
  // older layout in place), source paths, order section rewritten to match the list (an item
  // that names no section Command<N> exactly is dropped), first command selected, log cleared.
  // Any rewrite comes after a backup (BackupProject). A read-only file is listed as it is, with
  // nothing written; only one of the older layout is refused ("Unable to write to").
  //
  // The layout is told by `Version` of the config section (a trailing ".0" ignored: "1.0" is 1).
  // A file without it is of the older layout only when its order section lists no section
  // Command<N> holding a `Title`, so that a current file whose config section was lost is never
  // "upgraded" into a wrong one.
  // Counts (order items, source paths) never run past the last key actually present.
  void LoadProject(const std::optional<std::string>& name, ProjectWindow* window);

  CommandValues ReadCommand(std::int32_t number) const;

  // Writes `Title`, `Command`, `StartDir` or `Filter` of the selected command with the quoting
  // rule. Nothing (no backup either) when no command is selected. Field edits come in bursts,
  // one write per keystroke: a backup is taken when a burst starts, that is at the first write
  // after BeginFieldEditing, after any other write of the project, or to another field or
  // command than the write before.
  void WriteCommandField(std::string_view key, std::string_view value);
  // The next field write starts a new editing burst (the user entered a field or selected
  // another command).
  void BeginFieldEditing();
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
  // Copies the project file to __History/<file>~N~ with the smallest free N (CopyIntoHistory;
  // numbers below the last one taken since the load are not probed again). Ends the current
  // field-editing burst. Every rewrite of the file comes after it, so a copy that cannot be made
  // (a __History that is a plain file, a folder that refuses it) throws AppError::NoBackup and
  // the rewrite never happens. A missing file needs no copy.
  void BackupProject();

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

  std::string file_name_;  // the loaded project's file in ProjectDir
  // The file's values as last read, for reading commands one by one.
  mutable FileSnapshot snapshot_;
  std::size_t next_backup_number_ = 0;
  // The command number and key of the field whose editing burst has its backup already.
  std::optional<std::pair<std::int32_t, std::string>> backed_up_field_;
};

}  // namespace vantrel
