/*
 * Parses INI text into a list of classified lines, then answers lookups and makes changes on that
 * list. Classify gives each line its kind and name, and the lookups go by these alone, so lines
 * that are added or rewritten pass through it too. Sections aren't stored: a section is its
 * header's index plus the lines up to the next header, found afresh for each call. Inserting or
 * erasing lines shifts later indexes, so an index from FindHeader or FindKey holds only until
 * then.
 */
#include "project/IniDocument.h"

#include <unordered_map>

#include "common/LineSplit.h"
#include "common/Text.h"

namespace vantrel {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A line of blanks gives an empty view, so the prefix tests in Classify fail on it without a check
// of their own.
std::string_view FirstNonBlankOnward(std::string_view text) {
  std::size_t pos = text.find_first_not_of(" \t");
  return pos == std::string_view::npos ? std::string_view() : text.substr(pos);
}

}  // namespace

std::string UnquoteIniValue(std::string_view raw) {
  std::string_view value = TrimBlanks(raw);
  // The size test keeps a lone quote from counting as both ends of a pair. Blanks inside the
  // quotes survive, since trimming comes first.
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

IniDocument::Line IniDocument::Classify(std::string text, std::string end) {
  Line line{std::move(text), std::move(end), Kind::kOther, {}};
  // The view must look into line.text, because the parameter has already been moved from.
  std::string_view rest = FirstNonBlankOnward(line.text);
  if (rest.starts_with('[')) {
    std::size_t close = rest.find(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::kHeader;
      line.name = TrimBlanks(rest.substr(1, close - 1));
    }
    // Returning here without a "]" too keeps a line such as "[a=b" from being taken for a key.
    return line;
  }
  if (rest.starts_with(';')) return line;
  // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". ValueOf searches the
  // same way and relies on a key line having one.
  std::size_t equals = line.text.find('=');
  if (equals != std::string::npos) {
    line.kind = Kind::kKey;
    line.name = TrimBlanks(std::string_view(line.text).substr(0, equals));
  }
  return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.starts_with(kUtf8Bom)) {
    doc.bom_ = kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  bool end_seen = false;
  while (!bytes.empty()) {
    std::string_view end;
    std::string_view text = NextLine(bytes, &end);
    if (!end_seen && !end.empty()) {
      doc.line_end_ = end;
      end_seen = true;
    }
    doc.lines_.push_back(Classify(std::string(text), std::string(end)));
  }
  // Lines before the first header belong to no section and are never keys.
  for (Line& line : doc.lines_) {
    if (line.kind == Kind::kHeader) break;
    // Only the kind is reset; the name stays but is no longer looked at. In a file without headers
    // this reaches every line.
    line.kind = Kind::kOther;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string bytes = bom_;
  for (const Line& line : lines_) {
    bytes += line.text;
    bytes += line.end;
  }
  return bytes;
}

std::string IniDocument::ValueOf(const Line& key_line) {
  const std::string& text = key_line.text;
  return UnquoteIniValue(std::string_view(text).substr(text.find('=') + 1));
}

std::optional<std::size_t> IniDocument::FindHeader(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kHeader && EqualsNoCase(lines_[i].name, section)) return i;
  }
  return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kHeader) ++i;
  // For the last section this is lines_.size(), so it serves as an end index but may not be one to
  // read from.
  return i;
}

std::optional<std::size_t> IniDocument::FindKey(std::size_t header, std::string_view key) const {
  std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualsNoCase(lines_[i].name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Read(std::string_view section, std::string_view key) const {
  std::optional<std::size_t> header = FindHeader(section);
  if (!header) return std::nullopt;
  std::optional<std::size_t> line = FindKey(*header, key);
  if (!line) return std::nullopt;
  return ValueOf(lines_[*line]);
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kHeader) names.push_back(line.name);
  }
  return names;
}

std::vector<IniDocument::Section> IniDocument::Sections() const {
  std::vector<Section> sections;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kHeader) continue;
    Section section{lines_[i].name, {}};
    for (std::size_t k = i + 1; k < lines_.size() && lines_[k].kind != Kind::kHeader; ++k) {
      if (lines_[k].kind != Kind::kKey) continue;
      // Repeated keys are all listed here, whereas Read gives only the first.
      section.entries.emplace_back(lines_[k].name, ValueOf(lines_[k]));
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

bool IniDocument::SectionHasKeys(std::string_view section) const {
  std::optional<std::size_t> header = FindHeader(section);
  if (!header) return false;
  std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) return true;
  }
  return false;
}

bool IniDocument::IsWritable(std::string_view section, std::string_view key,
                             std::string_view value) {
  auto breaks_lines = [](std::string_view text) {
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
  };
  if (breaks_lines(section) || breaks_lines(key) || breaks_lines(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos) return false;
  // Classify skips leading blanks before it looks for ";" or "[", so the test has to do so as
  // well.
  std::string_view trimmed_key = TrimBlanks(key);
  return !(trimmed_key.starts_with(';') || trimmed_key.starts_with('['));
}

void IniDocument::TerminateLastLine() {
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = line_end_;
}

void IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  std::optional<std::size_t> header = FindHeader(section);
  if (!header) {
    TerminateLastLine();
    lines_.push_back(Classify("[" + std::string(section) + "]", line_end_));
    lines_.push_back(Classify(std::string(key) + "=" + std::string(value), line_end_));
    return;
  }
  if (std::optional<std::size_t> existing = FindKey(*header, key)) {
    // Keep the stored spelling of the key; only its value changes.
    Line& line = lines_[*existing];
    // The new text is built from line.name before the assignment replaces it. Blanks around "="
    // and old quotes go: `Key = "1"` set to 2 becomes `Key=2`.
    line = Classify(line.name + "=" + std::string(value), line_end_);
    return;
  }
  // Starting at the header puts the first key of an empty section right below it. Otherwise
  // comments and blank lines after the last key stay below the new one.
  std::size_t insert_after = *header;
  std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) insert_after = i;
  }
  // Without an end on the line before, the new key would run on in the same line when serialized.
  if (lines_[insert_after].end.empty()) lines_[insert_after].end = line_end_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_after + 1),
                Classify(std::string(key) + "=" + std::string(value), line_end_));
}

void IniDocument::WriteKeys(std::string_view section,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
  // Leaving early keeps an empty list from adding a bare header.
  if (entries.empty()) return;
  std::optional<std::size_t> header = FindHeader(section);
  if (!header) {
    TerminateLastLine();
    lines_.push_back(Classify("[" + std::string(section) + "]", line_end_));
    header = lines_.size() - 1;
  }
  // The section's keys by name (the first of a name, as FindKey finds it), and the keys that
  // are new, which go after its last key in the order written.
  std::unordered_map<std::string, std::size_t> existing;
  std::size_t insert_after = *header;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::kKey) continue;
    existing.try_emplace(ToLowerAscii(lines_[i].name), i);
    insert_after = i;
  }
  std::vector<Line> added;
  std::unordered_map<std::string, std::size_t> added_at;
  for (const auto& [key, value] : entries) {
    const std::string name = ToLowerAscii(key);
    if (auto found = existing.find(name); found != existing.end()) {
      // Keep the stored spelling of the key; only its value changes.
      Line& line = lines_[found->second];
      // The indexes in `existing` stay true through this loop because lines_ grows only after it.
      line = Classify(line.name + "=" + value, line_end_);
    } else if (auto again = added_at.find(name); again != added_at.end()) {
      Line& line = added[again->second];
      // A new key given twice updates its waiting line: a=1 then A=2 adds the single line "a=2",
      // as two calls of Write would.
      line = Classify(line.name + "=" + value, line_end_);
    } else {
      // The size before the push is the index the new line gets. An index, unlike a pointer,
      // survives the vector's growth.
      added_at.emplace(name, added.size());
      added.push_back(Classify(key + "=" + value, line_end_));
    }
  }
  if (added.empty()) return;
  if (lines_[insert_after].end.empty()) lines_[insert_after].end = line_end_;
  // One insertion for all new lines moves the rest of the file once, not once per key.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_after + 1),
                std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void IniDocument::EraseSectionLines(std::size_t header) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

void IniDocument::EraseSection(std::string_view section) {
  // A later section of the same name then becomes the one that lookups find.
  if (std::optional<std::size_t> header = FindHeader(section)) EraseSectionLines(*header);
}

void IniDocument::EraseSectionAt(std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kHeader) continue;
    if (seen++ == index) {
      EraseSectionLines(i);
      return;
    }
  }
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<std::size_t> header = FindHeader(section);
  if (!header) return;
  if (std::optional<std::size_t> line = FindKey(*header, key)) {
    // If the section repeats the key, its next line now supplies the value.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  }
}

}  // namespace vantrel
