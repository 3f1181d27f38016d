#include "project/IniFile.h"

#include <optional>
#include <system_error>

#include "common/AppError.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

// The document to change, or nullopt when the file exists but cannot be read: replacing it
// then would throw its content away.
std::optional<IniDocument> LoadForChange(const std::string& path) {
  std::error_code error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, error);
  if (bytes) return IniDocument::Parse(*bytes);
  if (error == std::errc::no_such_file_or_directory) return IniDocument();
  return std::nullopt;
}

}  // namespace

IniDocument IniFile::Load() const {
  std::error_code error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path_, error);
  return bytes ? IniDocument::Parse(*bytes) : IniDocument();
}

void IniFile::Update(const std::function<void(IniDocument&)>& change) {
  if (platform::IsReadOnlyFile(path_)) throw AppError::UnableToWrite(path_);
  std::optional<IniDocument> doc = LoadForChange(path_);
  if (!doc) throw AppError::UnableToWrite(path_);
  std::string before = doc->Serialize();
  change(*doc);
  std::string after = doc->Serialize();
  // Nothing changed (erasing a missing section, say): leave the file, or its absence, alone.
  if (after == before) return;
  if (!platform::ReplaceFileContent(path_, after)) {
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
