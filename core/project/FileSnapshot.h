#pragma once

#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "project/SectionIndex.h"

namespace vantrel {

// The values of one INI file as last read, parsed again only when the file has changed (by its
// platform::FileStamp, and by its bytes while the stamp is not settled), so that reading a run's
// commands one by one costs one parse of the file, not one per command, while a change made by
// anyone (this program, another window, an editor) is still seen at the next read.
class FileSnapshot {
 public:
  // The values of the file at `path` as it is now; an empty index for a missing or unreadable
  // file. Valid until the next call.
  const SectionIndex& Current(const std::string& path);

 private:
  std::string path_;
  std::optional<platform::FileStamp> stamp_;
  std::string bytes_;  // the file as read
  std::optional<SectionIndex> index_;
};

}  // namespace vantrel
