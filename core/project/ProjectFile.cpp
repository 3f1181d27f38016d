#include "project/ProjectFile.h"

#include <algorithm>
#include <utility>

#include "common/AppError.h"
#include "common/ItemFile.h"
#include "common/NumberText.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "project/CountedKeys.h"
#include "project/IniFile.h"
#include "project/LayoutUpgrade.h"
#include "project/SectionIndex.h"

namespace vantrel {
namespace {

std::string Numbered(std::string_view prefix, std::size_t k) {
  return std::string(prefix) + std::to_string(k);
}

void WriteOrderInto(IniDocument& doc, const std::vector<CommandEntry>& commands) {
  std::vector<std::pair<std::string, std::string>> order;
  order.reserve(commands.size() + 1);
  order.emplace_back("Count", std::to_string(commands.size()));
  for (std::size_t k = 0; k < commands.size(); ++k) {
    order.emplace_back(Numbered("Item", k), CommandSection(commands[k].number));
  }
  doc.WriteKeys(kOrderSection, order);
}

// N when `section` is "Command" (any letter case) followed by a number N (by the number rule).
std::optional<std::int32_t> CommandNumberOf(std::string_view section) {
  if (section.size() <= 7 || !EqualsNoCase(section.substr(0, 7), "Command")) return std::nullopt;
  return ParseNumber(section.substr(7));
}

// The layout version a file states: `Version` of the config section by the number rule, a
// trailing ".0" (as other tools write it) ignored; 0 when missing or not a number.
std::int32_t StatedVersion(const IniDocument& doc) {
  std::string text = doc.Read(kConfigSection, "Version").value_or("");
  std::size_t dot = text.find('.');
  if (dot != std::string::npos && dot > 0 &&
      text.find_first_not_of('0', dot + 1) == std::string::npos) {
    text.resize(dot);
  }
  return NumberOr(text, 0);
}

// True when the order section lists a command of the current layout: an item naming a section
// Command<N> that holds a `Title`. Only the current layout writes such items (the older one
// lists titles), so such a file is of the current layout even when its config section is gone.
bool HasCurrentLayoutOrder(const IniDocument& doc) {
  const SectionIndex values(doc);
  const std::int32_t count = CountedKeys(doc, kOrderSection, "Count", "Item");
  for (std::int32_t k = 0; k < count; ++k) {
    const std::string_view item =
        values.Read(kOrderSection, Numbered("Item", static_cast<std::size_t>(k))).value_or("");
    if (CommandNumberOf(item) && values.Read(item, "Title")) {
      return true;
    }
  }
  return false;
}

}  // namespace

// "Command01" or "Command 1" names no section Command<N> exactly: taken as command 1, it would
// run [Command1], which the item does not name.
std::vector<CommandEntry> ReadOrderedCommands(const IniDocument& doc) {
  std::vector<CommandEntry> list;
  const SectionIndex values(doc);
  const std::int32_t count = CountedKeys(doc, kOrderSection, "Count", "Item");
  for (std::int32_t k = 0; k < count; ++k) {
    std::string_view item =
        values.Read(kOrderSection, Numbered("Item", static_cast<std::size_t>(k))).value_or("");
    // Only an item naming a section Command<N> is a command: any other section would be run
    // with the values of Command0.
    std::optional<std::int32_t> number = CommandNumberOf(item);
    if (!number || !EqualsNoCase(item, CommandSection(*number))) continue;
    std::string_view title = values.Read(item, "Title").value_or("");
    if (!title.empty()) list.push_back({std::string(title), *number});
  }
  return list;
}

std::string CommandSection(std::int32_t number) { return "Command" + std::to_string(number); }

std::string QuoteForStorage(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return "\"" + std::string(value) + "\"";
  }
  return std::string(value);
}

std::string QuoteToReadBack(std::string_view value) {
  const bool blank_ends = !value.empty() && (TrimBlanks(value).size() != value.size());
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == '"' || value.front() == '\'');
  if (blank_ends || quoted) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

std::string ProjectFile::FilePath() const {
  return ProjectDir +
         (file_name_.empty() ? ProjectName + std::string(kProjectExtension) : file_name_);
}

void ProjectFile::SetProjectDir(std::string folder) {
  ProjectDir = platform::WithTrailingDelimiter(std::move(folder));
}

void ProjectFile::Unload() {
  ProjectName.clear();
  file_name_.clear();
  Commands.clear();
  SourcePaths.clear();
  Selected.reset();
}

std::optional<std::int32_t> ProjectFile::SelectedNumber() const {
  if (!Selected || *Selected >= Commands.size()) return std::nullopt;
  return Commands[*Selected].number;
}

void ProjectFile::LoadProject(const std::optional<std::string>& name, ProjectWindow* window) {
  if (!name) return;
  ProjectName = *name;
  file_name_ = ItemFileName(ProjectDir, ProjectName, kProjectExtension);
  next_backup_number_ = 0;
  backed_up_field_.reset();
  if (window) window->SetCaption(ProjectName + " - Vantrel");
  Commands.clear();
  Selected.reset();
  SourcePaths.clear();

  IniFile file(FilePath());
  file.RemoveInterruptedWrites();
  const IniDocument doc = file.Load();
  const std::int32_t path_count = CountedKeys(doc, kConfigSection, "PathCount", "Path");
  for (std::int32_t k = 0; k < path_count; ++k) {
    std::string path =
        doc.Read(kConfigSection, Numbered("Path", static_cast<std::size_t>(k))).value_or("");
    if (!path.empty()) SourcePaths.push_back(std::move(path));
  }

  // The layout is judged on the file as it is when it is rewritten, not as it was first read:
  // another program (a second window, a runner) may have upgraded it meanwhile, and upgrading
  // its result again would turn every title into a section name.
  bool upgraded = false;
  auto settle = [&](IniDocument& changing) {
    const std::int32_t version = StatedVersion(changing);
    // A file whose order alone shows the current layout is stamped with it when the order is
    // written back: the order written may list nothing (no item's command has a title), and a
    // file with neither would be taken for the older layout by the next load.
    const bool stamp_version = version == 0 && HasCurrentLayoutOrder(changing);
    upgraded = version == 0 && !stamp_version;
    if (upgraded) {
      // The upgrade rewrites the whole file (what it held stays in the history): upgrade and
      // order are stored together, so the file is never left half upgraded.
      Commands = UpgradeLayout(changing);
    } else {
      // Layout 1, and any later layout, which can only have added to it: listed by the order
      // section, and never downgraded.
      Commands = ReadOrderedCommands(changing);
      if (stamp_version) changing.Write(kConfigSection, "Version", "1");
    }
    WriteOrderInto(changing, Commands);
  };
  if (platform::IsReadOnlyFile(FilePath())) {
    // Listed and run as it is: a repair of its order or its stamp waits until it may be
    // written. Only an older layout cannot be read without its upgrade.
    IniDocument as_read = doc;
    settle(as_read);
    if (upgraded) throw AppError::UnableToWrite(FilePath());
  } else {
    // Every rewrite of the load (upgrade, stamp, order repair) keeps a copy of the file first;
    // an empty file has nothing to keep.
    file.Update(settle, [&] {
      if (!doc.SectionNames().empty()) BackupProject();
    });
  }
  LayoutVersion = 1;

  if (!Commands.empty()) Selected = 0;
  if (window) {
    window->ShowSelectedCommand();
    window->ClearLog();
  }
}

CommandValues ProjectFile::ReadCommand(std::int32_t number) const {
  const SectionIndex& values = snapshot_.Current(FilePath());
  const std::string section = CommandSection(number);
  auto text = [&](std::string_view key) {
    return std::string(values.Read(section, key).value_or(""));
  };
  auto flag = [&](std::string_view key, bool fallback) {
    return NumberOr(values.Read(section, key).value_or(""), fallback ? 1 : 0) != 0;
  };
  return CommandValues{text("Title"),      text("Command"),          text("StartDir"),
                       text("Filter"),     flag("UseCommand", true), flag("IgnoreRetCode", false),
                       text("Environment")};
}

void ProjectFile::WriteCommandField(std::string_view key, std::string_view value) {
  std::optional<std::int32_t> number = SelectedNumber();
  if (!number) return;
  const bool same_burst = backed_up_field_ && backed_up_field_->first == *number &&
                          EqualsNoCase(backed_up_field_->second, key);
  if (!same_burst) {
    BackupProject();
    backed_up_field_.emplace(*number, std::string(key));
  }
  IniFile(FilePath()).WriteString(CommandSection(*number), key, QuoteForStorage(value));
}

void ProjectFile::WriteCommandFlag(std::string_view key, bool value) {
  std::optional<std::int32_t> number = SelectedNumber();
  if (!number) return;
  BackupProject();
  IniFile(FilePath()).WriteBool(CommandSection(*number), key, value);
}

void ProjectFile::WriteOrder() {
  IniFile(FilePath()).Update([&](IniDocument& doc) { WriteOrderInto(doc, Commands); });
}

void ProjectFile::WriteSourcePaths() {
  BackupProject();
  for (const std::string& path : SourcePaths) {
    if (!IniDocument::IsWritable(kConfigSection, "Path", path)) {
      throw AppError::UnableToWrite(FilePath());
    }
  }
  IniFile(FilePath()).Update([&](IniDocument& doc) {
    doc.Write(kConfigSection, "PathCount", std::to_string(SourcePaths.size()));
    for (std::size_t k = 0; k < SourcePaths.size(); ++k) {
      doc.Write(kConfigSection, Numbered("Path", k), SourcePaths[k]);
    }
  });
}

bool ProjectFile::AddSourcePath(std::string_view typed) {
  const std::string_view path = TrimControl(typed);
  if (path.empty() || std::ranges::any_of(SourcePaths, [&](const std::string& known) {
        return EqualsNoCase(known, path);
      })) {
    return false;
  }
  SourcePaths.emplace_back(path);
  WriteSourcePaths();
  return true;
}

void ProjectFile::DeleteSourcePath(std::size_t index) {
  SourcePaths.erase(SourcePaths.begin() + static_cast<std::ptrdiff_t>(index));
  WriteSourcePaths();
}

void ProjectFile::BeginFieldEditing() { backed_up_field_.reset(); }

void ProjectFile::BackupProject() {
  backed_up_field_.reset();
  const std::string file =
      file_name_.empty() ? ProjectName + std::string(kProjectExtension) : file_name_;
  // A file not there yet has nothing to lose.
  if (!platform::FileExists(ProjectDir + file)) return;
  std::optional<std::size_t> taken = CopyIntoHistory(ProjectDir, file, next_backup_number_);
  if (!taken) throw AppError::NoBackup(FilePath());
  next_backup_number_ = *taken + 1;
}

std::int32_t ProjectFile::FreeCommandNumber() const {
  const SectionIndex& values = snapshot_.Current(FilePath());
  std::int32_t number = 1;
  while (values.SectionHasKeys(CommandSection(number))) ++number;
  return number;
}

void ProjectFile::NewCommand() {
  BackupProject();
  std::int32_t number = FreeCommandNumber();
  IniFile(FilePath()).WriteString(CommandSection(number), "Title", "NewCommand");
  Commands.push_back({"NewCommand", number});
  Selected = Commands.size() - 1;
  WriteOrder();
}

void ProjectFile::DuplicateCommand(std::string_view title, std::string_view command,
                                   std::string_view start_dir, std::string_view filter) {
  BackupProject();
  std::int32_t number = FreeCommandNumber();
  std::string new_title = "Copy of " + std::string(title);
  Commands.push_back({new_title, number});
  Selected = Commands.size() - 1;
  WriteCommandField("Title", new_title);
  WriteCommandField("Command", command);
  WriteCommandField("StartDir", start_dir);
  WriteCommandField("Filter", filter);
  WriteOrder();
}

void ProjectFile::DeleteCommand() {
  std::optional<std::int32_t> number = SelectedNumber();
  if (!number) return;
  std::size_t index = *Selected;
  BackupProject();
  IniFile file(FilePath());
  file.EraseSection(CommandSection(*number));
  file.DeleteKey(kOrderSection, Numbered("Item", index));
  Commands.erase(Commands.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < Commands.size()) {
    Selected = index;
  } else if (!Commands.empty()) {
    Selected = Commands.size() - 1;
  } else {
    Selected.reset();
  }
  WriteOrder();
}

void ProjectFile::MoveCommand(int step) {
  if (!SelectedNumber() || (step != -1 && step != 1)) return;
  std::size_t from = *Selected;
  if ((step < 0 && from == 0) || (step > 0 && from + 1 >= Commands.size())) return;
  std::size_t to = step < 0 ? from - 1 : from + 1;
  std::swap(Commands[from], Commands[to]);
  Selected = to;
  BackupProject();
  WriteOrder();
}

void ProjectFile::WriteSelectedTitle(std::string_view title) {
  if (!SelectedNumber()) return;
  WriteCommandField("Title", title);
  Commands[*Selected].title = std::string(title);
}

}  // namespace vantrel
