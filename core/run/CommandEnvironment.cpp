/*
 * Turns a command's stored variables into name and value pairs and back into one text. Parsing
 * walks the text once, undoubles ";;" and passes each entry ended by a single ";" to AddEntry,
 * which trims it and then keeps or reports it.
 */
#include "run/CommandEnvironment.h"

#include "common/Text.h"

namespace vantrel {
namespace {

void AddEntry(std::string_view entry, std::vector<EnvironmentSetting>& settings,
              std::vector<std::string>& problems) {
  // Blanks around the name and the value are not part of them ("CC = clang").
  const std::string_view trimmed = TrimBlanks(entry);
  if (trimmed.empty()) return;
  // The first "=" divides the entry, so "A=b=c" gives the value "b=c".
  const std::size_t equals = trimmed.find('=');
  const std::string_view name =
      TrimBlanks(equals == std::string_view::npos ? std::string_view() : trimmed.substr(0, equals));
  if (name.empty()) {
    problems.push_back("Environment entry without a name: " + std::string(trimmed));
    return;
  }
  settings.push_back({std::string(name), std::string(TrimBlanks(trimmed.substr(equals + 1)))});
}

}  // namespace

std::vector<EnvironmentSetting> ParseCommandEnvironment(std::string_view stored,
                                                        std::vector<std::string>& problems) {
  std::vector<EnvironmentSetting> settings;
  std::string entry;
  for (std::size_t at = 0; at < stored.size(); ++at) {
    if (stored[at] != ';') {
      entry += stored[at];
    } else if (at + 1 < stored.size() && stored[at + 1] == ';') {
      // Pairs are taken from the left: in "A=x;;; B=y" the first two give the value a ";" and the
      // third ends the entry.
      entry += ';';
      ++at;
    } else {
      AddEntry(entry, settings, problems);
      entry.clear();
    }
  }
  // The last entry has no ";" after it; after a trailing ";" it is blank and dropped without a
  // message.
  AddEntry(entry, settings, problems);
  return settings;
}

std::string FormatCommandEnvironment(const std::vector<EnvironmentSetting>& settings) {
  std::string stored;
  for (const EnvironmentSetting& setting : settings) {
    if (!stored.empty()) stored += "; ";
    stored += setting.name;
    stored += '=';
    for (const char c : setting.value) {
      stored += c;
      if (c == ';') stored += ';';
    }
  }
  return stored;
}

}  // namespace vantrel
