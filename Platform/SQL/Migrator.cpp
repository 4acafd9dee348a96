/*
 * Keeps migration steps sorted by version and applies those above the database's user_version.
 * add() does the sorting, and both latestVersion() and the loop in migrate() depend on it.
 * migrate() first rejects an open transaction or a newer database, then switches foreign keys off,
 * runs the steps, and leaves switching them back on to a scope guard.
 */
#include <Platform/SQL/Migrator.h>

#include <Platform/SQL/SQLLog.h>
#include <Platform/SQL/Database.h>

#include <sqlite3.h>

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform::sql {
Migrator& Migrator::add(int version, Step step) {
  if (version <= 0) throw std::invalid_argument(fmt::format("migration version {} is not positive", version));
  if (!step) throw std::invalid_argument(fmt::format("migration {} has no step", version));
  // The first entry not below version is both the place to insert and the only place a duplicate
  // can be: with 1 and 3 held, adding 2 lands before 3.
  const auto at = std::lower_bound(migrations_.begin(), migrations_.end(), version,
                                   [](const Migration& m, int v) { return m.version < v; });
  if (at != migrations_.end() && at->version == version)
    throw std::invalid_argument(fmt::format("migration version {} is added twice", version));
  migrations_.insert(at, Migration{version, std::move(step)});
  return *this;
}

Migrator& Migrator::addScript(int version, std::string script) {
  // The step owns the script text, because it runs only when migrate() reaches it.
  return add(version, [script = std::move(script)](Database& db) { db.executeScript(script); });
}

int Migrator::latestVersion() const { return migrations_.empty() ? 0 : migrations_.back().version; }

int Migrator::migrate(Database& db) const {
  if (db.inTransaction())
    throw SQLError(SQLITE_MISUSE, "migrate() runs each step in its own transaction; call it outside one");
  const int current = db.userVersion();
  const int latest = latestVersion();
  if (current > latest)
    throw SQLError(
        SQLITE_ERROR,
        fmt::format("the database is at schema version {}, newer than this build's newest ({})", current, latest));
  if (current == latest) return current;

  // PRAGMA foreign_keys cannot change inside a transaction, so it is switched around the steps.
  const bool enforcing = db.queryOne("PRAGMA foreign_keys", [](const Row& row) {
                             return row.get<bool>(0);
                           }).value_or(false);
  if (enforcing) db.executeScript("PRAGMA foreign_keys = OFF");
  // The destructor runs on return and also when a step throws. It catches its own error, because
  // an exception leaving a destructor ends the process.
  struct Restore {
    Database& db;
    bool enforcing;
    ~Restore() {
      if (!enforcing) return;
      try {
        db.executeScript("PRAGMA foreign_keys = ON");
      } catch (const std::exception& e) {
        sqlLog().error("turning foreign keys back on after a migration failed: {}", e.what());
      }
    }
  } restore{db, enforcing};

  int reached = current;
  for (const auto& migration : migrations_) {
    // At version 2 with steps 1, 2, 4 and 5, only 4 and 5 run; gaps are allowed.
    if (migration.version <= current) continue;
    db.transaction([&] {
      migration.step(db);
      if (enforcing) {
        // The first result column names the table holding the offending row. Throwing inside the
        // transaction undoes the step and leaves user_version as it was.
        const auto broken = db.queryOne("PRAGMA foreign_key_check",
                                        [](const Row& row) { return row.get<std::string>(0); });
        if (broken)
          throw SQLError(SQLITE_CONSTRAINT_FOREIGNKEY,
                         fmt::format("migration to version {} leaves rows in {} that break a foreign key",
                                     migration.version, *broken));
      }
      // The version is an integer from this code, not outside input; PRAGMA takes no parameters.
      db.executeScript(fmt::format("PRAGMA user_version = {}", migration.version));
    });
    reached = migration.version;
    sqlLog().info("database migrated to schema version {}", reached);
  }
  return reached;
}

}  // namespace platform::sql
