/*
 * Reads and writes stored activities through the shared driver. Both single-row lookups share one
 * SELECT builder and differ in the column they filter on. The column order in that text, the types
 * listed in rowMapper and the parameters of activityRow form one contract and must change
 * together. Writes replace whole rows and give the driver the same table name that the queries are
 * made with.
 */
#include <database/ActivityQueries.h>
#include <fmt/core.h>

#include <utility>

namespace murra::database {
namespace {

constexpr const char* kActivityGroup = "ActivityQueries";

// Parameters follow the SELECT's column order. Several neighbours share a type, such as the first
// four texts, so a wrong order would compile and put values in the wrong fields.
StoredActivity activityRow(std::string local_id, std::string remote_id, std::string profile_id, std::string key,
                           std::int64_t is_read, std::optional<std::string> related_post_id,
                           std::optional<std::string> related_comment_id, std::optional<std::string> related_profile_id,
                           std::int64_t created_at) {
  return StoredActivity{
      std::move(local_id),        std::move(remote_id),          std::move(profile_id),         std::move(key), is_read,
      std::move(related_post_id), std::move(related_comment_id), std::move(related_profile_id), created_at};
}

}  // namespace

ActivityQueries::ActivityQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// A column name cannot be a bound parameter, so it is formatted into the text while the value is
// bound. With column "remote_id" the text ends in "WHERE remote_id = ?", and quotes inside the
// value cannot alter the statement.
SqlStatement ActivityQueries::selectWhere(const char* name, const char* column, const std::string& value) {
  // `column` is one of this file's two literals, never outside input.
  return {kActivityGroup, name,
          fmt::format("SELECT storedActivity.local_id, storedActivity.remote_id, storedActivity.profile_id, "
                      "storedActivity.key, storedActivity.is_read, storedActivity.related_post_id, "
                      "storedActivity.related_comment_id, storedActivity.related_profile_id, "
                      "storedActivity.created_at\nFROM storedActivity\nWHERE {} = ?",
                      column),
          bindValues(value)};
}

// Activities with equal created_at come back in no defined order, because the sort has no second
// key.
Query<std::string> ActivityQueries::selectAllActivitiesIds() const {
  return makeQuery(driver_, {kTable},
                   {kActivityGroup, "selectAllActivitiesIds",
                    "SELECT local_id\nFROM storedActivity\nORDER BY created_at DESC", nullptr},
                   columnMapper<std::string>([](std::string id) { return id; }));
}

// Passing activityRow selects the template overload with a mapper, so both forms run the same
// statement.
Query<StoredActivity> ActivityQueries::selectActivityWithLocalId(const std::string& local_id) const {
  return selectActivityWithLocalId(local_id, activityRow);
}

Query<StoredActivity> ActivityQueries::selectActivityWithRemoteId(const std::string& remote_id) const {
  return selectActivityWithRemoteId(remote_id, activityRow);
}

std::int64_t ActivityQueries::deleteAll() {
  return driver_->execute({kActivityGroup, "deleteAll", "DELETE FROM storedActivity", nullptr}, {kTable});
}

// REPLACE deletes the conflicting row and inserts a new one, so nothing of the old row survives.
// To change a single value, such as is_read, the caller must pass the other eight as they were.
std::int64_t ActivityQueries::insertOrReplaceActivity(const std::string& local_id, const std::string& remote_id,
                                                      const std::string& profile_id, const std::string& key,
                                                      std::int64_t is_read,
                                                      const std::optional<std::string>& related_post_id,
                                                      const std::optional<std::string>& related_comment_id,
                                                      const std::optional<std::string>& related_profile_id,
                                                      std::int64_t created_at) {
  // The column list, the nine question marks and the bindValues arguments must keep the same order
  // and number, since binding goes by position.
  return driver_->execute(
      {kActivityGroup, "insertOrReplaceActivity",
       "REPLACE INTO storedActivity(\n  local_id,\n  remote_id,\n  profile_id,\n  key,\n  is_read,\n"
       "  related_post_id,\n  related_comment_id,\n  related_profile_id,\n  created_at\n)\n"
       "VALUES (?, ?, ?,?,?,?,?,?,?)",
       bindValues(local_id, remote_id, profile_id, key, is_read, related_post_id, related_comment_id,
                  related_profile_id, created_at)},
      {kTable});
}

}  // namespace murra::database
