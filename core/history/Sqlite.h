#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin layer over SQLite's C interface: a connection, prepared statements and a transaction,
// each closed by its destructor, and every failure thrown as SqliteError with SQLite's code.
// Written here rather than taken from a C++ wrapper library: the run history needs these few
// calls, and every library the engine uses must also be built from sources for Windows.
namespace vantrel::sqlite {

class Error : public std::runtime_error {
 public:
  Error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // SQLite's primary result code (SQLITE_CORRUPT, SQLITE_BUSY, ...).
  int Code() const { return code_ & 0xff; }
  // The file is damaged or is no database at all.
  bool Corrupt() const;
  // Another connection holds a lock this one needed (SQLITE_BUSY, SQLITE_LOCKED).
  bool Busy() const;

 private:
  int code_;
};

class Statement;

class Database {
 public:
  // Opens (and creates) the database file at `path` (UTF-8); a writer waits up to `busy_ms` for
  // another connection's lock before it gives up with SQLITE_BUSY.
  Database(const std::string& path, int busy_ms);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs statements that return no rows.
  void Execute(const char* sql);
  Statement Prepare(std::string_view sql);
  std::int64_t LastInsertId() const;
  // A pragma's or query's single integer (PRAGMA user_version).
  std::int64_t QueryInteger(const char* sql);

  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  // Parameters are numbered from 1; a text is copied by SQLite.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  // True while a row is there to read; false once the statement is done.
  bool Step();
  // Ready to run again, its parameters kept.
  void Reset();

  // Columns are numbered from 0.
  std::int64_t Integer(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE: the write lock is taken at once, so two writers never deadlock upgrading a
// read lock. Rolled back unless Commit was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace vantrel::sqlite
