#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::platform {

// One child process whose standard output and standard error share one pipe, so its output
// arrives as a single stream in the order the child wrote it. The descriptors and the child
// handle are the operating system's own and live in the private implementation (one source file
// per system).
//
// Threads: the main thread constructs the object and calls Start before the watching thread
// runs; from then on the watching thread calls PollExit, BytesAvailable, ReadAvailable and
// WaitForActivity, while any thread may call Wake and SignalGroup.
class Process {
 public:
  // Creates the pipe (and what WaitForActivity needs). Check PipeOk before starting.
  Process();
  // Closes every descriptor. A child that was never reaped is reaped now if it has ended; one
  // that still runs is left running (not killed) and is reaped in the background when it ends,
  // so it never stays a zombie.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False when the pipe or the wake-up descriptor could not be created; Start then fails.
  bool PipeOk() const;

  // Starts argv[0] with the arguments argv[1..]. A program name without "/" is looked up on
  // PATH; one with "/" is taken relative to work_dir. The child runs in work_dir, in a process
  // group of its own (so a console Ctrl+C does not reach it and the group can be ended as a
  // whole), with default signal handling and no blocked signals, stdin from /dev/null, and
  // stdout and stderr both on the pipe. Returns std::nullopt when the child runs; otherwise the
  // system's reason text (missing program or directory, no permission, empty argv, ...) and
  // nothing was started. At most one child per object: a second Start fails.
  std::optional<std::string> Start(const std::vector<std::string>& argv,
                                   const std::string& work_dir);

  // True once Start has succeeded.
  bool Started() const;
  // Process id of the child; -1 before a successful Start. Kept after the child is reaped.
  int Id() const;

  // Does not block. std::nullopt while the child runs or when none was started; otherwise its
  // exit code (128+N for a child ended by signal N; 255 when the system disposed of the child
  // itself because SIGCHLD is ignored). The child is reaped by the first call that sees it
  // ended; later calls return the same code.
  std::optional<std::uint32_t> PollExit();

  // Bytes the pipe holds right now; 0 when that cannot be asked.
  std::size_t BytesAvailable();

  // Appends to `out` every byte that can be read now without blocking and returns how many.
  // Output still in the pipe after the child ended is read like any other. One call stops after
  // 16 MiB, so a child writing as fast as we read cannot hold it forever; the rest stays in the
  // pipe for the next call.
  std::size_t ReadAvailable(std::string& out);

  // One read of at most `capacity` bytes into `buffer`, without blocking: the count read, 0 when
  // nothing can be read now (or the pipe has reached its end, which ReadAvailable also notes).
  std::size_t ReadSome(char* buffer, std::size_t capacity);

  // Blocks until there is news for the watcher or `timeout` has passed: the pipe has data or
  // reaches end of data (until ReadAvailable has seen that end), the child has ended (until
  // PollExit has reaped it), or Wake was called. Returns nothing: the caller reads and polls.
  void WaitForActivity(std::chrono::milliseconds timeout);

  // Makes the current WaitForActivity, or the next one if none is waiting, return at once.
  void Wake();

  // Sends `signal` to every process in the child's process group. Does nothing before Start or
  // once PollExit has reaped the child (its id could then belong to someone else).
  void SignalGroup(int signal);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::platform
