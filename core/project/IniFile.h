#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "project/IniDocument.h"

namespace vantrel {

// One INI file on disk. Every operation opens the file, works and closes it; nothing is cached,
// so what another operation (or program) wrote is always seen.
//
// Reading (Load) never fails: a missing or unreadable file reads as an empty document, in which
// every lookup finds nothing; it never waits (a FIFO reads as empty at once). Writes throw
// AppError::NotAFile for a FIFO, socket or device. Writes throw AppError "Unable to write to
// <path>" and leave the file as it was when:
//   - the file exists but cannot be read (so its content would be lost), or is read-only and
//     the write would change it (a write that changes nothing never fails on a read-only file);
//   - the folder is missing, or refuses a new file while there is none to write in place;
//   - a name or value would break the file's structure (see IniDocument::IsWritable).
// A file in UTF-16 (it starts with a UTF-16 byte-order mark) is read as UTF-8 and written back
// in UTF-16 with the mark; any other file is read and written as 8-bit text (see IniEncoding.h).
// Each write holds an exclusive lock (platform::FileLock on <folder>/__History/<file>.lock) from
// reading the file to replacing it, so writers in several programs and threads take turns and
// each changes the file as the one before it left it. Writes go through
// platform::ReplaceFileContent: the new content replaces the old in one rename, so a write never
// leaves a half-written file, whatever stops it; a symbolic link is written through to its
// target; a hard-linked file becomes a file of its own (see there).
class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void EraseSection(std::string_view section);
  // Removes one key. A failure to do so is not reported.
  void DeleteKey(std::string_view section, std::string_view key);

  // Removes the temporary files that writes to this file left when they were stopped (killed,
  // or the system went down) before their rename, holding the writers' lock so that no write
  // under way loses its own. Costs one look at the folder when there are none.
  void RemoveInterruptedWrites() const;

  // The whole document as read now (an empty one when the file is missing or unreadable).
  IniDocument Load() const;
  // Applies several changes to the document and stores them in one replacement of the file,
  // with the failure rules of a single write. Refuses (throws) before writing anything when
  // `change` throws. `change` may run twice: once on the file as first read, and, when it alters
  // that, again on the file read under the lock; what it sets besides the document must come
  // from the document it is given. `before_write`, when given, runs only when the file is really
  // about to be rewritten (the change alters it and the file may be written), so a backup taken
  // there is taken once per rewrite; when it throws, nothing is written.
  void Update(const std::function<void(IniDocument&)>& change,
              const std::function<void()>& before_write = {});

 private:
  std::string path_;
};

}  // namespace vantrel
