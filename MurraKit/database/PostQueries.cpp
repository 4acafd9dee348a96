#include <core/MurraLog.h>
#include <database/PostQueries.h>
#include <Platform/SQL/SQLError.h>
#include <fmt/core.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace murra::database {
namespace {

constexpr const char* kPostGroup = "PostQueries";
constexpr const char* kPostColumns =
    "SELECT storedPost.local_id, storedPost.remote_id, storedPost.related_remote_project_ids, storedPost.status, "
    "storedPost.json_data, storedPost.type, storedPost.created_at, storedPost.updated_at, storedPost.is_liked, "
    "storedPost.is_bookmarked, storedPost.is_reported, storedPost.nb_likes, storedPost.nb_comments, "
    "storedPost.nb_forks, storedPost.author_profile_id\nFROM storedPost\n";

StoredPost makePostRow(std::string local_id, std::string remote_id,
                       std::optional<std::string> related_remote_project_ids, std::string status, std::string json_data,
                       std::string type, std::int64_t created_at, std::int64_t updated_at, std::int64_t is_liked,
                       std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
                       std::int64_t nb_comments, std::int64_t nb_forks, std::string author_profile_id) {
  return StoredPost{std::move(local_id),
                    std::move(remote_id),
                    std::move(related_remote_project_ids),
                    std::move(status),
                    std::move(json_data),
                    std::move(type),
                    created_at,
                    updated_at,
                    is_liked,
                    is_bookmarked,
                    is_reported,
                    nb_likes,
                    nb_comments,
                    nb_forks,
                    std::move(author_profile_id)};
}

}  // namespace

PostQueries::PostQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

SqlStatement PostQueries::selectWhere(const char* name, const char* column, const std::string& value) {
  // `column` is one of this file's literals, never outside input.
  return {kPostGroup, name, fmt::format("{}WHERE {} = ?", kPostColumns, column), bindValues(value)};
}

SqlStatement PostQueries::selectAllStatement() {
  return {kPostGroup, "selectAll", fmt::format("{}ORDER BY rowid", kPostColumns), nullptr};
}

Query<StoredPost> PostQueries::selectPostWithId(const std::string& local_id) const {
  return selectPostWithId(local_id, makePostRow);
}

Query<StoredPost> PostQueries::selectPostWithRemoteId(const std::string& remote_id) const {
  return selectPostWithRemoteId(remote_id, makePostRow);
}

Query<StoredPost> PostQueries::selectAll() const { return selectAll(makePostRow); }

std::int64_t PostQueries::insertOrReplacePost(const std::string& local_id, const std::string& remote_id,
                                              const std::optional<std::string>& related_remote_project_ids,
                                              const std::string& status, const std::string& json_data,
                                              const std::string& type, std::int64_t created_at, std::int64_t updated_at,
                                              std::int64_t is_liked, std::int64_t is_bookmarked,
                                              std::int64_t is_reported, std::int64_t nb_likes, std::int64_t nb_comments,
                                              std::int64_t nb_forks, const std::string& author_profile_id) {
  // Pages of posts are written row by row: both statements are borrowed and bind the caller's
  // values in place, so a row costs no copies of them (each binder holds one reference, small
  // enough for std::function to keep without allocating).
  const auto holder = std::tie(remote_id, local_id);
  const auto columns = std::tie(local_id, remote_id, related_remote_project_ids, status, json_data, type, created_at,
                                updated_at, is_liked, is_bookmarked, is_reported, nb_likes, nb_comments, nb_forks,
                                author_profile_id);
  const auto binderOf = [](const auto& values) -> std::function<void(platform::sql::Statement&)> {
    return [&values](platform::sql::Statement& statement) {
      std::apply([&](const auto&... value) { statement.bindAll(value...); }, values);
    };
  };
  const auto bindHolder = binderOf(holder);
  const auto bindRow = binderOf(columns);
  return driver_->transaction([&] {
    // The usual rows, a new post or one already stored under this local id, take one statement
    // that leaves them as REPLACE would: a new row goes last, and a row written again moves to
    // the end of the table's rowid order (REPLACE deletes it and inserts it anew) with its new
    // values. A remote id another local id holds is left to the statements below: that insert
    // does nothing (the last conflict clause), or, for a stored row whose remote id changes to
    // one held elsewhere, fails as a unique constraint.
    try {
      const std::int64_t written = driver_->executeBorrowed(
          SqlStatementRef{
              kPostGroup, "insertOrReplacePost",
              "INSERT INTO storedPost(\n  local_id,\n  remote_id,\n  related_remote_project_ids,\n  status,\n  "
              "json_data,\n  type,\n  created_at,\n  updated_at,\n  is_liked,\n  is_bookmarked,\n  is_reported,\n  "
              "nb_likes,\n  nb_comments,\n  nb_forks,\n  author_profile_id\n)\nVALUES (?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?)\n"
              "ON CONFLICT(local_id) DO UPDATE SET\n  rowid = (SELECT max(rowid) FROM storedPost) + 1,\n  "
              "remote_id = excluded.remote_id,\n  related_remote_project_ids = excluded.related_remote_project_ids,\n  "
              "status = excluded.status,\n  json_data = excluded.json_data,\n  type = excluded.type,\n  "
              "created_at = excluded.created_at,\n  updated_at = excluded.updated_at,\n  is_liked = excluded.is_liked,\n  "
              "is_bookmarked = excluded.is_bookmarked,\n  is_reported = excluded.is_reported,\n  "
              "nb_likes = excluded.nb_likes,\n  nb_comments = excluded.nb_comments,\n  nb_forks = excluded.nb_forks,\n  "
              "author_profile_id = excluded.author_profile_id\nON CONFLICT DO NOTHING",
              &bindRow},
          {kTable});
      if (written > 0) return written;
    } catch (const platform::sql::SQLError& e) {
      if (e.extendedCode() != SQLITE_CONSTRAINT_UNIQUE) throw;
    }
    // REPLACE deletes a row of another local id that holds this remote id. The row is the same
    // remote entity, so the new values supersede it, but lists naming the old local id would be
    // left pointing at nothing: they are moved to the new local id first, keeping their places.
    std::optional<std::string> replaced;
    driver_->selectBorrowed(
        SqlStatementRef{kPostGroup, "insertOrReplacePost",
                        "SELECT local_id\nFROM storedPost\nWHERE remote_id = ?\nAND local_id <> ?", &bindHolder},
        [&](const platform::sql::Row& row) { replaced = row.get<std::string>(0); });
    if (replaced) {
      const std::int64_t moved = driver_->execute(
          {kPostGroup, "insertOrReplacePost",
           "UPDATE storedPostListEntries\nSET local_post_id = ?\nWHERE local_post_id = ?",
           bindValues(local_id, *replaced)},
          {"storedPostListEntries"});
      databaseLog().notice("storedPost: local id {} takes over remote id {} from {} ({} list entries moved)", local_id,
                           remote_id, *replaced, moved);
    }
    return driver_->executeBorrowed(
        SqlStatementRef{
            kPostGroup, "insertOrReplacePost",
            "REPLACE INTO storedPost(\n  local_id,\n  remote_id,\n  related_remote_project_ids,\n  status,\n  "
            "json_data,\n  type,\n  created_at,\n  updated_at,\n  is_liked,\n  is_bookmarked,\n  is_reported,\n  "
            "nb_likes,\n  nb_comments,\n  nb_forks,\n  author_profile_id\n)\nVALUES (?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?)",
            &bindRow},
        {kTable});
  });
}

std::int64_t PostQueries::deletePostWithId(const std::string& local_id) {
  return driver_->execute(
      {kPostGroup, "deletePostWithId", "DELETE FROM storedPost\nWHERE local_id = ?", bindValues(local_id)}, {kTable});
}

std::int64_t PostQueries::deleteAll() {
  return driver_->execute({kPostGroup, "deleteAll", "DELETE FROM storedPost", nullptr}, {kTable});
}

}  // namespace murra::database
