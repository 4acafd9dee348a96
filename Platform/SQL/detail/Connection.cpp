#include <Platform/SQL/detail/Connection.h>

#include <Platform/Core/Fatal.h>
#include <Platform/SQL/SQLLog.h>

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace platform::sql::detail {
namespace {

std::string lowercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// SQLite's own tables (sqlite_schema, sqlite_sequence, sqlite_stat1...) are bookkeeping, not data
// anyone observes.
bool isInternalTable(const char* table) { return std::strncmp(table, "sqlite_", 7) == 0; }

// Statement text for error messages. It never holds values (they are bound), but it can be long.
std::string describe(std::string_view sql) {
  constexpr std::size_t kMax = 160;
  std::string text(sql.substr(0, kMax));
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (sql.size() > kMax) text += "...";
  return text;
}

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// ---- observers --------------------------------------------------------------------------------

AnyCancellable ObserverList::add(std::set<std::string> tables, Callback callback) {
  auto entry = std::make_shared<Entry>();
  for (const auto& table : tables) entry->tables.insert(lowercased(table));
  entry->callback = std::move(callback);
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  }
  // The handle holds both weakly: it may be cancelled after the database has closed.
  return AnyCancellable([list = weak_from_this(), weakEntry = std::weak_ptr<Entry>(entry)] {
    const auto cancelled = weakEntry.lock();
    if (!cancelled) return;
    cancelled->active = false;
    if (const auto strong = list.lock()) strong->remove(cancelled);
  });
}

void ObserverList::remove(const std::shared_ptr<Entry>& entry) {
  std::lock_guard lock(mutex_);
  std::erase(entries_, entry);
}

void ObserverList::notify(const std::set<std::string>& changed) {
  std::vector<std::shared_ptr<Entry>> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = entries_;
  }
  std::set<std::string> lowered;
  for (const auto& table : changed) lowered.insert(lowercased(table));
  for (const auto& entry : snapshot) {
    // An observer cancelled by an earlier one in this round is not called.
    if (!entry->active) continue;
    const bool interested = entry->tables.empty() ||
                            std::any_of(entry->tables.begin(), entry->tables.end(),
                                        [&](const std::string& t) { return lowered.count(t) > 0; });
    if (!interested) continue;
    try {
      entry->callback(changed);
    } catch (const std::exception& e) {
      sqlLog().error("a change observer failed and missed this change: {}", e.what());
    } catch (...) {
      sqlLog().error("a change observer failed with a non-standard exception and missed this change");
    }
  }
}

// ---- connection -------------------------------------------------------------------------------

Connection::Connection(const std::string& filename, const OpenOptions& options, bool inMemory)
    : readOnly_(!inMemory && options.mode == OpenMode::ReadOnly), cacheCapacity_(options.statementCacheCapacity) {
  // NOMUTEX: SQLite's own per-connection lock is redundant, as a connection is used by one
  // thread at a time. No SQLITE_OPEN_URI: a file name is only ever a file name.
  int flags = SQLITE_OPEN_NOMUTEX;
  if (inMemory || options.mode == OpenMode::ReadWriteCreate) {
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  } else if (options.mode == OpenMode::ReadWrite) {
    flags |= SQLITE_OPEN_READWRITE;
  } else {
    flags |= SQLITE_OPEN_READONLY;
  }
  const int rc = sqlite3_open_v2(filename.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SQLError(extended, fmt::format("cannot open database {}: {}", filename, message));
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    const auto timeout = std::clamp<std::chrono::milliseconds::rep>(options.busyTimeout.count(), 0, INT_MAX);
    sqlite3_busy_timeout(db_, static_cast<int>(timeout));
    sqlite3_set_authorizer(db_, &Connection::onAuthorize, this);
    sqlite3_update_hook(db_, &Connection::onUpdate, this);
    sqlite3_rollback_hook(db_, &Connection::onRollback, this);

    if (!inMemory && !readOnly_) {
      // Reading the header here also makes a file that is not a database fail now, not later.
      auto pragma = compile("PRAGMA journal_mode=WAL", 0, nullptr);
      const std::string mode = step(*pragma) == SQLITE_ROW
                                   ? lowercased(reinterpret_cast<const char*>(sqlite3_column_text(pragma->stmt, 0)))
                                   : "";
      if (mode != "wal")
        sqlLog().warning("database {} stays in journal mode '{}': WAL is not available", filename, mode);
    } else if (!inMemory) {
      auto pragma = compile("PRAGMA schema_version", 0, nullptr);
      run(*pragma);
    }
    auto foreignKeys = compile("PRAGMA foreign_keys=ON", 0, nullptr);
    run(*foreignKeys);
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

Connection::~Connection() {
  if (liveStatements > 0)
    fatal(fmt::format("Database closed while {} of its statements are still alive", liveStatements));
  cache_.clear();  // finalizes the cached statements
  if (const int rc = sqlite3_close_v2(db_); rc != SQLITE_OK)
    sqlLog().error("closing a database failed: {}", sqlite3_errstr(rc));
}

void Connection::enter(const char* where) {
#ifndef NDEBUG
  const auto me = std::this_thread::get_id();
  if (user_.load(std::memory_order_relaxed) != me) {
    std::thread::id nobody;
    if (!user_.compare_exchange_strong(nobody, me, std::memory_order_acquire)) {
      sqlLog().fault("Database::{} called while another thread is using the database", where);
      std::abort();
    }
  }
  ++useDepth_;
#else
  (void)where;
#endif
}

void Connection::leave() {
#ifndef NDEBUG
  if (--useDepth_ == 0) user_.store(std::thread::id{}, std::memory_order_release);
#endif
}

// ---- statements -------------------------------------------------------------------------------

std::unique_ptr<Prepared> Connection::compile(std::string_view sql, unsigned flags, std::string_view* tail) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) throw SQLError(SQLITE_TOOBIG, "statement text too long");
  auto prepared = std::make_unique<Prepared>();
  prepared->sql = std::string(sql);
  const char* rest = nullptr;
  collecting_ = &prepared->writeTables;
  const int rc = sqlite3_prepare_v3(db_, prepared->sql.data(), static_cast<int>(prepared->sql.size()), flags,
                                    &prepared->stmt, &rest);
  collecting_ = nullptr;
  if (rc != SQLITE_OK) fail(describe(sql));
  if (tail) {
    const auto consumed = static_cast<std::size_t>(rest - prepared->sql.data());
    *tail = sql.substr(consumed);
  }
  if (prepared->stmt) {
    prepared->bound.assign(static_cast<std::size_t>(sqlite3_bind_parameter_count(prepared->stmt)), false);
    prepared->readOnly = sqlite3_stmt_readonly(prepared->stmt) != 0;
  }
  return prepared;
}

std::unique_ptr<Prepared> Connection::acquire(std::string_view sql) {
  const auto found = cache_.find(sql);
  if (found != cache_.end() && found->second.idle) {
    ++hits_;
    --idleCount_;
    CacheEntry& entry = found->second;
    entry.lastUse = ++useClock_;
    ++entry.out;
    auto prepared = std::move(entry.idle);
    prepared->cacheEntry = &entry;
    return prepared;
  }
  ++misses_;
  std::string_view tail;
  auto prepared = compile(sql, SQLITE_PREPARE_PERSISTENT, &tail);
  if (!prepared->stmt) throw SQLError(SQLITE_MISUSE, fmt::format("no statement in \"{}\"", describe(sql)));
  if (!isBlank(tail)) {
    // SQLite would quietly ignore everything after the first statement; refuse instead. What is
    // left may be only a comment, which compiles to nothing.
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(db_, tail.data(), static_cast<int>(tail.size()), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next)
      throw SQLError(
          SQLITE_MISUSE,
          fmt::format("\"{}\" holds more than one statement; scripts run through executeScript", describe(sql)));
  }
  return prepared;
}

void Connection::recycle(std::unique_ptr<Prepared> prepared) noexcept {
  sqlite3_reset(prepared->stmt);  // returns the last step's error, already reported
  sqlite3_clear_bindings(prepared->stmt);
  std::fill(prepared->bound.begin(), prepared->bound.end(), false);
  prepared->started = false;
  if (cacheCapacity_ == 0) return;
  // A statement taken from the cache goes back to its entry without a lookup (the text would be
  // hashed and compared a second time).
  CacheEntry* home = static_cast<CacheEntry*>(std::exchange(prepared->cacheEntry, nullptr));
  if (home) --home->out;
  if (!home) {
    if (const auto found = cache_.find(prepared->sql); found != cache_.end()) home = &found->second;
  }
  if (home) {
    if (home->idle) return;  // one idle copy per text is enough
    home->idle = std::move(prepared);
    home->lastUse = ++useClock_;
    ++idleCount_;
    return;
  }
  try {
    if (cache_.size() >= cacheCapacity_) {
      // A linear search, but only when a new text comes in, which costs a compile anyway. An
      // entry whose statement is out stays (the statement comes back to it).
      auto oldest = cache_.end();
      for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->second.out == 0 && (oldest == cache_.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
      if (oldest == cache_.end()) return;  // every text is in use: this one is not kept
      if (oldest->second.idle) --idleCount_;
      cache_.erase(oldest);
    }
    std::string key = prepared->sql;
    cache_.emplace(std::move(key), CacheEntry{std::move(prepared), ++useClock_});
    ++idleCount_;
  } catch (...) {
    // Out of memory while caching: the statement is simply not kept.
  }
}

StatementCacheStats Connection::cacheStats() const { return StatementCacheStats{hits_, misses_, idleCount_}; }

int Connection::step(Prepared& prepared) {
  if (!prepared.started) {
    for (std::size_t i = 0; i < prepared.bound.size(); ++i) {
      if (prepared.bound[i]) continue;
      const char* name = sqlite3_bind_parameter_name(prepared.stmt, static_cast<int>(i + 1));
      throw SQLError(SQLITE_RANGE, fmt::format("\"{}\": parameter {} ({}) has no value bound", describe(prepared.sql),
                                               i + 1, name ? name : "?"));
    }
    if (notifying_ && !prepared.readOnly)
      throw SQLError(SQLITE_MISUSE,
                     fmt::format("\"{}\" writes while change observers are being called", describe(prepared.sql)));
    prepared.started = true;
  }
  const auto changesBefore = sqlite3_total_changes64(db_);
  // SQLite recompiles a statement inside step after a schema change; the authorizer then adds
  // what the new plan writes to (triggers created since, say).
  collecting_ = &prepared.writeTables;
  const int rc = sqlite3_step(prepared.stmt);
  collecting_ = nullptr;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    if (!prepared.writeTables.empty() && sqlite3_total_changes64(db_) != changesBefore)
      pending_.insert(prepared.writeTables.begin(), prepared.writeTables.end());
    if (rc == SQLITE_DONE) deliverCommittedChanges();
    return rc;
  }
  const int extended = sqlite3_extended_errcode(db_);
  const std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(prepared.stmt);
  prepared.started = false;
  throw SQLError(extended, fmt::format("\"{}\": {}", describe(prepared.sql), message));
}

void Connection::run(Prepared& prepared) {
  while (step(prepared) == SQLITE_ROW) {
  }
}

void Connection::runCached(std::string_view sql) {
  auto prepared = acquire(sql);
  try {
    run(*prepared);
  } catch (...) {
    recycle(std::move(prepared));
    throw;
  }
  recycle(std::move(prepared));
}

void Connection::fail(std::string_view context) const {
  throw SQLError(sqlite3_extended_errcode(db_), fmt::format("\"{}\": {}", context, sqlite3_errmsg(db_)));
}

void Connection::bindFailed(int rc, const Prepared& prepared, int index) const {
  if (rc == SQLITE_OK) return;
  if (rc == SQLITE_RANGE)
    throw SQLError(SQLITE_RANGE, fmt::format("\"{}\" has no parameter {} (it has {})", describe(prepared.sql), index,
                                             prepared.bound.size()));
  throw SQLError(sqlite3_extended_errcode(db_), fmt::format("\"{}\": binding parameter {} failed: {}",
                                                            describe(prepared.sql), index, sqlite3_errmsg(db_)));
}

// ---- change tracking --------------------------------------------------------------------------

int Connection::onAuthorize(void* self, int action, const char* a, const char*, const char*, const char*) {
  auto* connection = static_cast<Connection*>(self);
  if (!connection->collecting_ || !a) return SQLITE_OK;
  if (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE) return SQLITE_OK;
  if (isInternalTable(a)) return SQLITE_OK;
  auto& tables = *connection->collecting_;
  if (std::find(tables.begin(), tables.end(), a) == tables.end()) tables.emplace_back(a);
  return SQLITE_OK;
}

void Connection::onUpdate(void* self, int, const char*, const char* table, sqlite3_int64) {
  auto* connection = static_cast<Connection*>(self);
  if (connection->lastUpdated_ == table || isInternalTable(table)) return;
  connection->lastUpdated_ = table;
  connection->pending_.insert(connection->lastUpdated_);
}

void Connection::onRollback(void* self) {
  auto* connection = static_cast<Connection*>(self);
  connection->pending_.clear();
  connection->lastUpdated_.clear();
}

void Connection::deliverCommittedChanges() noexcept {
  // With no transaction open, whatever is pending has been committed: a rollback would have
  // emptied the set through the rollback hook.
  if (notifying_ || transactionDepth > 0 || pending_.empty() || !sqlite3_get_autocommit(db_)) return;
  std::set<std::string> changed;
  changed.swap(pending_);
  lastUpdated_.clear();
  notifying_ = true;
  observers_->notify(changed);
  notifying_ = false;
}

void Connection::rollbackQuietly() noexcept {
  if (sqlite3_get_autocommit(db_)) return;  // SQLite rolled back by itself already
  try {
    runCached("ROLLBACK");
  } catch (const std::exception& e) {
    sqlLog().error("rolling back a transaction failed: {}", e.what());
  }
}

}  // namespace platform::sql::detail
