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
// runs; from then on the watching thread calls PollExit, ReadSome and WaitForActivity, while any
// thread may call Wake and Interrupt.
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

  // One read of the pipe into `buffer`, without blocking: at most `capacity` bytes, and no more
  // than the pipe holds at that moment, so a single call never waits for a child that writes on.
  // Returns the count read; 0 when nothing can be read now (or `capacity` is 0), and 0 for good
  // once the pipe has reached its end (every writer closed it and it was read empty): from then
  // on the pipe is neither read nor watched. Output still in the pipe after the child ended is
  // read like any other, so the caller reads until 0 after PollExit has seen the end.
  std::size_t ReadSome(char* buffer, std::size_t capacity);

  // Blocks until there is news for the watcher or `timeout` has passed: the pipe has data or
  // reaches its end (until ReadSome has seen that end), the child has ended (until PollExit has
  // reaped it), or Wake was called. Returns nothing: the caller reads and polls.
  void WaitForActivity(std::chrono::milliseconds timeout);

  // Makes the current WaitForActivity, or the next one if none is waiting, return at once.
  void Wake();

  // Asks the child and everything in its process group to end, as a console user's interrupt
  // does (ProcessPosix.cpp says which signal and why). The child's exit code then tells how it
  // ended. Does nothing before Start or once PollExit has reaped the child (its id could then
  // belong to someone else).
  void Interrupt();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::platform
