/*
 * Binds values to a prepared statement, steps or runs it, and hands it back to its connection when
 * the Statement is destroyed. Calls that touch the connection first create a Connection::Use
 * naming the operation. Binding also records which parameters were set, in prepared_->bound.
 * Whichever Statement holds prepared_ owns the statement; a moved-from one holds null and may only
 * be assigned to or destroyed.
 */
#include <Platform/SQL/Statement.h>

#include <Platform/SQL/SQLError.h>
#include <Platform/SQL/detail/Connection.h>

#include <fmt/core.h>

#include <climits>

namespace platform::sql {

Statement::Statement(detail::Connection* connection, std::unique_ptr<detail::Prepared> prepared)
    : connection_(connection), prepared_(std::move(prepared)) {
  // Counted once per prepared statement, not per object: moves leave the count alone, and the
  // destructor that still holds prepared_ takes it down.
  ++connection_->liveStatements;
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), prepared_(std::move(other.prepared_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // Takes over the statement held so far and gives it back at the end of this block, after the
    // new one is in place. If nothing was held, old is empty and its destructor does nothing.
    Statement old(std::move(*this));
    connection_ = other.connection_;
    prepared_ = std::move(other.prepared_);
  }
  return *this;
}

Statement::~Statement() {
  // A moved-from Statement has nothing to return and must not lower the count a second time.
  if (!prepared_) return;
  detail::Connection::Use use(*connection_, "~Statement");
  --connection_->liveStatements;
  // Resetting an unfinished write in autocommit mode commits it, so announce after giving it back.
  connection_->recycle(std::move(prepared_));
  connection_->deliverCommittedChanges();
}

const std::string& Statement::sql() const { return prepared_->sql; }

int Statement::parameterCount() const { return static_cast<int>(prepared_->bound.size()); }

int Statement::parameterIndex(std::string_view name) const {
  // SQLite needs a NUL-terminated name, which a string_view does not promise.
  const std::string text(name);
  int index = sqlite3_bind_parameter_index(prepared_->stmt, text.c_str());
  // SQLite's parameter names include their prefix, and index 0 means not found. A bare "id" is
  // therefore tried again as ":id", while a parameter written "@id" or "$id" must be asked for
  // with its prefix.
  if (index == 0 && !text.empty() && text.front() != ':' && text.front() != '@' && text.front() != '$')
    index = sqlite3_bind_parameter_index(prepared_->stmt, (":" + text).c_str());
  if (index == 0) throw SQLError(SQLITE_RANGE, fmt::format("\"{}\" has no parameter named {}", prepared_->sql, name));
  return index;
}

bool Statement::isReadOnly() const { return prepared_->readOnly; }

namespace {

// Marks parameter `index` bound once SQLite has accepted the value.
void markBound(detail::Prepared& prepared, int index) { prepared.bound[static_cast<std::size_t>(index - 1)] = true; }

}  // namespace

Statement& Statement::bindNull(int index) {
  detail::Connection::Use use(*connection_, "bind");
  connection_->bindFailed(sqlite3_bind_null(prepared_->stmt, index), *prepared_, index);
  // Parameters count from 1 and the bound flags from 0, so parameter 1 sets flag 0. A NULL bound
  // on purpose counts as bound, unlike a parameter never set.
  markBound(*prepared_, index);
  return *this;
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
  detail::Connection::Use use(*connection_, "bind");
  connection_->bindFailed(sqlite3_bind_int64(prepared_->stmt, index, value), *prepared_, index);
  markBound(*prepared_, index);
  return *this;
}

Statement& Statement::bindDouble(int index, double value) {
  detail::Connection::Use use(*connection_, "bind");
  connection_->bindFailed(sqlite3_bind_double(prepared_->stmt, index, value), *prepared_, index);
  markBound(*prepared_, index);
  return *this;
}

Statement& Statement::bindText(int index, std::string_view value) {
  detail::Connection::Use use(*connection_, "bind");
  // Copied (SQLITE_TRANSIENT): the caller's string may be gone before the statement runs.
  connection_->bindFailed(
      sqlite3_bind_text64(prepared_->stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
      *prepared_, index);
  markBound(*prepared_, index);
  return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> value) {
  detail::Connection::Use use(*connection_, "bind");
  // An empty span may have no data pointer, and SQLite binds a null pointer as NULL, not as a
  // zero-length blob.
  static const std::uint8_t kEmpty = 0;
  const void* data = value.empty() ? &kEmpty : value.data();
  connection_->bindFailed(sqlite3_bind_blob64(prepared_->stmt, index, data, value.size(), SQLITE_TRANSIENT), *prepared_,
                          index);
  markBound(*prepared_, index);
  return *this;
}

// The largest value that fits is 9223372036854775807. The message gives the parameter's index and
// leaves the value out.
void Statement::throwOutOfRange(int index) const {
  throw SQLError(SQLITE_RANGE, fmt::format("\"{}\": the value for parameter {} does not fit a 64-bit integer",
                                           prepared_->sql, index));
}

bool Statement::step() {
  detail::Connection::Use use(*connection_, "step");
  // True means a row is ready to read; any other result returned here gives false.
  return connection_->step(*prepared_) == SQLITE_ROW;
}

// A SELECT run just after a DELETE of three rows returns 0, not 3.
std::int64_t Statement::run() {
  detail::Connection::Use use(*connection_, "run");
  connection_->run(*prepared_);
  // sqlite3_changes64 keeps the count of the last insert, update or delete, whichever statement
  // that was; only a statement that writes rows may report it.
  return prepared_->writeTables.empty() ? 0 : sqlite3_changes64(connection_->handle());
}

void Statement::reset() {
  detail::Connection::Use use(*connection_, "reset");
  sqlite3_reset(prepared_->stmt);
  // Only the execution state is cleared; bound values and their flags stay, so the statement can
  // run again with the same parameters.
  prepared_->started = false;
  // Resetting an unfinished autocommit write can commit it, so observers are told here, once the
  // statement is no longer active.
  connection_->deliverCommittedChanges();
}

void Statement::clearBindings() {
  detail::Connection::Use use(*connection_, "clearBindings");
  sqlite3_clear_bindings(prepared_->stmt);
  // SQLite has just set its parameters back to NULL, so the flags are cleared with them to keep
  // both in step.
  std::fill(prepared_->bound.begin(), prepared_->bound.end(), false);
}

}  // namespace platform::sql
