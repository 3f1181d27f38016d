// The thin layer over the operating system (platform/): files and folders, processes and their
// trees with the pipe of their output, the environment, and console text; one header per
// service, a source file per system (Posix, Linux, Win32). platform/qt/ is the windows' side.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file operations the program needs, behind one small interface so that each operating
// system supplies its own file (FileSystemPosix.cpp, FileSystemWin32.cpp). Paths are UTF-8 on
// Windows (the layer calls the system's wide functions) and 8-bit texts used as given elsewhere.
namespace vantrel::platform {

#ifdef _WIN32
inline constexpr bool kWindowsPaths = true;
#else
inline constexpr bool kWindowsPaths = false;
#endif

// The path delimiter that ends every folder path of the program.
inline constexpr char kPathDelimiter = kWindowsPaths ? '\\' : '/';

// True for a character that separates folders in a path of this system: "/" everywhere, and
// "\" too on Windows.
constexpr bool IsPathSeparator(char c) { return c == '/' || (kWindowsPaths && c == '\\'); }

// The position of the last folder separator in `path`, npos when it has none. On Windows the
// colon of a drive ("C:name") counts, so that what follows it is the name and "C:" the folder.
std::size_t LastPathSeparator(std::string_view path);

// True for a name that Windows takes for a device wherever it stands: CON, PRN, AUX, NUL,
// COM1..COM9 and LPT1..LPT9 in any letter case, also with an extension ("nul.ini") or with
// dots and blanks after it ("CON. "). Such a file can be neither written nor read there.
bool IsWindowsDeviceName(std::string_view name);

// True when `name` can only name an entry directly inside a folder: no path separator of this
// system ("/", and on Windows also "\" and the drive colon; elsewhere "\" is an ordinary
// character), no NUL, neither "." nor "..", and on Windows no device name.
bool IsPlainFileName(std::string_view name);

// True when `path` names its place without a folder to start from: it begins with a separator,
// or on Windows with a drive ("C:\src", "C:src"); a name relative to a folder does not.
bool IsRootedPath(std::string_view path);

// Adds the path delimiter at the end of `folder` when it ends in no separator (an empty text
// stays empty).
std::string WithTrailingDelimiter(std::string folder);

// Whole content of a file. On failure returns std::nullopt and sets `error`
// (std::errc::no_such_file_or_directory for a missing file, kNotARegularFile for a FIFO, socket
// or device, which is refused at once: opened without waiting for a writer, never read).
std::optional<std::string> ReadWholeFile(const std::string& path, std::error_code& error);
inline constexpr std::errc kNotARegularFile = std::errc::invalid_argument;

// How long a temporary file of ours may lie in a folder before a later write into that folder
// takes it for the leftover of an interrupted write and deletes it.
inline constexpr std::chrono::seconds kStaleTempAge{60};

// Replaces the content of the file at `path`; returns false when anything fails.
//
// Which file is written: a symbolic link (or a chain of them) is followed to its final target,
// which is replaced while the links stay links. A dangling link's target is created when its
// folder exists. A chain that loops fails.
//
// How: the bytes go to a temporary file ".<name>.vantrel-tmp-XXXXXX" beside the target (of a
// name longer than 200 bytes, its first 200), which is synced to disk and renamed over it, so the
// file is wholly old or wholly new at any moment, also after a full disk or a kill, and after a
// failure the target (or its absence) is untouched. Never in place: a hard-linked target gets a
// new file under this name (its other names keep the old content), and where the folder refuses
// the temporary file nothing is written (false).
// An existing file keeps its permissions; a new one gets 0666 less the umask.
//
// Before writing, temporary files of this naming for the same target whose last change is at
// least `stale_temp_age` old are deleted; nothing else in the folder is touched.
bool ReplaceFileContent(const std::string& path, std::string_view content,
                        std::chrono::seconds stale_temp_age = kStaleTempAge);

// What tells one state of a file from another without reading it: its size, its times of last
// change (of the content, and of the entry: a rename over it makes a new one) and the identity
// of the file the name stands for (device and inode; 0 where the system gives none cheaply).
// A write through this layer always changes it. A file's times are only as fine as the system's
// clock tick (milliseconds, seconds on some file systems), so two writes of the same size in one
// tick look alike: a stamp whose last change is that recent is not `settled`, and a cache must
// not rely on it.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit
  std::int64_t changed = 0;
  std::uint64_t device = 0;
  std::uint64_t identity = 0;
  bool settled = false;  // the last change is at least kSettledAge old
  bool operator==(const FileStamp&) const = default;
};
inline constexpr std::chrono::seconds kSettledAge{2};
// nullopt when there is no file at `path` (or it cannot be looked at).
std::optional<FileStamp> StampOf(const std::string& path);

// Whether temporary files of ReplaceFileContent's naming for `path` lie beside it, and the
// removal of them all whatever their age, for a caller that knows that no write to `path` is
// under way (it holds the lock every writer takes). On Windows, whose temporary names do not
// tell their target, both only see those of the folder older than kStaleTempAge.
bool HasTempsOf(const std::string& path);
void RemoveTempsOf(const std::string& path);

// True when `path` is an existing file that the program must not change: it has no write
// permission bit at all (a read-only file, even for a privileged user) or the user cannot write it.
bool IsReadOnlyFile(const std::string& path);

// Creates a new, empty file; fails when it exists already. On failure gives the system's reason.
std::optional<std::string> CreateEmptyFile(const std::string& path);

// Copies `from` to `to` unless an entry (a dangling link included) exists there already. False
// on any failure. The copy gets the permissions of `from`. `to` appears whole or not at all: the
// bytes are synced in an unnamed file in the folder of `to` (Linux's O_TMPFILE) and then linked
// in, so an interrupted copy leaves nothing behind. Where the file system has no unnamed files,
// a temporary file named as for ReplaceFileContent (stale ones cleared first, as there) is
// linked to `to`, or renamed to it without replacing anything where there are no hard links;
// only where neither is possible is `to` written directly.
bool CopyFileNoOverwrite(const std::string& from, const std::string& to,
                         std::chrono::seconds stale_temp_age = kStaleTempAge);

// True for an existing file, false for a folder or nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// True when the folder holds an entry of any kind at `path`, a dangling symbolic link included,
// so that a name for a new file is free only when this is false.
bool PathEntryExists(const std::string& path);

// Creates the folder and any missing parents. True when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Deletes a file. Failure is not reported: callers check existence afterwards when they care.
void DeleteFileQuietly(const std::string& path);

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
};
// The entries of a folder in the order the system returns them, "." and ".." left out;
// empty when the folder cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder);

// The folder holding the running executable, ending with the path delimiter.
std::string ExecutableDirectory();

// `path` as an absolute path, without "." and ".." steps (and, on POSIX, without symbolic links
// where it exists): one name for one file whatever folder the program was started in. The path
// itself when the system cannot give one.
std::string AbsolutePath(const std::string& path);

}  // namespace vantrel::platform
