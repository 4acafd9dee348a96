#include <core/MurraLog.h>
#include <Platform/Storage/Container.h>
#include <Platform/SQL/Database.h>
#include <Platform/SQL/SQLError.h>
#include <Platform/Storage/DamagedFile.h>
#include <database/MurraDriver.h>
#include <database/Schema.h>
#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace murra::database {
namespace {

class FunctionListener final : public QueryListener {
 public:
  explicit FunctionListener(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  void queryResultsChanged() override {
    if (onChange_) onChange_();
  }

 private:
  std::function<void()> onChange_;
};

}  // namespace

std::shared_ptr<QueryListener> makeQueryListener(std::function<void()> onChange) {
  return std::make_shared<FunctionListener>(std::move(onChange));
}

MurraDriver::MurraDriver(std::filesystem::path file) : file_(std::move(file)) {}

MurraDriver::~MurraDriver() = default;

platform::sql::Database& MurraDriver::openLocked() {
  if (db_) return *db_;
  std::error_code ec;
  // A file or a link where the folder belongs is set aside and the folder made anew: left
  // there, it would fail every launch.
  try {
    if (file_.has_parent_path()) platform::createPrivateFolder(file_.parent_path());
  } catch (const std::exception& e) {
    throw platform::sql::SQLError(SQLITE_CANTOPEN,
                                  fmt::format("cannot create the folder of {}: {}", file_.string(), e.what()));
  }
  // What SQLite keeps beside the file must be files: anything else in their place (a folder) holds
  // no data of the database and would refuse every write, so it is set aside and SQLite makes
  // them anew.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    auto companion = file_;
    companion += suffix;
    const auto status = std::filesystem::symlink_status(companion, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) continue;
    databaseLog().error("[MurraDatabase] {} is not a file; it is set aside", companion.filename().string());
    platform::setAsideDamaged(companion, "not a file");
  }
  if (std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
    // A file of a newer library is refused before the read-write open, which would switch its
    // journal to WAL: such a file must stay exactly as it is. A file that is not a database, or
    // fails SQLite's quick check, would stop every launch: it is moved aside and made anew, and
    // the library fills it from the service as on a first launch.
    std::optional<int> stored;
    std::string damage;
    try {
      platform::sql::Database probe(file_, {.mode = platform::sql::OpenMode::ReadOnly});
      stored = probe.userVersion();
      const auto check = probe.queryOne("PRAGMA quick_check", [](const platform::sql::Row& row) {
        return row.get<std::optional<std::string>>(0).value_or(std::string());
      });
      if (!check || *check != "ok") damage = "the quick check found: " + check.value_or(std::string("nothing"));
    } catch (const platform::sql::SQLError& e) {
      damage = e.what();
    }
    if (damage.empty() && stored && *stored > Schema::version)
      throw platform::sql::SQLError(SQLITE_ERROR, Schema::newerVersionMessage(*stored));
    if (!damage.empty()) setDamagedFileAside(damage);
  }
  auto db = std::make_unique<platform::sql::Database>(
      file_, platform::sql::OpenOptions{.mode = platform::sql::OpenMode::ReadWriteCreate,
                                        .busyTimeout = std::chrono::milliseconds(5000),
                                        .statementCacheCapacity = 128});
  Schema::openOrUpgrade(*db);
  db_ = std::move(db);
  return *db_;
}

void MurraDriver::setDamagedFileAside(const std::string& damage) {
  databaseLog().error("[MurraDatabase] the community database cannot be used ({}); it is set aside and made anew",
                      damage);
  platform::setAsideDamaged(file_, damage);
  // What SQLite kept beside it belongs to the damaged file, never to the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    auto companion = file_;
    companion += suffix;
    std::error_code ec;
    std::filesystem::remove_all(companion, ec);
  }
}

void MurraDriver::withDatabase(const std::function<void(platform::sql::Database&)>& fn) {
  std::lock_guard lock(mutex_);
  fn(openLocked());
}

void MurraDriver::select(const SqlStatement& statement, const std::function<void(const platform::sql::Row&)>& onRow) {
  selectBorrowed(refOf(statement), onRow);
}

void MurraDriver::selectBorrowed(const SqlStatementRef& statement,
                                 const std::function<void(const platform::sql::Row&)>& onRow) {
  std::lock_guard lock(mutex_);
  platform::sql::Database& db = openLocked();
  platform::sql::Statement prepared = db.prepare(statement.sql);
  if (statement.binder) (*statement.binder)(prepared);
  while (prepared.step()) {
    try {
      onRow(prepared.row());
    } catch (const platform::sql::SQLError& e) {
      // Say which query met the malformed row; the row itself (and every other) is left as is.
      throw platform::sql::SQLError(e.extendedCode(),
                                    fmt::format("{}:{}: {}", statement.group, statement.name, e.what()));
    }
  }
}

std::int64_t MurraDriver::execute(const SqlStatement& statement, std::initializer_list<std::string_view> keys) {
  return executeBorrowed(refOf(statement), keys);
}

std::int64_t MurraDriver::executeBorrowed(const SqlStatementRef& statement,
                                          std::initializer_list<std::string_view> keys) {
  std::unique_lock lock(mutex_);
  platform::sql::Database& db = openLocked();
  std::int64_t changed = 0;
  {
    platform::sql::Statement prepared = db.prepare(statement.sql);
    if (statement.binder) (*statement.binder)(prepared);
    changed = prepared.run();
  }
  if (depth_ > 0) {
    pending_.insert(keys.begin(), keys.end());
    return changed;
  }
  lock.unlock();
  announce(std::set<std::string>(keys.begin(), keys.end()));
  return changed;
}

void MurraDriver::notify(std::initializer_list<std::string_view> keys) {
  std::unique_lock lock(mutex_);
  if (depth_ > 0) {
    pending_.insert(keys.begin(), keys.end());
    return;
  }
  lock.unlock();
  announce(std::set<std::string>(keys.begin(), keys.end()));
}

void MurraDriver::runTransaction(const std::function<void()>& body) {
  std::unique_lock lock(mutex_);
  platform::sql::Database& db = openLocked();
  const bool outermost = depth_ == 0;
  ++depth_;
  try {
    db.transaction(body);
  } catch (...) {
    --depth_;
    // Only the outermost level knows whether anything commits: a failed inner block dooms the
    // whole transaction, which then ends in an error at the outermost level.
    if (outermost) pending_.clear();
    throw;
  }
  --depth_;
  if (!outermost) return;
  std::set<std::string> keys = std::move(pending_);
  pending_.clear();
  lock.unlock();
  announce(keys);
}

void MurraDriver::addListener(const std::vector<std::string>& keys, const std::shared_ptr<QueryListener>& listener) {
  if (!listener) return;
  std::lock_guard lock(listenersMutex_);
  for (const std::string& key : keys) listeners_.push_back(Registration{key, listener});
}

void MurraDriver::removeListener(const std::vector<std::string>& keys, const std::shared_ptr<QueryListener>& listener) {
  std::lock_guard lock(listenersMutex_);
  std::erase_if(listeners_, [&](const Registration& r) {
    return r.listener == listener && std::find(keys.begin(), keys.end(), r.key) != keys.end();
  });
}

void MurraDriver::announce(const std::set<std::string>& keys) {
  if (keys.empty()) return;
  std::vector<std::shared_ptr<QueryListener>> toCall;
  {
    std::lock_guard lock(listenersMutex_);
    for (const Registration& r : listeners_) {
      if (!keys.contains(r.key)) continue;
      // A listener on several written keys hears of the write once.
      if (std::find(toCall.begin(), toCall.end(), r.listener) == toCall.end()) toCall.push_back(r.listener);
    }
  }
  for (const auto& listener : toCall) {
    try {
      listener->queryResultsChanged();
    } catch (const std::exception& e) {
      // The write is committed; a failing listener must not turn it into a reported failure.
      std::string names;
      for (const std::string& key : keys) names += (names.empty() ? "" : ",") + key;
      databaseLog().error("a listener of {} failed: {}", names, e.what());
    }
  }
}

}  // namespace murra::database
