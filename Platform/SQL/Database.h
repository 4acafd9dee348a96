#pragma once
// One connection to an SQLite database: a file (WAL journal) or private memory.
//
// On open: WAL journal for writable files, foreign keys on, a busy timeout (5 s by default) so a
// second connection waits for a writer instead of failing at once. SQL runs through prepared
// statements with bound parameters only (no call formats a value into SQL text); prepared
// statements are kept in an LRU cache keyed by SQL text. Multi-statement text runs only through
// executeScript, which takes no parameters (migrations use it).
//
// Transactions: transaction(fn) runs fn inside BEGIN IMMEDIATE ... COMMIT, rolling back and
// rethrowing when fn throws. A nested call joins the outer transaction. When a nested call
// throws, the whole transaction is doomed: even if outer code catches the exception, the outer
// transaction rolls back at its end and throws SQLError (SQLITE_ABORT), so a half-done inner
// write can never be committed.
//
// Change notices: the tables each committed transaction wrote to (rows inserted, updated or
// deleted, including by triggers and foreign-key actions, WITHOUT ROWID tables and a DELETE
// without WHERE) are gathered and observers are called once per commit (an autocommit write is
// its own transaction), after it, on the committing thread, with no SQLite call under way, so
// they may query. A rolled-back transaction is never announced. Observers must not write: a
// writing statement run while observers are being called throws SQLError (SQLITE_MISUSE).
// Schema statements (CREATE, DROP, ALTER) are not announced.
//
// Threading: one thread at a time. A Database may move between threads (a serial queue), but two
// threads must never use it (or its statements) at once; debug builds check this at every entry
// point and stop the process when it happens. There is no lock: the owner serialises. Observer
// handles may be cancelled from any thread.
#include <Platform/Core/Cancellable.h>
#include <Platform/SQL/SQLError.h>
#include <Platform/SQL/Statement.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::sql {

enum class OpenMode {
  ReadWriteCreate,  ///< creates the file when missing
  ReadWrite,        ///< the file must exist
  ReadOnly,         ///< the file must exist; nothing is written to it
};

enum class CheckpointMode { Passive, Full, Restart, Truncate };

struct OpenOptions {
  OpenMode mode = OpenMode::ReadWriteCreate;
  /// How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
  std::chrono::milliseconds busyTimeout{5000};
  /// Prepared statements kept for reuse (least recently used go first); 0 keeps none.
  std::size_t statementCacheCapacity = 64;
};

struct StatementCacheStats {
  std::uint64_t hits = 0;    ///< prepare() answered from the cache
  std::uint64_t misses = 0;  ///< prepare() that compiled the SQL
  std::size_t cached = 0;    ///< idle statements held now
};

namespace detail {
struct Deduced {};
}  // namespace detail

class Database {
 public:
  /// Opens `file`; throws SQLError when it cannot be opened or is not a database.
  explicit Database(const std::filesystem::path& file, OpenOptions options = {});
  /// A private, empty database in memory (the mode in `options` is ignored).
  static Database inMemory(OpenOptions options = {});

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  /// Closes the connection. Every Statement of this database must be gone by now.
  ~Database();

  /// One statement (text that holds more than one throws), from the cache when it was prepared
  /// before and is not in use.
  Statement prepare(std::string_view sql);

  /// Runs one statement with `params` (see Statement::bindAll) and returns the rows it changed.
  template <typename... Params>
  std::int64_t execute(std::string_view sql, const Params&... params) {
    Statement statement = prepare(sql);
    statement.bindAll(params...);
    return statement.run();
  }

  /// Every row of one statement, each turned into a value by `mapper(const Row&)`. The element
  /// type is the mapper's result unless given: query<T>(...).
  template <typename T = detail::Deduced, typename Mapper, typename... Params>
  auto query(std::string_view sql, Mapper&& mapper, const Params&... params) {
    using Result = std::conditional_t<std::is_same_v<T, detail::Deduced>,
                                      std::decay_t<std::invoke_result_t<Mapper&, const Row&>>, T>;
    Statement statement = prepare(sql);
    statement.bindAll(params...);
    std::vector<Result> rows;
    while (statement.step()) rows.push_back(mapper(statement.row()));
    return rows;
  }

  /// The first row mapped by `mapper`, or nullopt when there is none.
  template <typename T = detail::Deduced, typename Mapper, typename... Params>
  auto queryOne(std::string_view sql, Mapper&& mapper, const Params&... params) {
    using Result = std::conditional_t<std::is_same_v<T, detail::Deduced>,
                                      std::decay_t<std::invoke_result_t<Mapper&, const Row&>>, T>;
    Statement statement = prepare(sql);
    statement.bindAll(params...);
    std::optional<Result> row;
    if (statement.step()) row.emplace(mapper(statement.row()));
    return row;
  }

  /// Runs every statement of `sql` in order (schema scripts). Statements with parameters are
  /// refused: values go through execute. Stops at the first error and throws; statements already
  /// run stay run unless the call is inside a transaction.
  void executeScript(std::string_view sql);

  std::int64_t lastInsertRowId() const;

  /// Runs `fn` in a transaction (see the top of this file) and returns its result.
  template <typename F>
  std::invoke_result_t<F&> transaction(F&& fn) {
    TransactionScope scope(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      fn();
      scope.commit();
    } else {
      std::invoke_result_t<F&> result = fn();
      scope.commit();
      return result;
    }
  }
  bool inTransaction() const;

  /// Calls `onChange` after each commit that changed any of `tables` (names compare
  /// case-insensitively, as SQLite's do; an empty set never matches). Cancel or drop the handle
  /// to stop.
  AnyCancellable observeTables(std::set<std::string> tables, std::function<void()> onChange);
  /// Calls `onChange` after each commit that changed any table, with the changed tables' names.
  AnyCancellable observeChanges(std::function<void(const std::set<std::string>& tables)> onChange);

  bool tableExists(std::string_view table);
  /// The table's columns in declaration order; empty when there is no such table.
  std::vector<std::string> columnNames(std::string_view table);
  /// The schema version kept in the file header (`PRAGMA user_version`); Migrator sets it.
  int userVersion();
  void vacuum();
  /// Copies the write-ahead log into the database file (nothing for memory databases).
  void checkpoint(CheckpointMode mode = CheckpointMode::Passive);

  bool isReadOnly() const;
  StatementCacheStats statementCacheStats() const;

 private:
  // Begins a transaction or joins the open one; commits or rolls back at the outermost level.
  class TransactionScope {
   public:
    explicit TransactionScope(Database& db) : db_(db), outermost_(db.beginTransaction()) {}
    ~TransactionScope() {
      if (!finished_) db_.abandonTransaction(outermost_);
    }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    void commit() {
      finished_ = true;
      db_.commitTransaction(outermost_);
    }

   private:
    Database& db_;
    bool outermost_;
    bool finished_ = false;
  };

  explicit Database(std::unique_ptr<detail::Connection> connection);
  bool beginTransaction();
  void commitTransaction(bool outermost);
  void abandonTransaction(bool outermost) noexcept;

  std::unique_ptr<detail::Connection> connection_;
};

/// `name` as a quoted SQL identifier ("a""b"). Only for names the code itself chooses (tables in
/// migrations); values always go through bound parameters. Throws std::invalid_argument for an
/// empty name or one holding a NUL.
std::string quoteIdentifier(std::string_view name);

}  // namespace platform::sql
