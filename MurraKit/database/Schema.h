#pragma once
// The schema of the community database: version 3, its creation and the migrations from
// versions 1 and 2 (kept in SQLite's user_version).
//
// Version 2 added storedProfile.nb_posts (existing profiles get 0); version 3 added the comment
// tables. No step removes data or touches another table.
//
// A value with static members; runs on the caller's thread against a connection it holds.
#include <functional>
#include <string>
#include <vector>

namespace platform::sql {
class Database;
}

namespace murra::database {

class Schema {
 public:
  static constexpr int version = 3;

  /// A block run once the schema has been migrated past `afterVersion`.
  struct AfterVersion {
    int afterVersion;
    std::function<void(platform::sql::Database&)> block;
  };

  /// Creates the eleven tables and six indexes of version 3, in that order.
  static void create(platform::sql::Database& db);
  /// Brings a schema from `oldVersion` to `newVersion`, running each callback right after the
  /// step that passes its version.
  static void migrate(platform::sql::Database& db, int oldVersion, int newVersion,
                      std::vector<AfterVersion> callbacks = {});

  /// Creates or migrates the schema of an open connection in one transaction and sets
  /// user_version to `version`; throws SQLError "Database version <n> newer than config version
  /// 3" for a newer file, changing nothing.
  static void openOrUpgrade(platform::sql::Database& db);
  /// The message of the refusal above.
  static std::string newerVersionMessage(int storedVersion);
};

}  // namespace murra::database
