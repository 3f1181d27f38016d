// Starting vantrel-run as a real process on POSIX and watching it: the helpers of the suites
// that signal it and close its output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ProcessProbe.h"

namespace vantrel::testing {

// A running vantrel-run: its process id, and the read end of its standard output when asked
// for.
struct Spawned {
  pid_t pid = -1;
  int out = -1;
};

// Starts vantrel-run with `args`; its standard output goes to `out_path`, or to a pipe when that
// is empty. `environment` entries are added to this program's own.
inline Spawned SpawnRunner(std::vector<std::string> args, const std::string& out_path,
                           const std::vector<std::string>& environment = {}) {
  const std::string program = std::string(VANTREL_BIN_DIR) + "/vantrel-run";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings(environment);
  for (char** entry = environ; *entry; ++entry) env_strings.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Spawned spawned;
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_path.empty()) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return spawned;
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (::posix_spawn(&spawned.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) !=
      0) {
    spawned.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (fds[1] >= 0) ::close(fds[1]);
  spawned.out = fds[0];
  return spawned;
}

// Waits up to `limit` for the runner to exit; its exit code, or -1 (after killing it) when it
// did not exit in time or was ended by a signal.
inline int ExitCodeWithin(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  const bool exited = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
  if (!exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is left in `fd` until its end, then closes it.
inline std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return text;
}

}  // namespace vantrel::testing
