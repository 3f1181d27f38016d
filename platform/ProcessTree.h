#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel::platform {

// A descriptor that names process `pid` for as long as it is open, even after the process has
// ended and its id was given to another one; -1 when there is none (errno ENOSYS before Linux
// 5.3). Close-on-exec.
int OpenPidFd(int pid);

// The descendants of one child process that leads a session of its own, found in the system's
// process table so that they can be ended together with it. The child itself (the root) is not
// a member: its owner signals it through its own unreaped handle.
//
// A process is a member when it is in the root's session, when its parent is the root or a
// member, when it is in a session a member leads, when its environment holds the tree's marker,
// or when an earlier look found it so. The child is started with the marker (a variable of its
// own in its environment) and every process it starts inherits it, so a process that leaves by a
// double fork or `setsid -f` (its parent ends before any look could see it, and nothing in the
// table links it to the root any more) is still known by it; only one that empties its
// environment and leaves so would not be. Only processes started since the root are looked at
// for the marker, each once.
// A member is known by its id and its start time: once it has ended, a new process that is given
// the same id is never taken for it, and a signal only ever reaches the process it was meant for.
//
// The program does not make itself a child subreaper to keep orphans in reach: they would all
// come back to it, also those of programs the window starts detached, and it would have to reap
// every one of them without taking the exit status of a child that a Process waits for. Looking
// at the process table keeps the whole matter inside the object that needs it.
//
// One thread uses an object (the one that watches the child).
class ProcessTree {
 public:
  // `root` must be a child of this program that has not been reaped yet, started with `marker`
  // ("NAME=value") in its environment. The first look is made kMinUpdatePeriod after this, or
  // earlier when asked (Update): a command that ends sooner costs no look at all.
  ProcessTree(int root, std::string marker);

  // The marker a new tree's root is started with: a variable of its own, unique in this program
  // and among the programs running.
  static std::string NewMarker();

  // Looks at the process table now: adds the members not seen before and forgets those that
  // have ended.
  void Update();
  // Update, unless the last look is too recent: the looks together take only a small share of
  // one processor however many processes the system runs (at most one per kMinUpdatePeriod).
  void UpdateIfDue();

  // Each of the three looks at the process table first, as Update does.
  // Sends SIGTERM, then SIGCONT (so that a stopped member sees it at once), to every living
  // member that was not sent them before: a member that handles SIGTERM is asked only once.
  void Terminate();
  // Sends SIGKILL to every living member.
  void Kill();
  // True when a member has been seen stopped (by a signal; not traced) in two looks in a row:
  // stopped for a while, not only for a moment, so likely for good. No look of its own.
  bool AnyStoppedAtLength() const;
  // True while a member is alive. A member that has ended but was not reaped by its parent yet
  // (a zombie) counts as gone: it runs nothing and holds nothing open.
  bool AnyAlive();

  static constexpr std::chrono::milliseconds kMinUpdatePeriod{100};

 private:
  struct Member {
    int pid;
    std::uint64_t start_time;  // in clock ticks since boot, as /proc gives it
    bool zombie;
    bool terminated;    // sent SIGTERM and SIGCONT
    int stopped_looks;  // the looks in a row that found it stopped
  };

  void SignalLiving(int signal, bool terminating);

  // True when the environment of `pid` holds the marker.
  bool Marked(int pid) const;

  int root_;
  std::uint64_t root_start_time_ = 0;
  std::string marker_;  // "\0NAME=value\0"
  std::vector<Member> members_;
  // Processes started since the root that were looked at for the marker and lack it, by id and
  // start time, so that each is read once.
  std::unordered_map<int, std::uint64_t> unmarked_;
  std::chrono::steady_clock::time_point next_update_{};
};

}  // namespace vantrel::platform
