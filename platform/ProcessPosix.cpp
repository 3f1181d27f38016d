#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/LeftoverOutput.h"
#include "platform/ProcessTree.h"

namespace vantrel::platform {
namespace {

constexpr int kPipeBufferSize = 512 * 1024;
// Without a pidfd the end of the child is only noticed by polling, at most this late.
constexpr std::chrono::milliseconds kExitPollInterval{50};
// Reported when the system disposed of the child itself (SIGCHLD ignored), so no status exists.
constexpr std::uint32_t kUnknownExitCode = 255;
// What StoppedBy says of a stopped process of the tree other than the child: the system tells
// that it is stopped, not by which signal.
constexpr const char* kStoppedDescendant = "a stop signal";

void CloseFd(int& fd) {
  // Not retried on EINTR: Linux frees the descriptor even then, and a retry could close a
  // descriptor another thread has just been given.
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits for `pid` as waitpid does, retrying when a signal interrupts the call.
pid_t WaitPid(pid_t pid, int* status, int options) {
  pid_t result;
  do {
    result = ::waitpid(pid, status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

std::uint32_t ExitCodeFromStatus(int status) {
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

// "SIGSTOP" for SIGSTOP, and so on.
std::string SignalName(int signal) {
  if (const char* abbreviation = ::sigabbrev_np(signal)) return std::string("SIG") + abbreviation;
  return "signal " + std::to_string(signal);
}

// Owns the spawn attribute objects for the length of one Start and keeps the first error met
// while filling them in.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  bool actions_made = false;
  bool attr_made = false;
  int error = 0;

  SpawnSetup() {
    error = posix_spawn_file_actions_init(&actions);
    actions_made = error == 0;
    if (actions_made) error = posix_spawnattr_init(&attr);
    attr_made = actions_made && error == 0;
  }
  ~SpawnSetup() {
    if (attr_made) posix_spawnattr_destroy(&attr);
    if (actions_made) posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Records the result of one step unless an earlier one failed already.
  void Step(int result) {
    if (error == 0) error = result;
  }
};

}  // namespace

struct Process::Impl {
  int read_fd = -1;   // Non-blocking; only the parent holds it.
  int write_fd = -1;  // The parent's copy, closed once the child holds its own.
  int wake_fd = -1;   // eventfd that Wake() makes readable.
  int pid_fd = -1;    // Readable once the child ends; -1 when the system has no pidfd.
  int setup_error = 0;
  pid_t pid = -1;
  bool output_ended = false;  // Nothing more is read from the pipe.
  bool pipe_at_end = false;   // Every writer has closed the pipe and it was read empty.
  // Set when the child is reaped: how much of what the pipe holds may still be read.
  std::optional<std::size_t> left_at_end;

  // Once the child is reaped its id is free for reuse, so the child and its process group are
  // signalled only before that.
  bool reaped = false;
  std::uint32_t exit_code = 0;
  std::optional<int> stop_signal;  // The child is stopped by this signal.
  bool terminated = false;         // The child was sent SIGTERM and SIGCONT.
  std::optional<ProcessTree> tree;

  bool ChildUnreaped() const { return pid != -1 && !reaped; }

  // The child has been reaped: from now on only what the pipe holds now is read.
  void NoteEnd() {
    reaped = true;
    stop_signal.reset();
    if (output_ended) return;
    int held = 0;
    if (::ioctl(read_fd, FIONREAD, &held) == 0) {
      left_at_end = static_cast<std::size_t>(held);
    } else {
      // Not expected for a pipe; a pipe never holds more than its capacity.
      const int capacity = ::fcntl(read_fd, F_GETPIPE_SZ);
      left_at_end = static_cast<std::size_t>(capacity > 0 ? capacity : kPipeBufferSize);
    }
    if (*left_at_end == 0) output_ended = true;
  }
};

Process::Process() : impl_(std::make_unique<Impl>()) {
  Impl& p = *impl_;
  int fds[2];
  // Close-on-exec on both ends: no other child started by this program may inherit them, or the
  // pipe would not reach its end when our child and its descendants are done.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    p.setup_error = errno;
    return;
  }
  p.read_fd = fds[0];
  p.write_fd = fds[1];
  // Only the read end is non-blocking: the write end's file description is shared with the
  // child, which expects ordinary blocking output.
  int flags = ::fcntl(p.read_fd, F_GETFL);
  if (flags < 0 || ::fcntl(p.read_fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    p.setup_error = errno;
    return;
  }
#ifdef F_SETPIPE_SZ
  // A larger buffer lets a fast child run ahead of the watcher; the default size is fine too.
  ::fcntl(p.write_fd, F_SETPIPE_SZ, kPipeBufferSize);
#endif
  p.wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (p.wake_fd < 0) p.setup_error = errno;
}

Process::~Process() {
  Impl& p = *impl_;
  // Programs the child left running may still write: they go on doing so into a reader that
  // throws it away, rather than being ended by a closed pipe.
  if (p.read_fd >= 0 && !p.pipe_at_end && p.pid != -1) {
    DiscardLeftoverOutput(std::exchange(p.read_fd, -1));
  }
  CloseFd(p.read_fd);
  CloseFd(p.write_fd);
  CloseFd(p.wake_fd);
  CloseFd(p.pid_fd);
  if (p.pid == -1 || p.reaped) return;
  if (WaitPid(p.pid, nullptr, WNOHANG) != 0) return;
  // Still running: it is left to finish its work, and a waiting thread collects it at the end
  // so that it does not stay a zombie for the rest of the program.
  try {
    std::thread([pid = p.pid] { WaitPid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the child stays a zombie after it ends, which is harmless.
  }
}

bool Process::PipeOk() const { return impl_->setup_error == 0; }

std::optional<std::string> Process::Start(const std::vector<std::string>& argv,
                                          const std::string& work_dir) {
  Impl& p = *impl_;
  if (!PipeOk()) return std::string(std::strerror(p.setup_error));
  if (p.pid != -1) return std::string("A process was started already");
  if (argv.empty()) return std::string("No program to run");

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // This program's environment and the tree's marker, which every process the child starts
  // inherits (see ProcessTree).
  std::string marker = ProcessTree::NewMarker();
  std::vector<char*> environment;
  const auto overridden = [this](std::string_view variable) {
    const std::string_view name = variable.substr(0, variable.find('='));
    for (const std::string& entry : environment_overrides_) {
      if (std::string_view(entry).substr(0, entry.find('=')) == name) return true;
    }
    return false;
  };
  for (char** variable = environ; *variable; ++variable) {
    if (!overridden(*variable)) environment.push_back(*variable);
  }
  for (std::string& entry : environment_overrides_) environment.push_back(entry.data());
  environment.push_back(marker.data());
  environment.push_back(nullptr);

  SpawnSetup setup;
  if (setup.error != 0) return std::string(std::strerror(setup.error));
  setup.Step(posix_spawn_file_actions_addchdir_np(&setup.actions, work_dir.c_str()));
  setup.Step(
      posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  setup.Step(posix_spawn_file_actions_adddup2(&setup.actions, p.write_fd, STDOUT_FILENO));
  setup.Step(posix_spawn_file_actions_adddup2(&setup.actions, p.write_fd, STDERR_FILENO));
  // A session of its own: a console Ctrl+C does not reach the child, it has no controlling
  // terminal (so a program that opens /dev/tty fails at once instead of being stopped for
  // reading it, and the terminal's stop signals are discarded), and every descendant that does
  // not start a session of its own carries the child's id as its session id. The child also
  // leads a process group of its own then (glibc refuses POSIX_SPAWN_SETPGROUP with it).
  // Whatever this program blocks or ignores (SIGPIPE, SIGINT, ...) is its own business and must
  // not change how the child reacts to signals.
  sigset_t all_signals;
  sigset_t no_signals;
  sigfillset(&all_signals);
  sigemptyset(&no_signals);
  setup.Step(posix_spawnattr_setsigdefault(&setup.attr, &all_signals));
  setup.Step(posix_spawnattr_setsigmask(&setup.attr, &no_signals));
  setup.Step(posix_spawnattr_setflags(
      &setup.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  if (setup.error != 0) return std::string(std::strerror(setup.error));

  // glibc's posix_spawnp returns only after the child has executed the program or failed to, and
  // reports the failure (chdir, open or exec) as its result.
  pid_t pid = -1;
  int error =
      ::posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environment.data());
  if (error != 0) return std::string(std::strerror(error));

  p.pid = pid;
  // From now on only the child and what it leaves running hold the write end, so the pipe
  // reaches its end exactly when they are all done with it.
  CloseFd(p.write_fd);
  // The child cannot have been reaped yet (only PollExit reaps), so the id is surely ours.
  p.pid_fd = OpenPidFd(pid);
  p.tree.emplace(pid, std::move(marker));
  return std::nullopt;
}

std::optional<std::string> Process::Start(const CommandToStart& command,
                                          const std::string& work_dir) {
  return Start(command.argv, work_dir);
}

bool Process::Started() const { return impl_->pid != -1; }

int Process::Id() const { return impl_->pid; }

std::optional<std::uint32_t> Process::PollExit() {
  Impl& p = *impl_;
  if (p.pid == -1) return std::nullopt;
  if (p.reaped) return p.exit_code;
  int status = 0;
  pid_t result = WaitPid(p.pid, &status, WNOHANG | WUNTRACED | WCONTINUED);
  if (result == 0) return std::nullopt;
  if (result == p.pid && WIFSTOPPED(status)) {
    p.stop_signal = WSTOPSIG(status);
    return std::nullopt;
  }
  if (result == p.pid && WIFCONTINUED(status)) {
    p.stop_signal.reset();
    return std::nullopt;
  }
  // ECHILD: the system reaped the child itself, and the watcher must still learn that it ended.
  p.exit_code = result == p.pid ? ExitCodeFromStatus(status) : kUnknownExitCode;
  p.NoteEnd();
  return p.exit_code;
}

std::optional<std::string> Process::StoppedBy() const {
  const Impl& p = *impl_;
  if (p.stop_signal) return SignalName(*p.stop_signal);
  // A process of the tree that stays stopped: the child most likely waits for it, for ever.
  if (p.tree && !p.reaped && p.tree->AnyStoppedAtLength()) return std::string(kStoppedDescendant);
  return std::nullopt;
}

std::size_t Process::ReadSome(char* buffer, std::size_t capacity) {
  Impl& p = *impl_;
  if (p.read_fd < 0 || p.output_ended || capacity == 0) return 0;
  if (p.left_at_end) capacity = std::min(capacity, *p.left_at_end);
  for (;;) {
    ssize_t got = ::read(p.read_fd, buffer, capacity);
    if (got > 0) {
      const auto count = static_cast<std::size_t>(got);
      if (p.left_at_end) {
        *p.left_at_end -= count;
        if (*p.left_at_end == 0) p.output_ended = true;
      }
      return count;
    }
    if (got == 0) {
      p.output_ended = true;
      p.pipe_at_end = true;
      return 0;
    }
    if (errno != EINTR) return 0;  // EAGAIN: nothing for now; any other error: nothing either
  }
}

void Process::CloseOutput() {
  Impl& p = *impl_;
  CloseFd(p.read_fd);
  p.output_ended = true;
}

void Process::WaitForActivity(std::chrono::milliseconds timeout) {
  Impl& p = *impl_;
  pollfd fds[3];
  nfds_t count = 0;
  // A pipe at its end stays readable for good, and one that a program left running writes to
  // may stay readable too; once the output has ended, watching it would make every wait return
  // at once.
  if (p.read_fd >= 0 && !p.output_ended) fds[count++] = {p.read_fd, POLLIN, 0};
  // Likewise a pidfd stays readable after the child ended; once reaped, that is old news.
  const bool child_unreaped = p.ChildUnreaped();
  if (child_unreaped && p.pid_fd >= 0) fds[count++] = {p.pid_fd, POLLIN, 0};
  const int wake_index = static_cast<int>(count);
  if (p.wake_fd >= 0) fds[count++] = {p.wake_fd, POLLIN, 0};

  auto wait = std::clamp(timeout, std::chrono::milliseconds(0), std::chrono::milliseconds(INT_MAX));
  // Without a pidfd nothing signals the child's end, so come back soon to let the caller poll.
  if (child_unreaped && p.pid_fd < 0) wait = std::min(wait, kExitPollInterval);

  const auto deadline = std::chrono::steady_clock::now() + wait;
  int ready;
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ready = ::poll(fds, count, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready >= 0 || errno != EINTR) break;
  }
  if (ready > 0 && p.wake_fd >= 0 && fds[wake_index].revents != 0) {
    // Consume the wake-up so that the next wait blocks again.
    std::uint64_t counter;
    while (::read(p.wake_fd, &counter, sizeof counter) < 0 && errno == EINTR) {
    }
  }
}

void Process::Wake() {
  std::uint64_t one = 1;
  // EAGAIN (counter at its maximum) means a wake-up is pending anyway.
  while (::write(impl_->wake_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Process::WatchTree() {
  if (impl_->tree) impl_->tree->UpdateIfDue();
}

// The tree is looked at before the child is signalled: a child that ends leaves its children to
// a new parent, and one of them that started a session of its own could then no longer be told
// apart from any other process unless a look had seen it before. The child goes first, as a
// terminal's Ctrl+C reaches a whole group at once: a script must not go on to its next command
// because the command it waited for was ended. An unreaped child (even a zombie) keeps its id,
// so the id names the child and, negated, its process group; once it is reaped, the members the
// tree has found are all there is to signal.
void Process::Terminate() {
  Impl& p = *impl_;
  if (!p.tree) return;
  p.tree->Update();
  // Each process is asked once: a program may take a second SIGTERM as a demand to stop without
  // cleaning up.
  if (!p.terminated && p.ChildUnreaped()) {
    p.terminated = true;
    ::kill(p.pid, SIGTERM);
    ::kill(p.pid, SIGCONT);
  }
  p.tree->Terminate();
}

void Process::Kill() {
  Impl& p = *impl_;
  if (!p.tree) return;
  p.tree->Update();
  // The whole group in one step, so that a member forking meanwhile cannot slip by.
  if (p.ChildUnreaped()) ::kill(-p.pid, SIGKILL);
  p.tree->Kill();
}

bool Process::TreeAlive() {
  Impl& p = *impl_;
  if (!p.tree) return false;
  // The tree is looked at even while the child runs, so that it learns of new members.
  const bool members_alive = p.tree->AnyAlive();
  return !PollExit() || members_alive;
}

}  // namespace vantrel::platform
