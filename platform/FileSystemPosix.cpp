#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace vantrel::platform {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path out of a function.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Every temporary file of ours is named "." + the target's name (its first kTempNamePart bytes
// when longer) + this + mkstemp's six letters and digits, so that a leftover can be told apart from
// anything else in the folder.
constexpr std::string_view kTempMarker = ".vantrel-tmp-";
constexpr std::size_t kTempRandomLength = 6;
// Of a longer name only this much is taken, so that the temporary name stays within the 255
// bytes a file name may have.
constexpr std::size_t kTempNamePart = 200;

std::string_view TempNamePart(std::string_view target_name) {
  return target_name.substr(0, kTempNamePart);
}

// Linux's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A path split into its folder ("." for a bare name) and its last component.
struct FolderAndName {
  std::string folder;
  std::string name;
};

FolderAndName SplitPath(const std::string& path) {
  fs::path p(path);
  std::string folder = p.parent_path().string();
  return {folder.empty() ? std::string(".") : folder, p.filename().string()};
}

bool IsTempFor(std::string_view entry, std::string_view target_name) {
  target_name = TempNamePart(target_name);
  if (!entry.starts_with('.')) return false;
  entry.remove_prefix(1);
  if (!entry.starts_with(target_name)) return false;
  entry.remove_prefix(target_name.size());
  if (!entry.starts_with(kTempMarker)) return false;
  entry.remove_prefix(kTempMarker.size());
  if (entry.size() != kTempRandomLength) return false;
  for (char c : entry) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// Deletes the regular files left by interrupted writes to `target` that are at least
// `stale_age` old. A younger one may belong to a write still under way in another process.
void RemoveStaleTemps(const FolderAndName& target, std::chrono::seconds stale_age) {
  DIR* dir = ::opendir(target.folder.c_str());
  if (!dir) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  while (dirent* entry = ::readdir(dir)) {
    if (!IsTempFor(entry->d_name, target.name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    auto age = std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
               std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
    if (age >= stale_age) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates an empty temporary file (mode 0600) beside the target and gives its descriptor, or -1
// with errno set.
int CreateTempBeside(const FolderAndName& target, std::string& temp_path) {
  temp_path = target.folder + "/." + std::string(TempNamePart(target.name)) +
              std::string(kTempMarker) + std::string(kTempRandomLength, 'X');
  return ::mkostemp(temp_path.data(), O_CLOEXEC);
}

// The path a write to `path` must replace: symbolic links followed to the final target, which
// need not exist. nullopt when a link cannot be read or the chain is too long to be no loop.
std::optional<std::string> FinalTarget(std::string path) {
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    fs::path link = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
  }
  return std::nullopt;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

enum class Publish { kDone, kFailed, kUnsupported };

// Gives the synced temporary file the name `to` unless that name is taken by anything (a
// dangling link included). kUnsupported when the file system offers no way that refuses to
// replace.
Publish PublishNoReplace(const std::string& temp_path, const std::string& to) {
  if (::link(temp_path.c_str(), to.c_str()) == 0) {
    ::unlink(temp_path.c_str());
    return Publish::kDone;
  }
  // EPERM is what Linux gives for a file system without hard links (FAT, for one).
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
    return Publish::kFailed;
  }
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Publish::kDone;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
    return Publish::kFailed;
  }
#endif
  return Publish::kUnsupported;
}

// Writes the copy as an unnamed file in `folder` and links it in as `to`, so that a process
// killed before the link leaves nothing behind and no folder scan is needed to clean up after
// one. kUnsupported where the system or the file system has no unnamed files, or no /proc to
// name one by.
Publish CopyUnnamed(std::string_view content, mode_t mode, const std::string& folder,
                    const std::string& to) {
#ifdef O_TMPFILE
  ScopedFd fd(OpenRetrying(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Publish::kUnsupported;
  if (!WriteAll(fd.get(), content) || ::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0) {
    return Publish::kFailed;
  }
  // linkat() refuses an existing `to` (a dangling link included), so nothing is overwritten.
  std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Publish::kDone;
  }
  return errno == EEXIST ? Publish::kFailed : Publish::kUnsupported;
#else
  return Publish::kUnsupported;
#endif
}

// The copy without a temporary file, for file systems that leave no other way: a process killed
// meanwhile leaves a short file under the final name.
bool CopyDirectly(std::string_view content, mode_t mode, const std::string& to) {
  ScopedFd fd(OpenRetrying(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), content) && ::fchmod(fd.get(), mode) == 0 &&
            ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::error_code& error) {
  error.clear();
  // Without waiting: a FIFO would block the open until some writer came, and reading a device
  // might never end. Both are refused below, before any read.
  ScopedFd fd(OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = std::make_error_code(kNotARegularFile);
    return std::nullopt;
  }
  std::string content;
  if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::error_code(errno, std::generic_category());
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

bool ReplaceFileContent(const std::string& path, std::string_view content,
                        std::chrono::seconds stale_temp_age) {
  std::optional<std::string> target = FinalTarget(path);
  if (!target) return false;
  struct stat info {};
  bool exists = ::stat(target->c_str(), &info) == 0;

  // Always a new file renamed over the old one, also for a hard-linked file (whose other names
  // then keep the old content) and where the folder refuses the new file (then nothing is
  // written): a file rewritten in place would be a fragment after a full disk or a kill.
  FolderAndName parts = SplitPath(*target);
  RemoveStaleTemps(parts, stale_temp_age);
  std::string temp_path;
  ScopedFd fd(CreateTempBeside(parts, temp_path));
  if (fd.get() < 0) return false;
  mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();
  bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), content) &&
            ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0 &&
            ::rename(temp_path.c_str(), target->c_str()) == 0;
  if (!ok) ::unlink(temp_path.c_str());
  return ok;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  constexpr std::int64_t kNano = 1'000'000'000;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  FileStamp stamp{static_cast<std::uint64_t>(info.st_size),
                  info.st_mtim.tv_sec * kNano + info.st_mtim.tv_nsec,
                  info.st_ctim.tv_sec * kNano + info.st_ctim.tv_nsec,
                  static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  const std::int64_t last_change = std::max(stamp.modified, stamp.changed);
  stamp.settled = now.tv_sec * kNano + now.tv_nsec - last_change >= kSettledAge.count() * kNano;
  return stamp;
}

bool HasTempsOf(const std::string& path) {
  const FolderAndName target = SplitPath(path);
  DIR* dir = ::opendir(target.folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempFor(entry->d_name, target.name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

void RemoveTempsOf(const std::string& path) {
  RemoveStaleTemps(SplitPath(path), std::chrono::seconds(0));
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

std::optional<std::string> CreateEmptyFile(const std::string& path) {
  int raw_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (raw_fd < 0) return std::string(std::strerror(errno));
  ::close(raw_fd);
  return std::nullopt;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to,
                         std::chrono::seconds stale_temp_age) {
  std::error_code error;
  std::optional<std::string> content = ReadWholeFile(from, error);
  if (!content) return false;
  struct stat info {};
  mode_t mode = ::stat(from.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0666;

  FolderAndName parts = SplitPath(to);
  Publish unnamed = CopyUnnamed(*content, mode, parts.folder, to);
  if (unnamed != Publish::kUnsupported) return unnamed == Publish::kDone;

  RemoveStaleTemps(parts, stale_temp_age);
  std::string temp_path;
  ScopedFd fd(CreateTempBeside(parts, temp_path));
  if (fd.get() < 0) return CopyDirectly(*content, mode, to);
  bool written = WriteAll(fd.get(), *content) && ::fchmod(fd.get(), mode) == 0 &&
                 ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
  Publish published = written ? PublishNoReplace(temp_path, to) : Publish::kFailed;
  if (published == Publish::kDone) return true;
  ::unlink(temp_path.c_str());
  return published == Publish::kUnsupported && CopyDirectly(*content, mode, to);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathEntryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool CreateDirectories(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs::path(path), error);
  return DirectoryExists(path);
}

void DeleteFileQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::vector<DirectoryEntry> ListDirectory(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return entries;
  std::string base = WithTrailingDelimiter(folder);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_directory;
    if (entry->d_type == DT_DIR) {
      is_directory = true;
    } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      is_directory = DirectoryExists(base + name);
    } else {
      is_directory = false;
    }
    entries.push_back({std::move(name), is_directory});
  }
  ::closedir(dir);
  return entries;
}

std::string ExecutableDirectory() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return WithTrailingDelimiter(fs::current_path(error).string());
  return WithTrailingDelimiter(self.parent_path().string());
}

std::string AbsolutePath(const std::string& path) {
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string resolved(real);
    std::free(real);
    return resolved;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace vantrel::platform
