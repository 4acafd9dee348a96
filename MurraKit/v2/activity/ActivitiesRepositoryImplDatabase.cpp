/*
 * Stores activities through the database's generated queries and maps rows to RawActivity and
 * back. Reads and query flows share one row mapper, activityFromRow(), and both write methods go
 * through replace(), which stores the record and then offers it to changes_. Observers therefore
 * have two sources: flows that query the table again, and a stream of written records that may
 * skip some. The read and write methods run the base class's condition check before they reach the
 * database.
 */
#include <v2/activity/ActivitiesRepositoryImplDatabase.h>

#include <core/TextForm.h>
#include <database/ActivityQueries.h>
#include <database/MurraDatabase.h>
#include <database/QueryFlow.h>

namespace murra::v2::activities {

// Absent related ids are passed on as an empty optional, so TextForm can tell them from an id
// whose text is empty.
std::string toString(const RawActivity& a) {
  auto optionalId = [](const std::optional<models::LocalId>& id) {
    return id ? std::optional<std::string>(models::toString(*id)) : std::nullopt;
  };
  return core::TextForm("RawActivity")
      .field("localId", models::toString(a.localId))
      .field("remoteId", models::toString(a.remoteId))
      .field("profileId", models::toString(a.profileId))
      .field("key", a.key)
      .field("isRead", a.isRead)
      .field("relatedPostId", optionalId(a.relatedPostId))
      .field("relatedCommentId", optionalId(a.relatedCommentId))
      .field("relatedProfileId", optionalId(a.relatedProfileId))
      .field("createdAt", a.createdAt)
      .str();
}

namespace {

// A null column becomes no id, while any text, even an empty one, becomes an id.
// activityOptionalValue() is the reverse for writing.
std::optional<models::LocalId> activityOptionalId(std::optional<std::string> value) {
  if (!value) return std::nullopt;
  return models::LocalId{std::move(*value)};
}

// Handed to the select queries as their row mapper, so the parameters must keep the order and
// types of the selected columns. Several neighbours are strings, and swapping two of those would
// still compile.
RawActivity activityFromRow(std::string local_id, std::string remote_id, std::string profile_id, std::string key,
                            std::int64_t is_read, std::optional<std::string> related_post_id,
                            std::optional<std::string> related_comment_id,
                            std::optional<std::string> related_profile_id, std::int64_t created_at) {
  RawActivity a;
  a.localId = models::LocalId{std::move(local_id)};
  a.remoteId = models::RemoteId{std::move(remote_id)};
  a.profileId = models::LocalId{std::move(profile_id)};
  a.key = std::move(key);
  // The flag is kept as an integer: replace() writes 1 or 0, and anything but 0 reads back as
  // true.
  a.isRead = is_read != 0;
  a.relatedPostId = activityOptionalId(std::move(related_post_id));
  a.relatedCommentId = activityOptionalId(std::move(related_comment_id));
  a.relatedProfileId = activityOptionalId(std::move(related_profile_id));
  a.createdAt = created_at;
  return a;
}

// Only an absent id is written as null. LocalId::INVALID() is a present value and is stored as its
// text.
std::optional<std::string> activityOptionalValue(const std::optional<models::LocalId>& id) {
  return id ? std::optional<std::string>(id->value) : std::nullopt;
}

std::vector<models::LocalId> activityIdsOf(const std::vector<std::string>& values) {
  std::vector<models::LocalId> ids;
  ids.reserve(values.size());
  for (const auto& value : values) ids.push_back(models::LocalId{value});
  return ids;
}

}  // namespace

// Dropping the oldest record lets tryEmit() in replace() return at once however slow a collector
// is, so a write never waits for its observers.
ActivitiesRepositoryImplDatabase::ActivitiesRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                                   std::shared_ptr<database::MurraDatabase> database,
                                                                   platform::Executor io)
    : ActivitiesRepository(std::move(devTool)),
      database_(std::move(database)),
      io_(std::move(io)),
      changes_(0, 1, platform::BufferOverflow::DropOldest) {}

// The read check runs when the flow is asked for, not when it is collected; the query itself runs
// on io_.
platform::Flow<std::vector<models::LocalId>> ActivitiesRepositoryImplDatabase::activitiesIdFlow() {
  conditionRead();
  return database::asFlow(
      database_->activityQueries().selectAllActivitiesIds(), io_,
      [](const database::Query<std::string>& query) { return activityIdsOf(query.executeAsList()); });
}

platform::Flow<RawActivity> ActivitiesRepositoryImplDatabase::activityFlow() { return changes_.asFlow(); }

// Emits an empty optional while no row has this id, so an observer can start before the activity
// is stored.
platform::Flow<std::optional<RawActivity>> ActivitiesRepositoryImplDatabase::observeActivity(
    const models::LocalId& localId) {
  conditionRead();
  return database::asFlow(database_->activityQueries().selectActivityWithLocalId(localId.value, activityFromRow), io_,
                          [](const database::Query<RawActivity>& query) { return query.executeAsOneOrNull(); });
}

// Offers nothing to changes_, so collectors of activityFlow() are not told of the removal; the
// query flows are the ones to follow for that.
void ActivitiesRepositoryImplDatabase::clear() {
  database_->transaction([&] { database_->activityQueries().deleteAll(); });
}

std::optional<RawActivity> ActivitiesRepositoryImplDatabase::readActivity(const models::LocalId& localId) {
  conditionRead();
  return database_->activityQueries().selectActivityWithLocalId(localId.value, activityFromRow).executeAsOneOrNull();
}

// Lets a fetch find the local id that an activity was given earlier; none means it has not been
// stored yet.
std::optional<RawActivity> ActivitiesRepositoryImplDatabase::readActivityFromRemoteId(
    const models::RemoteId& remoteId) {
  conditionRead();
  return database_->activityQueries().selectActivityWithRemoteId(remoteId.value, activityFromRow).executeAsOneOrNull();
}

std::vector<models::LocalId> ActivitiesRepositoryImplDatabase::readActivityIds() {
  conditionRead();
  return activityIdsOf(database_->activityQueries().selectAllActivitiesIds().executeAsList());
}

// Must be called inside a transaction, as both callers do. The record is offered before that
// transaction ends, so treat it as a notice and take the stored state from the queries.
void ActivitiesRepositoryImplDatabase::replace(const RawActivity& a) {
  database_->activityQueries().insertOrReplaceActivity(a.localId.value, a.remoteId.value, a.profileId.value, a.key,
                                                       a.isRead ? 1 : 0, activityOptionalValue(a.relatedPostId),
                                                       activityOptionalValue(a.relatedCommentId),
                                                       activityOptionalValue(a.relatedProfileId), a.createdAt);
  changes_.tryEmit(a);
}

// One transaction covers the whole list, so a record that fails to store takes the earlier ones
// back with it. Records a, b and c follow each other quickly, and a collector still busy meanwhile
// may find only c waiting.
void ActivitiesRepositoryImplDatabase::writeActivities(const std::vector<RawActivity>& activities, bool) {
  conditionWrite();
  database_->transaction([&] {
    for (const auto& activity : activities) replace(activity);
  });
}

void ActivitiesRepositoryImplDatabase::writeActivity(const RawActivity& activity) {
  conditionWrite();
  database_->transaction([&] { replace(activity); });
}

}  // namespace murra::v2::activities
