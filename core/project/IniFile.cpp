#include "project/IniFile.h"

#include <optional>
#include <system_error>

#include "common/AppError.h"
#include "common/HistoryCopy.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "project/IniEncoding.h"

namespace vantrel {
namespace {

// The file's text and encoding, or nullopt when the file exists but cannot be read: replacing it
// then would throw its content away. A missing file is an empty 8-bit one.
// A FIFO, socket or device is refused with a message of its own.
std::optional<IniText> LoadForChange(const std::string& path) {
  std::error_code error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, error);
  if (bytes) return DecodeIniFile(*bytes);
  if (error == std::errc::no_such_file_or_directory) return IniText();
  if (error == platform::kNotARegularFile) throw AppError::NotAFile(path);
  return std::nullopt;
}

// The lock file of `path`: in the history folder beside it, which keeps the project folder
// itself free of files of ours. Made when missing; nullopt when it cannot be.
std::optional<std::string> LockPathOf(const std::string& path) {
  const std::size_t slash = platform::LastPathSeparator(path);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The folder itself is never made here: a write to a missing folder fails.
  if (!platform::DirectoryExists(folder.empty() ? "." : folder)) return std::nullopt;
  const std::string history = folder + std::string(kHistoryFolder);
  if (!platform::CreateDirectories(history)) return std::nullopt;
  return history + platform::kPathDelimiter + name + ".lock";
}

}  // namespace

void IniFile::RemoveInterruptedWrites() const {
  if (!platform::HasTempsOf(path_)) return;
  std::optional<std::string> lock_path = LockPathOf(path_);
  if (!lock_path) return;
  platform::FileLock lock(*lock_path);
  if (lock.Held()) platform::RemoveTempsOf(path_);
}

IniDocument IniFile::Load() const {
  std::error_code error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path_, error);
  return bytes ? IniDocument::Parse(DecodeIniFile(*bytes).text) : IniDocument();
}

void IniFile::Update(const std::function<void(IniDocument&)>& change,
                     const std::function<void()>& before_write) {
  // The change is made on the file as read; a file it leaves as it was (a load whose order is in
  // step, erasing a missing section) is left alone, with no lock taken and nothing made, so a
  // read-only project that is in step loads and runs.
  std::string after;
  std::optional<IniText> file;
  const auto apply = [&] {
    file = LoadForChange(path_);
    if (!file) throw AppError::UnableToWrite(path_);
    IniDocument doc = IniDocument::Parse(file->text);
    change(doc);
    after = doc.Serialize();
    return after != file->text;
  };
  if (!apply()) return;
  // Then again under the lock, from the read to the write, so that no other program or thread
  // rewrites the file in between: the change is made to the file as it is now, and none is lost
  // between two writers.
  std::optional<platform::FileLock> lock;
  if (std::optional<std::string> lock_path = LockPathOf(path_)) lock.emplace(*lock_path);
  if (!apply()) return;
  if (platform::IsReadOnlyFile(path_)) throw AppError::UnableToWrite(path_);
  const std::string bytes = EncodeIniFile(file->encoding, after);
  // 8-bit text that holds the NULs of UTF-16 text (a file whose halves were written in two
  // encodings) may read back as UTF-16 once written, and so as other sections and commands than
  // the ones written: such a file is left as it is.
  if (DecodeIniFile(bytes).encoding != file->encoding) {
    throw AppError("Cannot write " + path_ +
                   ": it mixes UTF-16 and 8-bit text, and written back it would read as other "
                   "text. Save it in one encoding first.");
  }
  if (before_write) before_write();
  if (!platform::ReplaceFileContent(path_, bytes)) throw AppError::UnableToWrite(path_);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!IniDocument::IsWritable(section, key, value)) throw AppError::UnableToWrite(path_);
  Update([&](IniDocument& doc) { doc.Write(section, key, value); });
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section) {
  Update([&](IniDocument& doc) { doc.EraseSection(section); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  try {
    Update([&](IniDocument& doc) { doc.DeleteKey(section, key); });
  } catch (const AppError&) {
    // A key that cannot be deleted is left as it is, silently.
  }
}

}  // namespace vantrel
