#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::platform {

// A command to start, in the two shapes the systems take: Windows hands the whole text to the
// child verbatim (a Windows program splits its own command line, so nothing may be quoted or
// split on the way), POSIX systems start the program argv[0] with the arguments argv[1..].
struct CommandToStart {
  std::string text;
  std::vector<std::string> argv;
};

// One child process whose standard output and standard error share one pipe, so its output
// arrives as a single stream in the order the child wrote it, together with the processes it
// starts (its tree), which can be ended with it. The descriptors and the child handle are the
// operating system's own and live in the private implementation (one source file per system).
//
// Threads: the main thread constructs the object and calls Start before the watching thread
// runs; from then on the watching thread calls the other members, except that Started and Id
// may be read on any thread and Wake called from any thread.
class Process {
 public:
  // Creates the pipe (and what WaitForActivity needs). Check PipeOk before starting.
  Process();
  // Closes every descriptor. A child that was never reaped is reaped now if it has ended; one
  // that still runs is left running (not killed) and is reaped in the background when it ends,
  // so it never stays a zombie. On POSIX, while programs the child left running still hold the
  // output pipe, it is handed to a reader that throws away what they write (LeftoverOutput.h),
  // so they keep running instead of being ended by a closed pipe.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False when the pipe or the wake-up descriptor could not be created; Start then fails.
  bool PipeOk() const;

  // Starts argv[0] with the arguments argv[1..]. A program name without "/" is looked up on
  // PATH; one with "/" is taken relative to work_dir. The child runs in work_dir, in a session
  // of its own with no controlling terminal (so a console Ctrl+C does not reach it, a program
  // that opens the terminal fails at once instead of being stopped by it, and the tree can be
  // found and ended as a whole), with default signal handling and no blocked signals, stdin from
  // /dev/null, stdout and stderr both on the pipe, and this program's environment with one
  // variable more, the tree's marker (ProcessTree.h). Returns std::nullopt when the child runs;
  // otherwise the system's reason text (missing program or directory, no permission, empty argv,
  // ...) and nothing was started. At most one child per object: a second Start fails.
  //
  // On Windows the text given to the system is made from argv as the C runtime splits it again
  // (each argument quoted where it needs to be), the program is looked up as CreateProcess does,
  // the child gets a hidden console window of its own when this program has none, and stdin is
  // NUL. The child and every process it starts belong to a job object, which is how the tree is
  // ended. A program that is no Windows program (Wine runs one reached through drive Z: with
  // no process handle to watch) fails to start.
  std::optional<std::string> Start(const std::vector<std::string>& argv,
                                   const std::string& work_dir);

  // Variables ("NAME=value") the child gets on top of this program's environment, each in place
  // of a variable of the same name (letter case aside on Windows). Set before Start.
  void SetEnvironmentOverrides(std::vector<std::string> entries) {
    environment_overrides_ = std::move(entries);
  }
  // Starts `command` as the system takes it: its text on Windows, its argv elsewhere.
  std::optional<std::string> Start(const CommandToStart& command, const std::string& work_dir);

  // True once Start has succeeded.
  bool Started() const;
  // Process id of the child; -1 before a successful Start. Kept after the child is reaped.
  int Id() const;

  // Does not block. std::nullopt while the child runs (or is stopped) or when none was started;
  // otherwise its exit code (128+N for a child ended by signal N; 255 when the system disposed
  // of the child itself because SIGCHLD is ignored). The child is reaped by the first call that
  // sees it ended; later calls return the same code. The call also notices that the child was
  // stopped or continued by a signal (see StoppedBy).
  std::optional<std::uint32_t> PollExit();

  // The name of the signal ("SIGSTOP", ...) that stopped the child, when the last PollExit saw
  // it stopped and not continued since; else "a stop signal" when WatchTree has found another
  // process of the tree stopped in two looks in a row (the child most likely waits for it);
  // std::nullopt otherwise. A child stopped for good would be waited for forever, so the watcher
  // ends it. (Only SIGSTOP can stop it: in a session of its own, the terminal's stop signals are
  // discarded by the system.)
  std::optional<std::string> StoppedBy() const;

  // One read of the pipe into `buffer`, without blocking: at most `capacity` bytes, and no more
  // than the pipe holds at that moment, so a single call never waits for a child that writes on.
  // Returns the count read; 0 when nothing can be read now (or `capacity` is 0), and 0 for good
  // once the output has ended: from then on the pipe is neither read nor watched. The output
  // ends when every writer has closed the pipe and it was read empty, or once the bytes the pipe
  // held when PollExit saw the child's end have been read. Everything the child wrote is among
  // those; what programs it left running write later is not read, so one that writes on can
  // neither keep the caller reading nor fill its memory. So the caller reads until 0 after
  // PollExit has seen the end, and reads at most about a pipe's capacity doing so.
  //
  // On Windows the bytes are converted from the code page of console output (ChildOutputCodePage)
  // to UTF-8 on the way; what does not fit into `buffer` is given by the next calls.
  std::size_t ReadSome(char* buffer, std::size_t capacity);

  // Ends the output at once: nothing more is read or watched, and a program still writing to the
  // pipe gets an error (SIGPIPE; a broken pipe on Windows) from now on.
  void CloseOutput();

  // Blocks until there is news for the watcher or `timeout` has passed: the pipe has data or
  // reaches its end (until the output has ended), the child has ended (until PollExit has
  // reaped it), or Wake was called. Returns nothing: the caller reads and polls. A stopped child
  // is no news: the caller polls at the pace it wants to notice one.
  void WaitForActivity(std::chrono::milliseconds timeout);

  // Makes the current WaitForActivity, or the next one if none is waiting, return at once.
  void Wake();

  // The tree is the child and every process it started, directly or not, including those that
  // started a session or process group of their own (ProcessTree.h says how they are found).
  // Programs the child leaves running when it ends are only ever signalled by Terminate or Kill.
  //
  // Notes the tree's members now, so that a descendant that leaves the child's session and
  // whose parent then ends is still known to Terminate and Kill. The watcher calls it from its
  // loop; it looks at the process table only now and then (ProcessTree::UpdateIfDue), so it is
  // cheap to call often. Does nothing before Start.
  void WatchTree();
  // Asks the whole tree to end: SIGTERM, then SIGCONT so that a stopped member sees it, to the
  // child and to every member, once each; calling it again asks only the members found since.
  // Does nothing before Start.
  void Terminate();
  // Ends the whole tree for good (SIGKILL). Does nothing before Start.
  void Kill();
  // On Windows a console program has no way to be asked to end that reaches a hidden console, so
  // Terminate ends the job as Kill does; a child so ended exits with 0xC000013A (as after a
  // Ctrl+C). StoppedBy is always empty there: the system has no stopping signal.
  //
  // A process that a member starts while Terminate or Kill looks may be missed by that call, so
  // the caller repeats it until TreeAlive is false.

  // True while the child or a member of its tree is alive; a process that has ended but was not
  // reaped yet (a zombie) counts as gone. Reaps the child, as PollExit does, once it has ended.
  bool TreeAlive();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> environment_overrides_;
};

}  // namespace vantrel::platform
