/*
 * Wraps the library's database for the app. The companion turns a driver into a database, and the
 * wrapper then hands out one exported query object per table group, each built around the
 * database's own query object and a share in the database's ownership. A query object therefore
 * stays usable after the wrapper it came from is gone. The companion and the schema are single
 * shared instances.
 */
#include <v2/ios/MurraKitDatabase.h>

#include <database/ActionQueries.h>
#include <database/ActivityQueries.h>
#include <database/CommentListsQueries.h>
#include <database/CommentQueries.h>
#include <database/MurraDatabase.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <database/ProfileListsQueries.h>
#include <database/ProfileQueries.h>
#include <database/ProjectListsQueries.h>
#include <database/ProjectQueries.h>
#include <database/RemoteFileIndexQueries.h>
#include <database/Schema.h>

#include <stdexcept>
#include <utility>

namespace {

// The database's own query object, shared with the database so that it outlives neither.
template <typename Queries>
std::shared_ptr<Queries> ownedBy(const std::shared_ptr<murra::database::MurraDatabase>& database, Queries& queries) {
  // The aliasing constructor: the result points at the query object but counts as an owner of the
  // database. If the app keeps only a query object, the whole database stays alive; the last
  // release destroys the database, never the query object by itself. The reference must therefore
  // belong to this same database.
  return std::shared_ptr<Queries>(database, &queries);
}

}  // namespace

MurraKitMURRADatabase::MurraKitMURRADatabase(std::shared_ptr<murra::database::MurraDatabase> database)
    : database_(std::move(database)) {
  // Checked once here, so the getters below can use database_ without testing it.
  if (!database_) throw std::invalid_argument("MurraKitMURRADatabase needs a database");
}

MurraKitActionQueries MurraKitMURRADatabase::actionQueries() const {
  return MurraKitActionQueries(ownedBy(database_, database_->actionQueries()));
}
MurraKitActivityQueries MurraKitMURRADatabase::activityQueries() const {
  return MurraKitActivityQueries(ownedBy(database_, database_->activityQueries()));
}
MurraKitCommentListsQueries MurraKitMURRADatabase::commentListsQueries() const {
  return MurraKitCommentListsQueries(ownedBy(database_, database_->commentListsQueries()));
}
MurraKitCommentQueries MurraKitMURRADatabase::commentQueries() const {
  return MurraKitCommentQueries(ownedBy(database_, database_->commentQueries()));
}
MurraKitPostListsQueries MurraKitMURRADatabase::postListsQueries() const {
  return MurraKitPostListsQueries(ownedBy(database_, database_->postListsQueries()));
}
MurraKitPostQueries MurraKitMURRADatabase::postQueries() const {
  return MurraKitPostQueries(ownedBy(database_, database_->postQueries()));
}
MurraKitProfileListsQueries MurraKitMURRADatabase::profileListsQueries() const {
  return MurraKitProfileListsQueries(ownedBy(database_, database_->profileListsQueries()));
}
MurraKitProfileQueries MurraKitMURRADatabase::profileQueries() const {
  return MurraKitProfileQueries(ownedBy(database_, database_->profileQueries()));
}
MurraKitProjectListsQueries MurraKitMURRADatabase::projectListsQueries() const {
  return MurraKitProjectListsQueries(ownedBy(database_, database_->projectListsQueries()));
}
MurraKitProjectQueries MurraKitMURRADatabase::projectQueries() const {
  return MurraKitProjectQueries(ownedBy(database_, database_->projectQueries()));
}
MurraKitRemoteFileIndexQueries MurraKitMURRADatabase::remoteFileIndexQueries() const {
  return MurraKitRemoteFileIndexQueries(ownedBy(database_, database_->remoteFileIndexQueries()));
}

MurraKitMURRADatabaseCompanionSchema& MurraKitMURRADatabaseCompanionSchema::shared() {
  // Built on the first call; the language makes this initialisation happen once, even with several
  // threads.
  static MurraKitMURRADatabaseCompanionSchema schema;
  return schema;
}

// Read from the library's schema, so there is no second number to keep in step.
long long MurraKitMURRADatabaseCompanionSchema::version() const { return murra::database::Schema::version; }

MurraKitMURRADatabaseCompanion& MurraKitMURRADatabaseCompanion::shared() {
  static MurraKitMURRADatabaseCompanion companion;
  return companion;
}

MurraKitMURRADatabase MurraKitMURRADatabaseCompanion::invokeDriver(
    std::shared_ptr<murra::database::MurraDriver> driver) const {
  // Tested before the move below, which gives the driver away.
  if (!driver) throw std::invalid_argument("MurraKitMURRADatabase needs a driver");
  // The result passes through the constructor's null check as well.
  return MurraKitMURRADatabase(murra::database::MurraDatabase::newInstance(std::move(driver)));
}

MurraKitMURRADatabaseCompanionSchema& MurraKitMURRADatabaseCompanion::Schema() const {
  return MurraKitMURRADatabaseCompanionSchema::shared();
}
