#pragma once
// The exported database object and its companion. The database forwards to the library's one
// database over a driver and hands out its eleven query objects as the exported query classes;
// the companion builds a database from a driver and names the schema.
//
// The app calls none of these; they are the library's public surface. Any thread.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitQueries.h>

#include <memory>

namespace murra::database {
class MurraDatabase;
class MurraDriver;
}  // namespace murra::database

class MURRAKIT_EXPORT MurraKitMURRADatabase {
 public:
  explicit MurraKitMURRADatabase(std::shared_ptr<murra::database::MurraDatabase> database);

  MurraKitActionQueries actionQueries() const;
  MurraKitActivityQueries activityQueries() const;
  MurraKitCommentListsQueries commentListsQueries() const;
  MurraKitCommentQueries commentQueries() const;
  MurraKitPostListsQueries postListsQueries() const;
  MurraKitPostQueries postQueries() const;
  MurraKitProfileListsQueries profileListsQueries() const;
  MurraKitProfileQueries profileQueries() const;
  MurraKitProjectListsQueries projectListsQueries() const;
  MurraKitProjectQueries projectQueries() const;
  MurraKitRemoteFileIndexQueries remoteFileIndexQueries() const;

  /// The library's database.
  const std::shared_ptr<murra::database::MurraDatabase>& database() const { return database_; }

 private:
  std::shared_ptr<murra::database::MurraDatabase> database_;
};

/// The schema the databases are created and migrated to.
class MURRAKIT_EXPORT MurraKitMURRADatabaseCompanionSchema {
 public:
  static MurraKitMURRADatabaseCompanionSchema& shared();
  /// The current schema version (SQLite's user_version).
  long long version() const;
};

class MURRAKIT_EXPORT MurraKitMURRADatabaseCompanion {
 public:
  static MurraKitMURRADatabaseCompanion& shared();
  static MurraKitMURRADatabaseCompanion& companion() { return shared(); }

  /// A database over `driver`, as the library's own factory builds it.
  MurraKitMURRADatabase invokeDriver(std::shared_ptr<murra::database::MurraDriver> driver) const;
  MurraKitMURRADatabaseCompanionSchema& Schema() const;
};
