#pragma once
// The one connection of the community database, shared by every query object.
//
// The file is opened lazily, when the first statement is about to run: the schema is created or
// migrated then (see Schema.h), and a file written by a newer library is refused without being
// changed; the error reaches the caller of that first statement and the next call tries again. A
// file SQLite cannot open, or one that fails its quick check, is moved aside ("<name>.damaged-
// <time>") and made anew: the library then fills it from the service as on a first launch.
//
// Statements and transactions from any thread are serialised by one lock, held by a transaction
// from its beginning to its end. Writes name the table keys they changed; listeners registered
// for those keys are called once the write is committed: at once for a write outside a
// transaction, at the commit of the outermost transaction otherwise, and never when the
// transaction rolls back. Listeners run on the committing thread with the lock released, so they
// may read or write the database themselves.
//
// Lives on any thread.
#include <Platform/SQL/Row.h>
#include <Platform/SQL/Statement.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::sql {
class Database;
}

namespace murra::database {

/// Told that a write changed a table that a query reads.
class QueryListener {
 public:
  virtual ~QueryListener() = default;
  virtual void queryResultsChanged() = 0;
};

/// A listener that calls `onChange`.
std::shared_ptr<QueryListener> makeQueryListener(std::function<void()> onChange);

/// What a statement is: its text and its bound arguments, plus the names used in errors.
struct SqlStatement {
  std::string group;  ///< the query object, "PostQueries"
  std::string name;   ///< the operation, "selectAll"
  std::string sql;
  /// Binds the operation's arguments, positions from 1 as SQLite counts them.
  std::function<void(platform::sql::Statement&)> binder;
};

/// The same, borrowed for one call: nothing is copied, so a statement run once per row of a
/// bulk write costs no allocations of its own. Everything it refers to must outlive the call.
struct SqlStatementRef {
  std::string_view group;
  std::string_view name;
  std::string_view sql;
  const std::function<void(platform::sql::Statement&)>* binder = nullptr;
};

class MurraDriver {
 public:
  /// Nothing touches the file until the first statement runs.
  explicit MurraDriver(std::filesystem::path file);
  ~MurraDriver();
  MurraDriver(const MurraDriver&) = delete;
  MurraDriver& operator=(const MurraDriver&) = delete;

  const std::filesystem::path& file() const { return file_; }

  /// Runs a reading statement and hands each row to `onRow`. A row that cannot be read as the
  /// mapper expects (a NULL or a value of the wrong type in a required column) fails the whole
  /// read with an SQLError naming the query and the column; nothing is written.
  void select(const SqlStatement& statement, const std::function<void(const platform::sql::Row&)>& onRow);
  void selectBorrowed(const SqlStatementRef& statement, const std::function<void(const platform::sql::Row&)>& onRow);

  /// Runs a writing statement and returns the rows it changed; `keys` are announced once the
  /// write is committed (even when no row changed).
  std::int64_t execute(const SqlStatement& statement, std::initializer_list<std::string_view> keys);
  std::int64_t executeBorrowed(const SqlStatementRef& statement, std::initializer_list<std::string_view> keys);

  /// Announces `keys` as written now: at once outside a transaction, at its commit inside one.
  void notify(std::initializer_list<std::string_view> keys);

  /// Runs `fn` in one transaction (nested calls join the outer one); see the top of this file.
  template <typename F>
  std::invoke_result_t<F&> transaction(F&& fn) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      runTransaction([&] { fn(); });
    } else {
      std::optional<R> result;
      runTransaction([&] { result.emplace(fn()); });
      return std::move(*result);
    }
  }

  void addListener(const std::vector<std::string>& keys, const std::shared_ptr<QueryListener>& listener);
  void removeListener(const std::vector<std::string>& keys, const std::shared_ptr<QueryListener>& listener);

  /// Runs `fn` with the open connection under the lock (schema checks, tests, raw reads).
  void withDatabase(const std::function<void(platform::sql::Database&)>& fn);

 private:
  struct Registration {
    std::string key;
    std::shared_ptr<QueryListener> listener;
  };

  platform::sql::Database& openLocked();
  /// Moves a file that cannot be used aside (with what SQLite kept beside it), logged.
  void setDamagedFileAside(const std::string& damage);
  void runTransaction(const std::function<void()>& body);
  void announce(const std::set<std::string>& keys);
  static SqlStatementRef refOf(const SqlStatement& statement) {
    return {statement.group, statement.name, statement.sql, statement.binder ? &statement.binder : nullptr};
  }

  std::filesystem::path file_;
  std::recursive_mutex mutex_;                   // guards db_, depth_, pending_
  std::unique_ptr<platform::sql::Database> db_;  // opened on first use
  int depth_ = 0;                                // transaction nesting, owner thread only
  std::set<std::string> pending_;                // keys written by the open transaction

  std::mutex listenersMutex_;
  std::vector<Registration> listeners_;
};

}  // namespace murra::database
