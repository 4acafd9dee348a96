#include <Platform/SQL/Database.h>

#include <Platform/SQL/detail/Connection.h>

#include <fmt/core.h>

#include <stdexcept>
#include <utility>

namespace platform::sql {
namespace {

std::string filenameFor(const std::filesystem::path& file) {
  if (file.empty()) throw SQLError(SQLITE_CANTOPEN, "cannot open a database without a file name");
  // SQLite gives names like ":memory:" (and, when URIs are on, "file:...") a meaning of their
  // own; a relative path spelled from the current folder is only ever a file.
  return file.is_absolute() ? file.string() : "./" + file.string();
}

}  // namespace

Database::Database(const std::filesystem::path& file, OpenOptions options)
    : connection_(std::make_unique<detail::Connection>(filenameFor(file), options, false)) {}

Database::Database(std::unique_ptr<detail::Connection> connection) : connection_(std::move(connection)) {}

Database Database::inMemory(OpenOptions options) {
  return Database(std::make_unique<detail::Connection>(":memory:", options, true));
}

Database::Database(Database&& other) noexcept = default;
Database& Database::operator=(Database&& other) noexcept = default;
Database::~Database() = default;

Statement Database::prepare(std::string_view sql) {
  detail::Connection::Use use(*connection_, "prepare");
  return Statement(connection_.get(), connection_->acquire(sql));
}

void Database::executeScript(std::string_view sql) {
  detail::Connection::Use use(*connection_, "executeScript");
  std::string_view rest = sql;
  while (true) {
    std::string_view tail;
    auto prepared = connection_->compile(rest, 0, &tail);
    if (!prepared->stmt) break;                                // only blanks or comments left
    prepared->sql.resize(prepared->sql.size() - tail.size());  // this statement alone, for messages
    if (!prepared->bound.empty())
      throw SQLError(SQLITE_MISUSE, fmt::format("executeScript takes no parameters; \"{}\" has {}", prepared->sql,
                                                prepared->bound.size()));
    connection_->run(*prepared);
    if (tail.size() == rest.size()) break;
    rest = tail;
  }
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(connection_->handle()); }

bool Database::inTransaction() const { return !sqlite3_get_autocommit(connection_->handle()); }

bool Database::beginTransaction() {
  auto& c = *connection_;
  // Held until the transaction ends: no other thread may slip statements into it.
  c.enter("transaction");
  if (c.transactionDepth > 0) {
    ++c.transactionDepth;
    return false;
  }
  try {
    if (!sqlite3_get_autocommit(c.handle()))
      throw SQLError(SQLITE_MISUSE, "transaction(): a transaction begun by a BEGIN statement is already open");
    // IMMEDIATE takes the write lock now (waiting up to the busy timeout) rather than failing
    // half-way through when another connection holds it. A read-only connection cannot take it.
    c.runCached(c.readOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
  } catch (...) {
    c.leave();
    throw;
  }
  c.transactionDepth = 1;
  c.rollbackOnly = false;
  return true;
}

void Database::commitTransaction(bool outermost) {
  auto& c = *connection_;
  struct Leave {
    detail::Connection& c;
    ~Leave() { c.leave(); }
  } leave{c};
  if (!outermost) {
    --c.transactionDepth;
    return;
  }
  if (c.rollbackOnly) {
    c.rollbackQuietly();
    c.transactionDepth = 0;
    c.rollbackOnly = false;
    throw SQLError(SQLITE_ABORT, "transaction rolled back: a nested transaction failed");
  }
  try {
    c.runCached("COMMIT");
  } catch (...) {
    c.rollbackQuietly();
    c.transactionDepth = 0;
    throw;
  }
  c.transactionDepth = 0;
  c.deliverCommittedChanges();
}

void Database::abandonTransaction(bool outermost) noexcept {
  auto& c = *connection_;
  if (!outermost) {
    --c.transactionDepth;
    c.rollbackOnly = true;
  } else {
    c.rollbackQuietly();
    c.transactionDepth = 0;
    c.rollbackOnly = false;
  }
  c.leave();
}

AnyCancellable Database::observeTables(std::set<std::string> tables, std::function<void()> onChange) {
  if (tables.empty()) return AnyCancellable();
  return connection_->observers()->add(std::move(tables),
                                       [onChange = std::move(onChange)](const std::set<std::string>&) { onChange(); });
}

AnyCancellable Database::observeChanges(std::function<void(const std::set<std::string>& tables)> onChange) {
  return connection_->observers()->add({}, std::move(onChange));
}

bool Database::tableExists(std::string_view table) {
  return queryOne(
             "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE",
             [](const Row&) { return true; }, table)
      .has_value();
}

std::vector<std::string> Database::columnNames(std::string_view table) {
  return query(
      "SELECT name FROM pragma_table_info(?) ORDER BY cid", [](const Row& row) { return row.get<std::string>(0); },
      table);
}

int Database::userVersion() {
  return queryOne("PRAGMA user_version", [](const Row& row) { return row.get<int>(0); }).value_or(0);
}

void Database::vacuum() {
  detail::Connection::Use use(*connection_, "vacuum");
  connection_->runCached("VACUUM");
}

void Database::checkpoint(CheckpointMode mode) {
  detail::Connection::Use use(*connection_, "checkpoint");
  int sqliteMode = SQLITE_CHECKPOINT_PASSIVE;
  switch (mode) {
    case CheckpointMode::Passive:
      sqliteMode = SQLITE_CHECKPOINT_PASSIVE;
      break;
    case CheckpointMode::Full:
      sqliteMode = SQLITE_CHECKPOINT_FULL;
      break;
    case CheckpointMode::Restart:
      sqliteMode = SQLITE_CHECKPOINT_RESTART;
      break;
    case CheckpointMode::Truncate:
      sqliteMode = SQLITE_CHECKPOINT_TRUNCATE;
      break;
  }
  const int rc = sqlite3_wal_checkpoint_v2(connection_->handle(), nullptr, sqliteMode, nullptr, nullptr);
  if (rc != SQLITE_OK) connection_->fail("checkpoint");
}

bool Database::isReadOnly() const { return connection_->readOnly(); }

StatementCacheStats Database::statementCacheStats() const { return connection_->cacheStats(); }

std::string quoteIdentifier(std::string_view name) {
  if (name.empty()) throw std::invalid_argument("an SQL identifier cannot be empty");
  if (name.find('\0') != std::string_view::npos) throw std::invalid_argument("an SQL identifier cannot hold NUL");
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace platform::sql
