/*
 * Turns SQLite result codes into exceptions and ties connections, statements and transactions to
 * C++ lifetimes. A Database prepares a Statement, whose parameters are bound before Step runs it
 * and whose columns are read while Step returns true. A Transaction wraps such work and undoes it
 * when an exception leaves the scope before Commit.
 */
#include "history/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace vantrel::sqlite {
namespace {

[[noreturn]] void Throw(sqlite3* db, int code) {
  std::string what = sqlite3_errstr(code);
  // The connection's message is more detailed, but it describes this failure only while its last
  // error code is still the same.
  if (db && sqlite3_errcode(db) == code) what = sqlite3_errmsg(db);
  throw Error(code, what);
}

}  // namespace

bool Error::Corrupt() const { return Code() == SQLITE_CORRUPT || Code() == SQLITE_NOTADB; }

bool Error::Busy() const { return Code() == SQLITE_BUSY || Code() == SQLITE_LOCKED; }

Database::Database(const std::string& path, int busy_ms) {
  const int code =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (code != SQLITE_OK) {
    std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // SQLite usually hands out a handle even when opening fails, and a throwing constructor runs
    // no destructor, so it is closed here, after its message was copied.
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error(code, what);
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busy_ms);
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::Execute(const char* sql) {
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Throw(db_, code);
}

Statement Database::Prepare(std::string_view sql) { return Statement(db_, sql); }

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Database::QueryInteger(const char* sql) {
  Statement statement(db_, sql);
  // No row reads as 0, the same as the user_version of a new database.
  return statement.Step() ? statement.Integer(0) : 0;
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int code =
      sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (code != SQLITE_OK) Throw(db, code);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::Bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(statement_, index, value);
  if (code != SQLITE_OK) Throw(db_, code);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  const int code = sqlite3_bind_text64(statement_, index, value.data(), value.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) Throw(db_, code);
  return *this;
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  Throw(db_, code);
}

// The result is ignored because it repeats the error of the last step, which Step has already
// thrown.
void Statement::Reset() { sqlite3_reset(statement_); }

std::int64_t Statement::Integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (!text) return {};
  // The size is asked for after the text, since reading the text may convert the value and change
  // its length.
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Transaction::Transaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // Calls SQLite directly because Execute could throw, which would end the program during
  // unwinding.
  if (!done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  db_.Execute("COMMIT");
  // Set only after COMMIT succeeds, so a failed one is still rolled back.
  done_ = true;
}

}  // namespace vantrel::sqlite
