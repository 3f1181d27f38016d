#include "history/RunHistory.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "common/Environment.h"
#include "common/TimeText.h"
#include "history/HistorySchema.h"
#include "history/Sqlite.h"
#include "platform/FileSystem.h"

namespace vantrel {
namespace {

// How long a writer waits for another's write lock before its record is given up.
constexpr int kBusyMs = 10000;
// The pause between two tries at setting a file up that another connection is setting up.
constexpr std::chrono::milliseconds kSetUpRetry{20};

std::string SeverityText(ErrorSeverity severity) { return std::string(SeverityName(severity)); }

ErrorSeverity SeverityOf(const std::string& text) {
  for (ErrorSeverity severity :
       {ErrorSeverity::kError, ErrorSeverity::kWarning, ErrorSeverity::kNote}) {
    if (text == SeverityName(severity)) return severity;
  }
  return ErrorSeverity::kNone;
}

std::int64_t Count(std::size_t count) { return static_cast<std::int64_t>(count); }

std::size_t CountOf(std::int64_t count) { return count < 0 ? 0 : static_cast<std::size_t>(count); }

// "20261218-101502", for the name of a database set aside.
std::string StampNow() {
  return LocalTimeStamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

constexpr const char* kRunColumns =
    "id, project, project_name, title, started, duration, result, exit_code, errors, warnings, "
    "notes, complete";

HistoryRun ReadRun(const sqlite::Statement& row) {
  HistoryRun run;
  run.id = row.Integer(0);
  run.project = row.Text(1);
  run.project_name = row.Text(2);
  run.title = row.Text(3);
  run.started_ms = row.Integer(4);
  run.duration_ms = row.Integer(5);
  run.result = row.Text(6);
  run.exit_code = static_cast<std::uint32_t>(row.Integer(7));
  run.errors = CountOf(row.Integer(8));
  run.warnings = CountOf(row.Integer(9));
  run.notes = CountOf(row.Integer(10));
  run.complete = row.Integer(11) != 0;
  return run;
}

std::vector<Problem> ReadProblems(sqlite::Database& db, std::int64_t run_id) {
  sqlite::Statement select = db.Prepare(
      "SELECT file, line, col, severity, message, is_new FROM problems WHERE run = ? "
      "ORDER BY rowid");
  select.Bind(1, run_id);
  std::vector<Problem> problems;
  while (select.Step()) {
    problems.push_back({select.Text(0), static_cast<std::int32_t>(select.Integer(1)),
                        static_cast<std::int32_t>(select.Integer(2)), SeverityOf(select.Text(3)),
                        select.Text(4), select.Integer(5) != 0});
  }
  return problems;
}

}  // namespace

std::string RunHistory::DefaultPath() {
#ifdef _WIN32
  const std::optional<std::string> local = GetEnvironmentVariableNoCase("LOCALAPPDATA");
  if (!local || local->empty()) return {};
  return platform::WithTrailingDelimiter(*local) + "Vantrel\\history.sqlite";
#else
  std::optional<std::string> data = GetEnvironmentVariableNoCase("XDG_DATA_HOME");
  // A relative value is to be ignored, as the XDG base directory rules say.
  if (!data || data->empty() || data->front() != '/') {
    const std::optional<std::string> home = GetEnvironmentVariableNoCase("HOME");
    if (!home || home->empty()) return {};
    data = platform::WithTrailingDelimiter(*home) + ".local/share";
  }
  return platform::WithTrailingDelimiter(*data) + "vantrel/history.sqlite";
#endif
}

RunHistory::RunHistory(std::string path) : path_(std::move(path)) {}

RunHistory::~RunHistory() = default;

std::string RunHistory::TakeWarning() { return std::exchange(warning_, {}); }

void RunHistory::TurnOff(const std::string& why) {
  db_.reset();
  off_ = true;
  warning_ = "The run history is off: " + why;
}

sqlite::Database* RunHistory::Open() {
  if (db_ || off_) return db_.get();
  if (path_.empty()) {
    TurnOff("no folder for it (neither XDG_DATA_HOME nor HOME is set)");
    return nullptr;
  }
  const std::size_t separator = platform::LastPathSeparator(path_);
  if (separator != std::string::npos && separator > 0) {
    platform::CreateDirectories(path_.substr(0, separator));
  }
  std::unique_ptr<sqlite::Database> db;
  // Setting a new file up (its journal mode, its tables) takes locks that SQLite does not wait
  // for when another connection sets it up at the same moment (it answers "locked" at once to
  // avoid a deadlock): the setting up is tried again for as long as a writer waits.
  for (auto waited = std::chrono::milliseconds(0);; waited += kSetUpRetry) {
    try {
      db = std::make_unique<sqlite::Database>(path_, kBusyMs);
      // Readers and writers of several windows and runners do not block each other; a commit is
      // durable once the log is, and a crash never damages the file.
      db->Execute("PRAGMA journal_mode = WAL");
      db->Execute("PRAGMA synchronous = NORMAL");
      db->Execute("PRAGMA foreign_keys = ON");
      // Damage is found where it is met: any statement that meets it throws SQLITE_CORRUPT,
      // upon which Use sets the file aside. (A check of the whole file at each start would cost
      // time that grows with the history.)
      if (!MigrateHistory(*db)) {
        TurnOff(path_ + " was written by a newer version of Vantrel");
        return nullptr;
      }
      break;
    } catch (const sqlite::Error& error) {
      if (!error.Busy() || waited >= std::chrono::milliseconds(kBusyMs)) throw;
      db.reset();
      std::this_thread::sleep_for(kSetUpRetry);
    }
  }
  db_ = std::move(db);
  return db_.get();
}

std::string RunHistory::SetAside() {
  db_.reset();
  std::string aside = path_ + ".corrupt-" + StampNow();
  for (int n = 2; platform::PathEntryExists(aside); ++n) {
    aside = path_ + ".corrupt-" + StampNow() + "-" + std::to_string(n);
  }
  // The write-ahead log holds the newest pages: it goes with the file. The shared-memory index
  // is made again from them.
  if (!platform::CopyFileNoOverwrite(path_, aside)) return {};
  platform::DeleteFileQuietly(path_);
  if (platform::FileExists(path_)) return {};
  if (platform::FileExists(path_ + "-wal") &&
      platform::CopyFileNoOverwrite(path_ + "-wal", aside + "-wal")) {
    platform::DeleteFileQuietly(path_ + "-wal");
  }
  platform::DeleteFileQuietly(path_ + "-shm");
  return aside;
}

template <class Work>
bool RunHistory::Use(Work&& work) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      sqlite::Database* db = Open();
      if (!db) return false;
      work(*db);
      return true;
    } catch (const sqlite::Error& error) {
      if (!error.Corrupt() || attempt > 0) {
        TurnOff(path_ + ": " + error.what());
        return false;
      }
      const std::string aside = SetAside();
      if (aside.empty()) {
        TurnOff(path_ + " is damaged and could not be set aside");
        return false;
      }
      warning_ = "The run history " + path_ + " was damaged: it was set aside as " + aside +
                 " and a new one started";
    }
  }
  return false;
}

bool RunHistory::Record(HistoryRun& run) {
  return Use([&](sqlite::Database& db) {
    sqlite::Transaction transaction(db);
    sqlite::Statement insert = db.Prepare(
        "INSERT INTO runs(project, project_name, title, started, duration, result, exit_code, "
        "errors, warnings, notes, complete) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, run.project).Bind(2, run.project_name).Bind(3, run.title);
    insert.Bind(4, run.started_ms).Bind(5, run.duration_ms).Bind(6, run.result);
    insert.Bind(7, static_cast<std::int64_t>(run.exit_code)).Bind(8, Count(run.errors));
    insert.Bind(9, Count(run.warnings)).Bind(10, Count(run.notes));
    insert.Bind(11, std::int64_t{run.complete ? 1 : 0});
    insert.Step();
    run.id = db.LastInsertId();

    sqlite::Statement problem = db.Prepare(
        "INSERT INTO problems(run, file, line, col, severity, message, is_new) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (const Problem& each : run.problems) {
      problem.Bind(1, run.id).Bind(2, each.file).Bind(3, std::int64_t{each.line});
      problem.Bind(4, std::int64_t{each.column}).Bind(5, SeverityText(each.severity));
      problem.Bind(6, each.message).Bind(7, std::int64_t{each.is_new ? 1 : 0});
      problem.Step();
      problem.Reset();
    }

    // The command's oldest runs beyond the kept number go, with their problems.
    sqlite::Statement prune = db.Prepare(
        "DELETE FROM runs WHERE project = ?1 AND title = ?2 AND id <= "
        "(SELECT id FROM runs WHERE project = ?1 AND title = ?2 ORDER BY id DESC "
        "LIMIT 1 OFFSET ?3)");
    prune.Bind(1, run.project).Bind(2, run.title).Bind(3, Count(kRunsKept));
    prune.Step();
    transaction.Commit();
  });
}

std::optional<HistoryRun> RunHistory::LastCompletedRun(const std::string& project,
                                                       const std::string& title) {
  std::optional<HistoryRun> last;
  Use([&](sqlite::Database& db) {
    sqlite::Statement select = db.Prepare(
        std::string("SELECT ") + kRunColumns +
        " FROM runs WHERE project = ? AND title = ? AND result IN (?, ?) ORDER BY id DESC "
        "LIMIT 1");
    select.Bind(1, project).Bind(2, title).Bind(3, std::string_view(kRunSucceeded));
    select.Bind(4, std::string_view(kRunFailed));
    if (select.Step()) {
      last = ReadRun(select);
      last->problems = ReadProblems(db, last->id);
    }
  });
  return last;
}

std::optional<std::int64_t> RunHistory::TypicalDuration(const std::string& project,
                                                        const std::string& title) {
  std::vector<std::int64_t> durations;
  Use([&](sqlite::Database& db) {
    durations.clear();  // a second attempt, on a new file, starts again
    sqlite::Statement select = db.Prepare(
        "SELECT duration FROM runs WHERE project = ? AND title = ? AND result = ? "
        "ORDER BY id DESC LIMIT ?");
    select.Bind(1, project).Bind(2, title).Bind(3, std::string_view(kRunSucceeded));
    select.Bind(4, Count(kTypicalOf));
    while (select.Step()) durations.push_back(select.Integer(0));
  });
  if (durations.empty()) return std::nullopt;
  std::sort(durations.begin(), durations.end());
  const std::size_t middle = durations.size() / 2;
  if (durations.size() % 2 == 1) return durations[middle];
  return (durations[middle - 1] + durations[middle]) / 2;
}

std::vector<HistoryRun> RunHistory::Runs(const HistoryQuery& query) {
  std::vector<HistoryRun> runs;
  Use([&](sqlite::Database& db) {
    runs.clear();  // a second attempt, on a new file, starts again
    sqlite::Statement select =
        db.Prepare(std::string("SELECT ") + kRunColumns +
                   " FROM runs WHERE (?1 = '' OR project = ?1 OR project_name = ?1 COLLATE NOCASE) "
                   "AND (?2 = '' OR title = ?2) ORDER BY id DESC LIMIT ?3");
    select.Bind(1, query.project).Bind(2, query.title);
    select.Bind(3, query.limit == 0 ? std::int64_t{-1} : Count(query.limit));
    while (select.Step()) runs.push_back(ReadRun(select));
  });
  return runs;
}

std::vector<Problem> RunHistory::ProblemsOf(std::int64_t run_id) {
  std::vector<Problem> problems;
  Use([&](sqlite::Database& db) { problems = ReadProblems(db, run_id); });
  return problems;
}

}  // namespace vantrel
