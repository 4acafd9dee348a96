#pragma once
// Internal to Platform/SQL (included by its .cpp files only, as it pulls in <sqlite3.h>): the
// state behind a Database. One SQLite connection, its statement cache, the per-transaction set of
// changed tables and the observers told about them.
//
// Changed tables come from two sources, because neither covers every write alone: the update
// hook names the table of each changed row (but is silent for WITHOUT ROWID tables and for a
// DELETE without WHERE, which SQLite runs as a truncation), and the authorizer names, while a
// statement is prepared, every table it may insert into, update or delete from (triggers and
// foreign-key actions included); those names count once the statement has changed any row.
// A rollback discards the set; once a statement ends with no transaction open, the set is
// announced.
//
// Lives on its database's thread (see Database.h); only the observer list has a lock, because
// observer handles may be cancelled from any thread.
#include <Platform/SQL/Database.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::sql::detail {

/// One compiled statement and what this module knows about it.
struct Prepared {
  Prepared() = default;
  ~Prepared() { sqlite3_finalize(stmt); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  sqlite3_stmt* stmt = nullptr;
  std::string sql;
  /// Tables the statement may write to (from the authorizer).
  std::vector<std::string> writeTables;
  /// Which parameters have a value; all must before the first step.
  std::vector<bool> bound;
  /// Stepped since the last reset.
  bool started = false;
  bool readOnly = true;
  /// The cache entry of its text while it is out of the cache (see Connection::acquire), so
  /// handing it back looks nothing up; null for a text not cached yet.
  void* cacheEntry = nullptr;
};

/// The registered change observers; shared with their cancel handles, which may outlive the
/// database and run on any thread.
class ObserverList : public std::enable_shared_from_this<ObserverList> {
 public:
  using Callback = std::function<void(const std::set<std::string>& tables)>;

  /// `tables` empty: told of every change. Names are compared lower-cased.
  AnyCancellable add(std::set<std::string> tables, Callback callback);
  /// Calls every observer interested in `changed`; an observer's exception is logged, not passed on.
  void notify(const std::set<std::string>& changed);

 private:
  struct Entry {
    std::set<std::string> tables;
    Callback callback;
    std::atomic<bool> active{true};
  };
  void remove(const std::shared_ptr<Entry>& entry);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

class Connection {
 public:
  /// `filename` is passed to SQLite as is (":memory:" for memory).
  Connection(const std::string& filename, const OpenOptions& options, bool inMemory);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  bool readOnly() const { return readOnly_; }

  /// Marks the connection in use by this thread (nested calls on the same thread are fine);
  /// debug builds stop the process when another thread is using it.
  void enter(const char* where);
  void leave();
  class Use {
   public:
    Use(Connection& connection, const char* where) : connection_(connection) { connection_.enter(where); }
    ~Use() { connection_.leave(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    Connection& connection_;
  };

  /// A statement for `sql`, from the cache when an idle one is there, else compiled; text that
  /// holds more than one statement is refused.
  std::unique_ptr<Prepared> acquire(std::string_view sql);
  /// Resets `prepared`, clears its bindings and keeps it in the cache (or drops it).
  void recycle(std::unique_ptr<Prepared> prepared) noexcept;
  /// Compiles the first statement of `sql`; `tail` receives the rest.
  std::unique_ptr<Prepared> compile(std::string_view sql, unsigned flags, std::string_view* tail);

  /// One sqlite3_step with change tracking; returns SQLITE_ROW or SQLITE_DONE, throws otherwise.
  int step(Prepared& prepared);
  /// Steps to the end.
  void run(Prepared& prepared);
  /// Runs an internal statement without parameters through the cache.
  void runCached(std::string_view sql);

  [[noreturn]] void fail(std::string_view context) const;
  void bindFailed(int rc, const Prepared& prepared, int index) const;

  /// Tells the observers about committed changes, when there are some and no transaction is open.
  void deliverCommittedChanges() noexcept;
  /// Rolls back the open transaction, if SQLite has not already; failures are logged.
  void rollbackQuietly() noexcept;

  std::shared_ptr<ObserverList> observers() const { return observers_; }
  StatementCacheStats cacheStats() const;

  int transactionDepth = 0;
  /// A nested transaction failed: the outermost one must roll back.
  bool rollbackOnly = false;
  std::size_t liveStatements = 0;

 private:
  static int onAuthorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
  static void onUpdate(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid);
  static void onRollback(void* self);

  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  std::size_t cacheCapacity_;

  // The statement cache: one idle statement per SQL text at most, the least recently used text
  // dropped first. Entries stay put while their statement is out, so a warm execute() allocates
  // nothing here.
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct CacheEntry {
    std::unique_ptr<Prepared> idle;
    std::uint64_t lastUse = 0;
    /// Statements of this text that are out; an entry is never evicted while one is (their
    /// `cacheEntry` points at it, and unordered_map keeps an entry's address until it is erased).
    std::size_t out = 0;
  };
  std::unordered_map<std::string, CacheEntry, StringHash, std::equal_to<>> cache_;
  std::uint64_t useClock_ = 0;
  std::size_t idleCount_ = 0;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;

  // Where the authorizer puts the tables of the statement being compiled, if anywhere.
  std::vector<std::string>* collecting_ = nullptr;
  // Tables changed in the open transaction (or the running autocommit statement).
  std::set<std::string> pending_;
  // The table the update hook named last, so a bulk write costs one set lookup, not one per row.
  std::string lastUpdated_;
  bool notifying_ = false;
  std::shared_ptr<ObserverList> observers_ = std::make_shared<ObserverList>();

#ifndef NDEBUG
  std::atomic<std::thread::id> user_{};
  int useDepth_ = 0;
#endif
};

}  // namespace platform::sql::detail
