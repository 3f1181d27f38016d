#pragma once

// What the process tests learn about processes from outside: their state in /proc, the
// processes of a tree marked by an environment variable, and this program's memory.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ProcessWatch.h"

namespace vantrel::testing {

// Stands for "no such process" among the state letters of /proc.
inline constexpr char kNoProcess = '-';

// The text of /proc/<pid>/<name>, empty when there is none.
inline std::string ReadProcFile(int pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// State letter of a process from /proc ('Z' for a zombie), or kNoProcess.
inline char ProcessState(int pid) {
  const std::string text = ReadProcFile(pid, "stat");
  const std::size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? kNoProcess : text[paren + 2];
}

// The parent's id of a process, or 0 when there is no such process.
inline int ParentOf(int pid) {
  const std::string text = ReadProcFile(pid, "stat");
  const std::size_t paren = text.rfind(')');
  if (paren == std::string::npos || paren + 4 >= text.size()) return 0;
  return std::stoi(text.substr(paren + 4));
}

// True when the process has ended: gone, or a zombie left for its parent to collect.
inline bool Ended(int pid) {
  const char state = ProcessState(pid);
  return state == 'Z' || state == kNoProcess;
}

// Every living process (zombies left out) whose environment holds `marker` ("NAME=value"): a
// command's whole tree, when the command exported the marker first.
inline std::vector<int> ProcessesMarked(std::string_view marker) {
  std::vector<int> found;
  DIR* dir = ::opendir("/proc");
  if (!dir) return found;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const int pid = std::stoi(std::string(name));
    const std::string environment = ReadProcFile(pid, "environ");
    for (std::size_t at = 0; at < environment.size();) {
      std::size_t end = environment.find('\0', at);
      if (end == std::string::npos) end = environment.size();
      if (std::string_view(environment).substr(at, end - at) == marker && !Ended(pid)) {
        found.push_back(pid);
        break;
      }
      at = end + 1;
    }
  }
  ::closedir(dir);
  return found;
}

// A test's clean-up: ends every process that carries `marker` for good.
inline void KillMarked(std::string_view marker) {
  for (int pid : ProcessesMarked(marker)) ::kill(pid, SIGKILL);
}

// This program's resident memory in bytes (VmRSS), 0 when unknown.
inline std::size_t ResidentBytes() {
  const std::string status = ReadProcFile(static_cast<int>(::getpid()), "status");
  const std::size_t at = status.find("VmRSS:");
  if (at == std::string::npos) return 0;
  return std::stoul(status.substr(at + 6)) * 1024;  // given in kB
}

}  // namespace vantrel::testing
