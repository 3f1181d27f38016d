#include "project/IniFile.h"

#include <optional>
#include <system_error>

#include "common/AppError.h"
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

}  // namespace

IniDocument IniFile::Load() const {
  std::error_code error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path_, error);
  return bytes ? IniDocument::Parse(DecodeIniFile(*bytes).text) : IniDocument();
}

void IniFile::Update(const std::function<void(IniDocument&)>& change,
                     const std::function<void()>& before_write) {
  std::optional<IniText> file = LoadForChange(path_);
  if (!file) throw AppError::UnableToWrite(path_);
  IniDocument doc = IniDocument::Parse(file->text);
  change(doc);
  std::string after = doc.Serialize();
  // Nothing changed (erasing a missing section, a load whose order section is in step): leave
  // the file, or its absence, alone. So a read-only project that is in step loads and runs.
  if (after == file->text) return;
  if (platform::IsReadOnlyFile(path_)) throw AppError::UnableToWrite(path_);
  if (before_write) before_write();
  if (!platform::ReplaceFileContent(path_, EncodeIniFile(file->encoding, after))) {
    throw AppError::UnableToWrite(path_);
  }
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
