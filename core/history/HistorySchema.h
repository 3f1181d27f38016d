#pragma once

namespace vantrel {

namespace sqlite {
class Database;
}

// The history database's layout, versioned by SQLite's user_version: each step takes a database
// of the version before it to its own, in a transaction of its own, so that a file written by
// any earlier version of the program is brought up to date and keeps its runs.
inline constexpr int kHistorySchemaVersion = 2;

// Brings `db` to version `target` (at most kHistorySchemaVersion). A database of a later
// version than this program knows is left as it is, and false is returned: it is not written.
bool MigrateHistory(sqlite::Database& db, int target = kHistorySchemaVersion);

}  // namespace vantrel
