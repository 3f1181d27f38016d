#include "platform/ProcessTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vantrel::platform {
namespace {

// The next look at the process table waits this many times as long as the last one took, so
// the looks take at most about 2% of the watcher's time.
constexpr int kUpdateCostFactor = 50;

// What the tree needs to know of one process, from /proc/<pid>/stat.
struct ProcessEntry {
  int pid = 0;
  int ppid = 0;
  int sid = 0;
  std::uint64_t start_time = 0;
  bool zombie = false;
  bool stopped = false;  // by a signal ('T'; 't' is a stop under a tracer)
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Parses "pid (comm) state ppid pgrp session ... starttime ...". The command name may hold
// blanks and parentheses, so the fields are counted from its last ')'.
std::optional<ProcessEntry> ParseStat(std::string_view text, int pid) {
  const std::size_t paren = text.rfind(')');
  if (paren == std::string_view::npos) return std::nullopt;
  // Fields after the name, from field 3 (state) on; field 22 is the start time.
  constexpr std::size_t kState = 0, kParent = 1, kSession = 3, kStartTime = 19;
  std::string_view fields[kStartTime + 1];
  std::size_t count = 0;
  std::size_t at = paren + 1;
  while (count <= kStartTime) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t end = std::min(text.find(' ', at), text.size());
    fields[count++] = text.substr(at, end - at);
    at = end;
  }
  ProcessEntry entry;
  entry.pid = pid;
  if (fields[kState].empty() || !ParseNumber(fields[kParent], entry.ppid) ||
      !ParseNumber(fields[kSession], entry.sid) ||
      !ParseNumber(fields[kStartTime], entry.start_time)) {
    return std::nullopt;
  }
  // 'X' (dead) is only ever seen for a moment, on the way out.
  entry.zombie = fields[kState][0] == 'Z' || fields[kState][0] == 'X';
  entry.stopped = fields[kState][0] == 'T';
  return entry;
}

std::optional<ProcessEntry> ReadEntry(int pid) {
  constexpr std::string_view kPrefix = "/proc/", kSuffix = "/stat";
  char path[kPrefix.size() + 16 + kSuffix.size() + 1] = {};
  kPrefix.copy(path, kPrefix.size());
  char* end = std::to_chars(path + kPrefix.size(), path + kPrefix.size() + 16, pid).ptr;
  kSuffix.copy(end, kSuffix.size());
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  ssize_t got;
  do {
    got = ::read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return std::nullopt;
  return ParseStat(std::string_view(buffer, static_cast<std::size_t>(got)), pid);
}

// Every process of the system, as far as it could be read (one may end while we look).
std::vector<ProcessEntry> ReadProcessTable() {
  std::vector<ProcessEntry> table;
  DIR* dir = ::opendir("/proc");
  if (!dir) return table;
  while (const dirent* item = ::readdir(dir)) {
    int pid = 0;
    if (!ParseNumber(std::string_view(item->d_name), pid)) continue;
    if (std::optional<ProcessEntry> entry = ReadEntry(pid)) table.push_back(*entry);
  }
  ::closedir(dir);
  return table;
}

}  // namespace

int OpenPidFd(int pid) {
  // Called directly: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage for C++.
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

namespace {

// Sends `signals`, in order, to the process with the member's id if it is still the member.
void SendSignals(int pid, std::uint64_t start_time, std::initializer_list<int> signals) {
  const int pid_fd = OpenPidFd(pid);
  if (pid_fd < 0 && errno != ENOSYS) return;  // it has ended
  // An open descriptor keeps naming the process it was opened for, so a start time read after
  // opening it tells for good whether that is the member. Without one (an older kernel) the id
  // could only change hands between the check and the signal if every other id was used up in
  // between.
  std::optional<ProcessEntry> now = ReadEntry(pid);
  if (now && now->start_time == start_time) {
    for (int signal : signals) {
#ifdef SYS_pidfd_send_signal
      if (pid_fd >= 0) {
        ::syscall(SYS_pidfd_send_signal, pid_fd, signal, nullptr, 0);
        continue;
      }
#endif
      ::kill(pid, signal);
    }
  }
  if (pid_fd >= 0) ::close(pid_fd);
}

}  // namespace

ProcessTree::ProcessTree(int root, std::string marker)
    : root_(root),
      marker_(std::string(1, '\0') + marker + std::string(1, '\0')),
      next_update_(std::chrono::steady_clock::now() + kMinUpdatePeriod) {
  if (std::optional<ProcessEntry> entry = ReadEntry(root)) root_start_time_ = entry->start_time;
}

std::string ProcessTree::NewMarker() {
  static std::atomic<unsigned> made{0};
  return "VANTREL_TREE_" + std::to_string(::getpid()) + "_" + std::to_string(++made) + "=1";
}

bool ProcessTree::Marked(int pid) const {
  const std::string path = "/proc/" + std::to_string(pid) + "/environ";
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;  // ended, or another user's
  // The variables, each ended by a NUL, between NULs of our own so that the first and the last
  // are found like the others. An environment far larger than any real one is read no further.
  constexpr std::size_t kMaxEnvironment = 4u << 20;
  std::string text(1, '\0');
  char buffer[16384];
  while (text.size() < kMaxEnvironment) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  text.push_back('\0');
  return text.find(marker_) != std::string::npos;
}

void ProcessTree::Update() {
  const std::vector<ProcessEntry> table = ReadProcessTable();
  std::unordered_map<int, const ProcessEntry*> by_pid;
  by_pid.reserve(table.size());
  for (const ProcessEntry& entry : table) by_pid.emplace(entry.pid, &entry);

  // A member that is gone, or whose id now names a process started at another time, has ended.
  std::erase_if(members_, [&](Member& member) {
    auto found = by_pid.find(member.pid);
    if (found == by_pid.end() || found->second->start_time != member.start_time) return true;
    member.zombie = found->second->zombie;
    member.stopped_looks = found->second->stopped ? member.stopped_looks + 1 : 0;
    return false;
  });

  std::unordered_set<int> tree;
  for (const Member& member : members_) tree.insert(member.pid);
  // Once the root has been reaped its id is free: when another process has it now, neither that
  // process's children nor its session are the root's.
  auto root_now = by_pid.find(root_);
  const bool root_id_reused =
      root_now != by_pid.end() && root_now->second->start_time != root_start_time_;
  if (!root_id_reused) tree.insert(root_);

  // Whether a process not linked to the tree carries the marker: looked at once for each process
  // started since the root (none older can have it).
  std::erase_if(unmarked_, [&](const auto& seen) {
    auto found = by_pid.find(seen.first);
    return found == by_pid.end() || found->second->start_time != seen.second;
  });
  auto marked = [&](const ProcessEntry& entry) {
    if (entry.start_time < root_start_time_ || entry.zombie) return false;
    if (auto seen = unmarked_.find(entry.pid);
        seen != unmarked_.end() && seen->second == entry.start_time) {
      return false;
    }
    if (Marked(entry.pid)) return true;
    unmarked_[entry.pid] = entry.start_time;
    return false;
  };

  // Descendants of descendants are found in later passes; the table is not ordered by descent.
  for (bool grew = true; grew;) {
    grew = false;
    for (const ProcessEntry& entry : table) {
      if (tree.contains(entry.pid)) continue;
      if (tree.contains(entry.ppid) || tree.contains(entry.sid) || marked(entry)) {
        members_.push_back(
            {entry.pid, entry.start_time, entry.zombie, false, entry.stopped ? 1 : 0});
        tree.insert(entry.pid);
        grew = true;
      }
    }
  }
}

void ProcessTree::UpdateIfDue() {
  const auto start = std::chrono::steady_clock::now();
  if (start < next_update_) return;
  Update();
  const auto took = std::chrono::steady_clock::now() - start;
  next_update_ = start + std::max<std::chrono::steady_clock::duration>(kMinUpdatePeriod,
                                                                       took * kUpdateCostFactor);
}

void ProcessTree::Terminate() {
  Update();
  for (Member& member : members_) {
    if (member.zombie || member.terminated) continue;
    member.terminated = true;
    SendSignals(member.pid, member.start_time, {SIGTERM, SIGCONT});
  }
}

void ProcessTree::Kill() {
  Update();
  for (const Member& member : members_) {
    if (!member.zombie) SendSignals(member.pid, member.start_time, {SIGKILL});
  }
}

bool ProcessTree::AnyStoppedAtLength() const {
  return std::any_of(members_.begin(), members_.end(),
                     [](const Member& member) { return member.stopped_looks >= 2; });
}

bool ProcessTree::AnyAlive() {
  Update();
  return std::any_of(members_.begin(), members_.end(),
                     [](const Member& member) { return !member.zombie; });
}

}  // namespace vantrel::platform
