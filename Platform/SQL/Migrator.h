#pragma once
// Schema migrations: numbered steps that bring a database from the version in its header
// (`PRAGMA user_version`, 0 for a new file) to the newest one this build knows.
//
// Each step runs in its own transaction together with the version bump, so a step that fails
// rolls back and leaves the database at the version before it (migrate() then throws). Steps at
// or below the current version are skipped. A database newer than the newest step is refused
// with SQLError (SQLITE_ERROR): this build does not know its schema.
//
// Steps run with foreign-key enforcement off, so a step may rebuild a table (create the new one,
// copy, drop the old, rename) without cascading deletes into the tables that refer to it. Before
// a step commits, `PRAGMA foreign_key_check` must find nothing, or the step fails. Enforcement is
// restored afterwards.
//
// A Migrator is a value (a list of steps); migrate() runs on the database's thread.
#include <functional>
#include <string>
#include <vector>

namespace platform::sql {

class Database;

class Migrator {
 public:
  using Step = std::function<void(Database& db)>;

  /// Adds the step that brings the schema to `version` (> 0, each version once; any order).
  /// Throws std::invalid_argument otherwise.
  Migrator& add(int version, Step step);
  /// Adds a step that runs `script` through Database::executeScript.
  Migrator& addScript(int version, std::string script);

  /// The highest version of any step; 0 with none.
  int latestVersion() const;

  /// Applies the steps newer than the database's version, in order; returns the version reached.
  /// Must be called outside a transaction (SQLError SQLITE_MISUSE otherwise).
  int migrate(Database& db) const;

 private:
  struct Migration {
    int version;
    Step step;
  };
  std::vector<Migration> migrations_;  // ascending by version
};

}  // namespace platform::sql
