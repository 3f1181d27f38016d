/*
 * Rebuilds a project document in memory: the sections are first copied into plain structs, then
 * the old ones are erased and numbered ones written from the structs. A command's position among
 * those structs is both its new section number and its number in the returned list. The caller
 * writes the order section from that list and stores both together.
 */
#include "project/LayoutUpgrade.h"

#include <string>

#include "common/NumberText.h"
#include "common/Text.h"
#include "project/CountedKeys.h"

namespace vantrel {
namespace {

bool IsReservedSection(std::string_view name) {
  return EqualsNoCase(name, kOrderSection) || EqualsNoCase(name, kConfigSection);
}

// The value of the first matching key of a section as read, or nullopt.
std::optional<std::string> Find(const IniDocument::Section& section, std::string_view key) {
  for (const auto& [name, value] : section.entries) {
    if (EqualsNoCase(name, key)) return value;
  }
  return std::nullopt;
}

struct OldCommand {
  std::string title;
  std::string command, start_dir, filter;
  bool use_command = true;
};

}  // namespace

std::vector<CommandEntry> UpgradeLayout(IniDocument& doc) {
  // A copy, which keeps the old names and positions at hand while the document is erased and
  // rewritten.
  std::vector<IniDocument::Section> sections = doc.Sections();

  std::vector<OldCommand> commands;
  std::vector<std::string> order_titles;
  for (const IniDocument::Section& section : sections) {
    if (EqualsNoCase(section.name, kOrderSection)) {
      // Only the first order section counts, as for every read.
      if (!order_titles.empty()) continue;
      const std::int32_t count = CountedKeys(section, "Count", "Item");
      for (std::int32_t k = 0; k < count; ++k) {
        order_titles.push_back(Find(section, "Item" + std::to_string(k)).value_or(""));
      }
      continue;
    }
    if (IsReservedSection(section.name)) continue;
    std::optional<std::string> use = Find(section, "UseCommand");
    // A missing or non-numeric UseCommand counts as on; only a value read as 0 turns it off.
    commands.push_back({section.name, Find(section, "Command").value_or(""),
                        Find(section, "StartDir").value_or(""),
                        Find(section, "Filter").value_or(""), use ? NumberOr(*use, 1) != 0 : true});
  }

  // Erase from the back so that the positions of the earlier sections stay valid.
  for (std::size_t i = sections.size(); i-- > 0;) {
    // The order section goes too, as its items hold titles and not the new section names.
    if (!IsReservedSection(sections[i].name) || EqualsNoCase(sections[i].name, kOrderSection)) {
      doc.EraseSectionAt(i);
    }
  }

  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string section = CommandSection(static_cast<std::int32_t>(i));
    doc.Write(section, "Title", QuoteToReadBack(commands[i].title));
    doc.Write(section, "Command", QuoteToReadBack(commands[i].command));
    doc.Write(section, "StartDir", QuoteToReadBack(commands[i].start_dir));
    doc.Write(section, "Filter", QuoteToReadBack(commands[i].filter));
    doc.Write(section, "UseCommand", commands[i].use_command ? "1" : "0");
  }
  // StatedVersion reads this on the next load, which keeps the new sections from being upgraded
  // again.
  doc.Write(kConfigSection, "Version", "1");

  // Display order: the old order first (each title taken once), then whatever it left out.
  std::vector<CommandEntry> list;
  std::vector<bool> listed(commands.size(), false);
  // A command with an empty title is marked as taken but not listed; its section is written all
  // the same.
  auto add = [&](std::size_t i) {
    listed[i] = true;
    if (!commands[i].title.empty()) {
      list.push_back({commands[i].title, static_cast<std::int32_t>(i)});
    }
  };
  // With sections A, B, C and items B, A, B, the last B finds nothing left to take, so the list is
  // B (1), A (0), C (2).
  for (const std::string& title : order_titles) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (!listed[i] && EqualsNoCase(commands[i].title, title)) {
        add(i);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (!listed[i]) add(i);
  }
  return list;
}

}  // namespace vantrel
