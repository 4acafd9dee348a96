/*
 * Reads and writes the rows of storedProfile. Every select starts from one shared column list,
 * gets a WHERE or ORDER BY appended, and is turned into StoredProfile values by makeProfileRow,
 * unless the caller gives a mapper of its own to the header's templates. The column list, the
 * header's rowMapper types and makeProfileRow's parameters therefore have to keep the same order.
 * Writes are single statements run through the driver.
 */
#include <database/ProfileQueries.h>
#include <fmt/core.h>

#include <utility>

namespace murra::database {
namespace {

constexpr const char* kProfileGroup = "ProfileQueries";
// Six text columns, then six integers, in the order rowMapper reads them. Swapping two of the same
// type still compiles and silently mixes up fields. The closing newline lets the callers append
// their clause directly.
constexpr const char* kProfileColumns =
    "SELECT storedProfile.local_id, storedProfile.remote_id, storedProfile.username, storedProfile.display_name, "
    "storedProfile.picture_file_id, storedProfile.biography, storedProfile.nb_follows, storedProfile.nb_followers, "
    "storedProfile.nb_likes, storedProfile.is_followed, storedProfile.is_reported, storedProfile.nb_posts\nFROM "
    "storedProfile\n";

// Strings are taken by value so that they can be moved into the row. None is optional, unlike the
// related project ids of a post.
StoredProfile makeProfileRow(std::string local_id, std::string remote_id, std::string username,
                             std::string display_name, std::string picture_file_id, std::string biography,
                             std::int64_t nb_follows, std::int64_t nb_followers, std::int64_t nb_likes,
                             std::int64_t is_followed, std::int64_t is_reported, std::int64_t nb_posts) {
  return StoredProfile{std::move(local_id),
                       std::move(remote_id),
                       std::move(username),
                       std::move(display_name),
                       std::move(picture_file_id),
                       std::move(biography),
                       nb_follows,
                       nb_followers,
                       nb_likes,
                       is_followed,
                       is_reported,
                       nb_posts};
}

}  // namespace

ProfileQueries::ProfileQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// SQL placeholders stand for values, not column names, so the column is formatted into the text
// while the value is bound. For column "local_id" and value "p1" the text ends in "WHERE local_id
// = ?" and "p1" is bound.
SqlStatement ProfileQueries::selectWhere(const char* name, const char* column, const std::string& value) {
  // `column` is one of this file's literals, never outside input.
  return {kProfileGroup, name, fmt::format("{}WHERE {} = ?", kProfileColumns, column), bindValues(value)};
}

SqlStatement ProfileQueries::selectAllStatement() {
  return {kProfileGroup, "selectAll", fmt::format("{}ORDER BY rowid", kProfileColumns), nullptr};
}

// Naming makeProfileRow picks the header's template overload, so both forms share one statement.
Query<StoredProfile> ProfileQueries::selectProfileWithId(const std::string& local_id) const {
  return selectProfileWithId(local_id, makeProfileRow);
}

Query<StoredProfile> ProfileQueries::selectProfileWithRemoteId(const std::string& remote_id) const {
  // Several rows may match, and no ORDER BY fixes which comes first.
  return selectProfileWithRemoteId(remote_id, makeProfileRow);
}

Query<StoredProfile> ProfileQueries::selectAll() const { return selectAll(makeProfileRow); }

std::int64_t ProfileQueries::insertOrReplaceProfile(const std::string& local_id, const std::string& remote_id,
                                                    const std::string& username, const std::string& display_name,
                                                    const std::string& picture_file_id, const std::string& biography,
                                                    std::int64_t nb_follows, std::int64_t nb_followers,
                                                    std::int64_t nb_likes, std::int64_t is_followed,
                                                    std::int64_t is_reported, std::int64_t nb_posts) {
  // The twelve bound values follow the column list one for one. The whole row is rewritten, so a
  // caller changing one field must pass the current values of the others too. Because remote ids
  // may repeat here, a row of another local id with the same remote id is no conflict, and no list
  // entries need moving as they do for posts.
  return driver_->execute({kProfileGroup, "insertOrReplaceProfile",
                           "REPLACE INTO storedProfile(\n  local_id,\n  remote_id,\n  username,\n  display_name,\n  "
                           "picture_file_id,\n  biography,\n  nb_follows,\n  nb_followers,\n  nb_likes,\n  "
                           "is_followed,\n  is_reported,\n  nb_posts\n)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           bindValues(local_id, remote_id, username, display_name, picture_file_id, biography,
                                      nb_follows, nb_followers, nb_likes, is_followed, is_reported, nb_posts)},
                          {kTable});
}

std::int64_t ProfileQueries::deleteProfileWithId(const std::string& local_id) {
  // Only storedProfile is named and announced; entries in the profile lists are the business of
  // ProfileListsQueries.
  return driver_->execute(
      {kProfileGroup, "deleteProfileWithId", "DELETE FROM storedProfile\nWHERE local_id = ?", bindValues(local_id)},
      {kTable});
}

std::int64_t ProfileQueries::deleteAll() {
  return driver_->execute({kProfileGroup, "deleteAll", "DELETE FROM storedProfile", nullptr}, {kTable});
}

}  // namespace murra::database
