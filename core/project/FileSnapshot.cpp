#include "project/FileSnapshot.h"

#include <system_error>

#include "project/IniEncoding.h"

namespace vantrel {

const SectionIndex& FileSnapshot::Current(const std::string& path) {
  // The stamp is taken before the read: a change made in between makes the next stamp differ,
  // so the snapshot may be read again needlessly but is never kept too long.
  std::optional<platform::FileStamp> stamp = platform::StampOf(path);
  if (index_ && stamp && stamp->settled && path == path_ && stamp == stamp_) return *index_;
  // A file changed in the last moments may change again within the clock's tick without its
  // stamp showing it, so then its bytes tell; reading them costs little beside parsing them.
  std::error_code error;
  std::string bytes = platform::ReadWholeFile(path, error).value_or(std::string());
  if (!index_ || path != path_ || bytes != bytes_) {
    index_.emplace(IniDocument::Parse(DecodeIniFile(bytes).text));
    bytes_ = std::move(bytes);
    path_ = path;
  }
  stamp_ = stamp;
  return *index_;
}

}  // namespace vantrel
