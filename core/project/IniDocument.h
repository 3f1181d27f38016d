#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

// An INI file held as its original lines, so that a change rewrites only the lines it must and
// everything else (comments, order, unknown lines, letter case, line ends) survives byte for byte.
//
// Reading rules, which existing project files rely on:
//   - a section header is a line whose first non-blank character is "["; its name runs to the
//     first "]" and is trimmed; a "[" line without "]" is not a header;
//   - a line whose first non-blank character is ";" is a comment; lines before the first header
//     and lines without "=" are kept but are not keys;
//   - keys and values are trimmed of blanks and tabs; one enclosing pair of matching quotes
//     (double or single) is removed from a value after trimming; "k=" is a key with an empty value;
//   - section and key names compare without regard to ASCII letter case; the first matching
//     section wins, and within it the first matching key;
//   - CR LF, LF and a lone CR each end a line;
//   - a UTF-8 byte-order mark (EF BB BF) at the very start belongs to no line;
//   - values are read whole, however long.
// Serialize gives back every byte that Parse took, the byte-order mark included. Every line this
// class writes or rewrites ends like the file's first line that has an end (CR LF, LF or CR),
// or in CR LF when no line has one, so a change never mixes line ends into a file.
class IniDocument {
 public:
  // One section as read: its name and its keys with their values, in file order.
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };

  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // The value of `key` in the first section named `section`, or nullopt when either is missing.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;

  // All section names in file order, headers without keys and repeated names included.
  std::vector<std::string> SectionNames() const;
  // Every section with its entries, in file order (index i matches SectionNames()[i]).
  std::vector<Section> Sections() const;
  // True when the first section named `section` holds at least one key.
  bool SectionHasKeys(std::string_view section) const;

  // Whether a name or value can be written without changing the file's structure: no CR, LF or
  // NUL anywhere; no "]" in a section name; no "=" in a key, nor a key starting with ";" or "[".
  static bool IsWritable(std::string_view section, std::string_view key, std::string_view value);

  // Replaces the key's value in place, else adds the key after the last key of the first
  // matching section, else appends a new section at the end. Callers check IsWritable first.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // The same as Write for each entry in turn, in one pass over the file however many there are.
  void WriteKeys(std::string_view section,
                 const std::vector<std::pair<std::string, std::string>>& entries);
  // Removes the first section named `section`: its header and every line up to the next header.
  void EraseSection(std::string_view section);
  // Removes the section with the given position in SectionNames().
  void EraseSectionAt(std::size_t index);
  // Removes the first matching key line of the first matching section.
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  enum class Kind { kOther, kHeader, kKey };
  struct Line {
    std::string text;  // the line without its end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without an end
    Kind kind = Kind::kOther;
    std::string name;  // header: section name; key: key name (both trimmed)
  };

  static Line Classify(std::string text, std::string end);
  // The value of a key line as read: after "=", unquoted.
  static std::string ValueOf(const Line& key_line);
  // Index of the first header line named `section`, or nullopt.
  std::optional<std::size_t> FindHeader(std::string_view section) const;
  // One past the last line that belongs to the section whose header is at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
  void EraseSectionLines(std::size_t header);
  // Gives the last line an end, so that a line can follow it.
  void TerminateLastLine();

  std::string bom_;                // the UTF-8 byte-order mark the file starts with, or ""
  std::string line_end_ = "\r\n";  // the end of every line this class writes
  std::vector<Line> lines_;
};

// Trims blanks and tabs at both ends, then removes one enclosing pair of matching quotes.
std::string UnquoteIniValue(std::string_view raw);

}  // namespace vantrel
