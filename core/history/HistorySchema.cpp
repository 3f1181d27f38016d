#include "history/HistorySchema.h"

#include <string>

#include "history/Sqlite.h"

namespace vantrel {
namespace {

// Step n takes version n - 1 to n. Steps are never changed once released; a new layout is a
// new step.
constexpr const char* kSteps[] = {
    // 1: runs and their problems.
    "CREATE TABLE runs("
    "  id INTEGER PRIMARY KEY,"
    "  project TEXT NOT NULL,"
    "  project_name TEXT NOT NULL,"
    "  title TEXT NOT NULL,"
    "  started INTEGER NOT NULL,"
    "  duration INTEGER NOT NULL,"
    "  result TEXT NOT NULL,"
    "  exit_code INTEGER NOT NULL,"
    "  errors INTEGER NOT NULL,"
    "  warnings INTEGER NOT NULL,"
    "  notes INTEGER NOT NULL);"
    "CREATE INDEX runs_of_command ON runs(project, title, id);"
    "CREATE TABLE problems("
    "  run INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
    "  file TEXT NOT NULL,"
    "  line INTEGER NOT NULL,"
    "  col INTEGER NOT NULL,"
    "  severity TEXT NOT NULL,"
    "  message TEXT NOT NULL);"
    "CREATE INDEX problems_of_run ON problems(run);",
    // 2: whether a problem was new, and whether a run kept every problem it reported.
    "ALTER TABLE problems ADD COLUMN is_new INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE runs ADD COLUMN complete INTEGER NOT NULL DEFAULT 1;",
};
static_assert(std::size(kSteps) == kHistorySchemaVersion);

}  // namespace

bool MigrateHistory(sqlite::Database& db, int target) {
  // Most starts find the file up to date: that is read without taking the write lock.
  const auto found = static_cast<int>(db.QueryInteger("PRAGMA user_version"));
  if (found > kHistorySchemaVersion) return false;
  if (found >= target) return true;
  for (;;) {
    sqlite::Transaction transaction(db);
    const auto version = static_cast<int>(db.QueryInteger("PRAGMA user_version"));
    if (version > kHistorySchemaVersion) return false;
    if (version >= target) return true;
    db.Execute(kSteps[version]);
    db.Execute(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
    transaction.Commit();
  }
}

}  // namespace vantrel
