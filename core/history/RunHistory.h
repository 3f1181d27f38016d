// The run history (core/history/): every command run, its result, duration and problems, kept
// in an SQLite database in the user's data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "locate/Problem.h"

namespace vantrel {

namespace sqlite {
class Database;
}

// How a command's run ended, as the history stores it.
inline constexpr const char* kRunSucceeded = "succeeded";
inline constexpr const char* kRunFailed = "failed";
inline constexpr const char* kRunStopped = "stopped";
inline constexpr const char* kRunNotStarted = "not started";

struct HistoryRun {
  std::int64_t id = 0;
  std::string project;          // the project file's path
  std::string project_name;     // the project's name (its file name without ".ini")
  std::string title;            // the command's title
  std::int64_t started_ms = 0;  // since 1970-01-01 UTC
  std::int64_t duration_ms = 0;
  std::string result = kRunSucceeded;  // kRunSucceeded, kRunFailed, ...
  std::uint32_t exit_code = 0;         // the failing code
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t notes = 0;
  bool complete = true;           // `problems` holds every problem the run reported
  std::vector<Problem> problems;  // read by ProblemsOf, not by Runs
};

// Which runs Runs lists: those of a project (its file's path, or its name without regard to
// letter case) and of one command, newest first, at most `limit` (0: all).
struct HistoryQuery {
  std::string project;
  std::string title;
  std::size_t limit = 0;
};

// The store. A database that is damaged, or no database at all, never stops a run: it is set
// aside under a name of its own (never deleted) and a new one is started; one that cannot be
// opened or written leaves the history off for this store. Either way Warning() says so, once.
// Several stores, in threads or processes, may write the same file at once (WAL, a wait for the
// write lock). Only the last kRunsKept runs of each command are kept.
class RunHistory {
 public:
  static constexpr std::size_t kRunsKept = 200;
  // The typical duration is the median of this many of the command's last successful runs.
  static constexpr std::size_t kTypicalOf = 10;

  // "history.sqlite" in the user's data folder: $XDG_DATA_HOME/vantrel/ (an absolute
  // XDG_DATA_HOME; else ~/.local/share/vantrel/), on Windows %LOCALAPPDATA%\Vantrel\. Empty when
  // neither the variable nor a home folder is set.
  static std::string DefaultPath();

  // Opens the database at its first use; its folder is made when missing.
  explicit RunHistory(std::string path);
  ~RunHistory();
  RunHistory(const RunHistory&) = delete;
  RunHistory& operator=(const RunHistory&) = delete;

  // Stores `run` (its id is set) with its problems, and prunes the command's oldest runs in the
  // same transaction. False when the history is off.
  bool Record(HistoryRun& run);
  // The command's last run that ran to its end (succeeded or failed), with its problems.
  std::optional<HistoryRun> LastCompletedRun(const std::string& project, const std::string& title);
  // The median duration of the command's last kTypicalOf successful runs; none without one.
  std::optional<std::int64_t> TypicalDuration(const std::string& project, const std::string& title);
  std::vector<HistoryRun> Runs(const HistoryQuery& query);
  std::vector<Problem> ProblemsOf(std::int64_t run_id);

  // Why the history was set aside or is off, once; empty when there is nothing (more) to say.
  std::string TakeWarning();
  const std::string& Path() const { return path_; }

 private:
  // The database, opened (and a damaged one set aside) at the first call; nullptr when off.
  sqlite::Database* Open();
  // Runs `work` on the database; a damaged file found on the way is set aside and the work
  // tried once more on a new one. False (after a warning) when the history is off.
  template <class Work>
  bool Use(Work&& work);
  // Moves the damaged database and its write-ahead log aside; the name they now have.
  std::string SetAside();
  void TurnOff(const std::string& why);

  std::string path_;
  std::unique_ptr<sqlite::Database> db_;
  bool off_ = false;
  std::string warning_;
};

}  // namespace vantrel
