/*
 * Reads and writes stored comments, and keeps the comment lists valid when a comment's local id
 * changes. The selects share one column text whose order must match makeCommentRow. Storing a
 * comment is the involved path: inside one transaction it looks for another row with the same
 * remote id, moves that row's list entries to the new local id, and then replaces the row.
 */
#include <core/MurraLog.h>
#include <database/CommentQueries.h>
#include <fmt/core.h>

#include <utility>

namespace murra::database {
namespace {

constexpr const char* kCommentGroup = "CommentQueries";
// The text ends in a newline so that a WHERE or ORDER BY clause can be appended directly. A column
// added here must also be added to makeCommentRow, the mapper types and the REPLACE statement.
constexpr const char* kCommentColumns =
    "SELECT storedComment.local_id, storedComment.remote_id, storedComment.author_profile_id, storedComment.content, "
    "storedComment.parent_post_comment_id, storedComment.count_reply, storedComment.created_at, "
    "storedComment.updated_at, storedComment.liked, storedComment.postId, storedComment.nb_likes, "
    "storedComment.reported, storedComment.status, storedComment.tagged_profiles_ids\nFROM storedComment\n";

// Values arrive by position. count_reply, created_at, updated_at and liked are four integers in a
// row, so exchanging two of them would compile and store a time as a count.
StoredComment makeCommentRow(std::string local_id, std::string remote_id, std::string author_profile_id,
                             std::string content, std::optional<std::string> parent_post_comment_id,
                             std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at,
                             std::int64_t liked, std::string postId, std::int64_t nb_likes, std::int64_t reported,
                             std::string status, std::string tagged_profiles_ids) {
  return StoredComment{std::move(local_id),
                       std::move(remote_id),
                       std::move(author_profile_id),
                       std::move(content),
                       std::move(parent_post_comment_id),
                       count_reply,
                       created_at,
                       updated_at,
                       liked,
                       std::move(postId),
                       nb_likes,
                       reported,
                       std::move(status),
                       std::move(tagged_profiles_ids)};
}

}  // namespace

CommentQueries::CommentQueries(std::shared_ptr<MurraDriver> driver) : driver_(std::move(driver)) {}

// The column is formatted in and the value is bound: for "remote_id" the text ends in "WHERE
// remote_id = ?".
SqlStatement CommentQueries::selectWhere(const char* name, const char* column, const std::string& value) {
  // `column` is one of this file's literals, never outside input.
  return {kCommentGroup, name, fmt::format("{}WHERE {} = ?", kCommentColumns, column), bindValues(value)};
}

SqlStatement CommentQueries::selectAllStatement() {
  // Rows come in insertion order. REPLACE inserts a fresh row with a new rowid, so a comment that
  // is stored again moves behind the others, unlike an action, which ActionQueries updates in
  // place.
  return {kCommentGroup, "selectAll", fmt::format("{}ORDER BY rowid", kCommentColumns), nullptr};
}

Query<StoredComment> CommentQueries::selectCommentWithId(const std::string& local_id) const {
  return selectCommentWithId(local_id, makeCommentRow);
}

Query<StoredComment> CommentQueries::selectCommentWithRemoteId(const std::string& remote_id) const {
  return selectCommentWithRemoteId(remote_id, makeCommentRow);
}

std::int64_t CommentQueries::insertOrReplaceComment(
    const std::string& local_id, const std::string& remote_id, const std::string& author_profile_id,
    const std::string& content, const std::optional<std::string>& parent_post_comment_id, std::int64_t count_reply,
    std::int64_t created_at, std::int64_t updated_at, std::int64_t liked, const std::string& postId,
    std::int64_t nb_likes, std::int64_t reported, const std::string& status, const std::string& tagged_profiles_ids) {
  // The lookup must come before the REPLACE, which deletes the row that tells the old local id.
  // Suppose A holds remote id r1 and B is stored with r1: the lookup finds A, list entries naming
  // A now name B at the same positions, and the REPLACE removes A and adds B. Storing A again with
  // r1 finds nothing, because the lookup excludes the id being stored.
  return driver_->transaction([&] {
    // REPLACE deletes a row of another local id that holds this remote id. The row is the same
    // remote entity, so the new values supersede it, but lists naming the old local id would be
    // left pointing at nothing: they are moved to the new local id first, keeping their places.
    const auto replaced = makeQuery(driver_, {kTable},
                                    {kCommentGroup, "insertOrReplaceComment",
                                     "SELECT local_id\nFROM storedComment\nWHERE remote_id = ?\nAND local_id <> ?",
                                     bindValues(remote_id, local_id)},
                                    columnMapper<std::string>([](std::string id) { return id; }))
                              .executeAsOneOrNull();
    if (replaced) {
      // The list table is announced here, and only on a takeover; an ordinary store changes no
      // list entry and announces just the comments.
      const std::int64_t moved = driver_->execute(
          {kCommentGroup, "insertOrReplaceComment",
           "UPDATE storedCommentListEntries\nSET local_comment_id = ?\nWHERE local_comment_id = ?",
           bindValues(local_id, *replaced)},
          {"storedCommentListEntries"});
      // The moved count is used for this line alone. Zero is a normal value and means that no list
      // named the old id.
      databaseLog().notice("storedComment: local id {} takes over remote id {} from {} ({} list entries moved)",
                           local_id, remote_id, *replaced, moved);
    }
    // The result of this statement is what the method returns, whether or not entries were moved.
    // The fourteen columns, question marks and bound values must stay in step.
    return driver_->execute(
        {kCommentGroup, "insertOrReplaceComment",
         "REPLACE INTO storedComment(\n  local_id,\n  remote_id,\n  author_profile_id,\n  content,\n  "
         "parent_post_comment_id,\n  count_reply,\n  created_at,\n  updated_at,\n  liked,\n  postId,\n  nb_likes,\n  "
         "reported,\n  status,\n  tagged_profiles_ids\n)\nVALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         bindValues(local_id, remote_id, author_profile_id, content, parent_post_comment_id, count_reply, created_at,
                    updated_at, liked, postId, nb_likes, reported, status, tagged_profiles_ids)},
        {kTable});
  });
}

// The statement names just the comment table. List entries are emptied separately, through
// CommentListsQueries::deletAll.
std::int64_t CommentQueries::deleteAll() {
  return driver_->execute({kCommentGroup, "deleteAll", "DELETE FROM storedComment", nullptr}, {kTable});
}

}  // namespace murra::database
