#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string WithTrailingDelimiter(std::string folder) {
  if (!folder.empty() && folder.back() != kPathDelimiter) folder += kPathDelimiter;
  return folder;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::error_code& error) {
  error.clear();
  int raw_fd;
  do {
    raw_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw_fd < 0 && errno == EINTR);
  if (raw_fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  ScopedFd fd(raw_fd);
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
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

bool ReplaceFileContent(const std::string& path, std::string_view content) {
  fs::path target(path);
  fs::path folder = target.parent_path();
  std::string temp_name = (folder.empty() ? fs::path(".") : folder).string() + "/." +
                          target.filename().string() + ".XXXXXX";
  ScopedFd fd(::mkstemp(temp_name.data()));
  if (fd.get() < 0) return false;

  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat old_info {};
  mode_t mode;
  if (::stat(path.c_str(), &old_info) == 0) {
    mode = old_info.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), content) &&
            ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0 &&
            ::rename(temp_name.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp_name.c_str());
  return ok;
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

bool CopyFileNoOverwrite(const std::string& from, const std::string& to) {
  std::error_code error;
  std::optional<std::string> content = ReadWholeFile(from, error);
  if (!content) return false;
  struct stat info {};
  mode_t mode = ::stat(from.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0666;
  ScopedFd fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), *content) && ::fchmod(fd.get(), mode) == 0;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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

}  // namespace vantrel::platform
