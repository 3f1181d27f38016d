#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/WideText.h"

namespace vantrel::platform {
namespace {

namespace fs = std::filesystem;

// Temporary files of ours are named by GetTempFileName: this prefix, four hexadecimal digits
// and ".tmp".
constexpr std::wstring_view kTempPrefix = L"vt~";

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(Widen(path).c_str()); }

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The folder part of `path` ("." for a bare name), wide.
std::wstring FolderOf(const std::string& path) {
  const std::size_t split = LastPathSeparator(path);
  if (split == std::string::npos) return L".";
  return Widen(std::string_view(path).substr(0, split + 1));
}

bool IsStaleTempName(std::wstring_view name) {
  if (name.size() != kTempPrefix.size() + 8 || !name.starts_with(kTempPrefix)) return false;
  for (wchar_t c : name.substr(kTempPrefix.size(), 4)) {
    if (!std::iswxdigit(c)) return false;
  }
  const std::wstring_view extension = name.substr(kTempPrefix.size() + 4);
  return extension == L".tmp" || extension == L".TMP";
}

std::uint64_t AsTicks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Deletes the temporary files of ours in `folder` that are at least `stale_age` old: what
// interrupted writes left. GetTempFileName's names do not tell which target a file was for, so
// every stale one of the folder goes; a younger one may belong to a write still under way.
// True when there was one; with `remove` false, only that is found out and nothing is deleted.
bool SweepStaleTemps(const std::wstring& folder, std::chrono::seconds stale_age,
                     bool remove = true) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = folder + L"\\" + std::wstring(kTempPrefix) + L"*.tmp";
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  FILETIME now_time;
  ::GetSystemTimeAsFileTime(&now_time);
  const std::uint64_t now = AsTicks(now_time);
  const std::uint64_t age_ticks = static_cast<std::uint64_t>(stale_age.count()) * 10'000'000u;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !IsStaleTempName(found.cFileName)) {
      continue;
    }
    const std::uint64_t written = AsTicks(found.ftLastWriteTime);
    if (now >= written && now - written >= age_ticks) {
      any = true;
      if (remove) ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    }
  } while ((remove || !any) && ::FindNextFileW(search, &found));
  ::FindClose(search);
  return any;
}

// Renames `temp` over `target`, which the caller has made sure is not read-only. Windows refuses
// to while another handle has the target open (another program reading it, for a moment), so a
// refusal is retried for a while before the write fails.
bool ReplaceByName(const wchar_t* temp, const std::wstring& target) {
  constexpr int kTries = 100;
  constexpr DWORD kPauseMs = 10;
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kTries) {
      return false;
    }
    ::Sleep(kPauseMs);
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::error_code& error) {
  error.clear();
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = std::make_error_code(std::errc::is_a_directory);
    return std::nullopt;
  }
  ScopedHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = ::GetLastError();
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                ? std::make_error_code(std::errc::no_such_file_or_directory)
                : std::error_code(static_cast<int>(code), std::system_category());
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

bool ReplaceFileContent(const std::string& path, std::string_view content,
                        std::chrono::seconds stale_temp_age) {
  const std::wstring target = Widen(path);
  // A read-only file is never replaced (Wine, unlike Windows, would let the rename through).
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;
  }
  const std::wstring folder = FolderOf(path);
  SweepStaleTemps(folder, stale_temp_age);
  wchar_t temp[MAX_PATH];
  // Creates the empty file under a name free in the folder.
  if (::GetTempFileNameW(folder.c_str(), std::wstring(kTempPrefix).c_str(), 0, temp) == 0) {
    return false;
  }
  bool ok;
  {
    ScopedHandle file(::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ok = file.valid() && WriteAll(file.get(), content) && ::FlushFileBuffers(file.get());
  }
  // A read-only target refuses to be replaced, which is what the program wants.
  ok = ok && ReplaceByName(temp, target);
  if (!ok) ::DeleteFileW(temp);
  return ok;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  FileStamp stamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                  static_cast<std::int64_t>(AsTicks(data.ftLastWriteTime)),
                  static_cast<std::int64_t>(AsTicks(data.ftCreationTime)), 0, 0};
  constexpr std::int64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
  const std::int64_t last_change = std::max(stamp.modified, stamp.changed);
  stamp.settled = static_cast<std::int64_t>(AsTicks(now)) - last_change >=
                  kSettledAge.count() * kTicksPerSecond;
  return stamp;
}

bool HasTempsOf(const std::string& path) {
  // The names do not tell the target: only those old enough to be no write under way count.
  return SweepStaleTemps(FolderOf(path), kStaleTempAge, false);
}

void RemoveTempsOf(const std::string& path) { SweepStaleTemps(FolderOf(path), kStaleTempAge); }

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
  ScopedHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

std::optional<std::string> CreateEmptyFile(const std::string& path) {
  ScopedHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return SystemMessage(::GetLastError());
  return std::nullopt;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to, std::chrono::seconds) {
  return ::CopyFileW(Widen(from).c_str(), Widen(to).c_str(), TRUE) != 0;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathEntryExists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool CreateDirectories(const std::string& path) {
  std::error_code error;
  fs::create_directories(fs::path(Widen(path)), error);
  return DirectoryExists(path);
}

void DeleteFileQuietly(const std::string& path) { ::DeleteFileW(Widen(path).c_str()); }

std::vector<DirectoryEntry> ListDirectory(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  const std::wstring pattern = Widen(WithTrailingDelimiter(folder.empty() ? "." : folder)) + L"*";
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({Narrow(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

std::string ExecutableDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return WithTrailingDelimiter(".");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string narrow = Narrow(path);
  return narrow.substr(0, LastPathSeparator(narrow) + 1);
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Widen(path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return Narrow(full);
}

}  // namespace vantrel::platform
