// Any bytes as a project file, of either layout: loading never fails or stalls (counts up to
// 2^31-1 included), and a second load lists the same commands with the same values, so no
// command, title or flag is lost from one load to the next.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/AppError.h"
#include "project/ProjectFile.h"

namespace {

// One folder for the whole run, made at the first input and emptied before each one.
const std::string& Folder() {
  static const std::string folder = [] {
    // In memory where there is such a folder: every load syncs the file it writes.
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/vantrel-fuzz-XXXXXX"
                                                                    : "/tmp/vantrel-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
  }();
  return folder;
}

vantrel::ProjectFile Load() {
  vantrel::ProjectFile project;
  project.ProjectDir = Folder();
  project.LoadProject("P", nullptr);
  return project;
}

bool SameValues(const vantrel::CommandValues& a, const vantrel::CommandValues& b) {
  return a.Title == b.Title && a.Command == b.Command && a.StartDir == b.StartDir &&
         a.Filter == b.Filter && a.UseCommand == b.UseCommand && a.IgnoreRetCode == b.IgnoreRetCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "P.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const vantrel::ProjectFile first = Load();
    const vantrel::ProjectFile second = Load();
    if (first.Commands != second.Commands || first.SourcePaths != second.SourcePaths) {
      std::abort();
    }
    for (const vantrel::CommandEntry& entry : first.Commands) {
      if (entry.title.empty()) std::abort();
      if (!SameValues(first.ReadCommand(entry.number), second.ReadCommand(entry.number))) {
        std::abort();
      }
    }
  } catch (const vantrel::AppError&) {
    // A file whose text cannot be written back (a name that would break its structure) is
    // refused with the program's message; that is an answer, not a fault.
  }
  // Backups of upgrades pile up otherwise.
  std::error_code ignored;
  std::filesystem::remove_all(Folder() + "__History", ignored);
  return 0;
}
