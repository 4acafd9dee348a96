/*
 * Keeps comments in two tables of the database: one holds the rows, the other gives each list
 * entry a numeric position. New comments are placed below the lowest position and pages are
 * numbered upwards, so a list can grow at both ends without renumbering. Every row write goes
 * through insertOrReplaceComment, which also feeds the change stream. Reads and flows share the
 * same queries and the same row mapper, commentFromRow.
 */
#include <v2/comment/CommentRepositoryImplDatabase.h>

#include <core/TextForm.h>
#include <database/CommentListsQueries.h>
#include <database/CommentQueries.h>
#include <database/MurraDatabase.h>
#include <database/QueryFlow.h>

namespace murra::v2::comment {

// The prefixes keep posts and comments with equal local ids apart: id "7" gives
// "root_comment_of_post_7" here and "child_comment_of_7" below. These texts are stored as keys, so
// changing a prefix would cut existing entries off from their lists.
std::string rootCommentListId(const models::LocalId& postId) { return "root_comment_of_post_" + postId.value; }

std::string childCommentListId(const models::LocalId& commentId) { return "child_comment_of_" + commentId.value; }

// Ids are written without any escaping, so an id must not contain a comma; splitTaggedProfileIds
// would read it back as two.
std::string joinTaggedProfileIds(const std::vector<models::LocalId>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += ids[i].value;
  }
  return text;
}

// Reverses joinTaggedProfileIds. For "a,b" the first pass finds the comma at 1, adds "a" and sets
// start to 2; the second finds no comma, adds "b" and returns.
std::vector<models::LocalId> splitTaggedProfileIds(const std::string& text) {
  std::vector<models::LocalId> ids;
  // Without this check the loop would turn the empty text into one empty id instead of no ids.
  if (text.empty()) return ids;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    ids.push_back(models::LocalId{text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)});
    if (comma == std::string::npos) return ids;
    start = comma + 1;
  }
}

// The tagged profile ids are left out as well, so two different comments can give the same text;
// compare with operator== instead.
std::string toString(const RawComment& c) {
  // The content is the user's own words: it is never part of a text that may reach a log.
  return core::TextForm("RawComment")
      .field("commentId", models::toString(c.commentId))
      .field("remoteCommentId", models::toString(c.remoteCommentId))
      .field("authorProfileId", models::toString(c.authorProfileId))
      .field("parentPostCommentId", c.parentPostCommentId
                                        ? std::optional<std::string>(models::toString(*c.parentPostCommentId))
                                        : std::nullopt)
      .field("countReply", c.countReply)
      .field("createdAt", c.createdAt)
      .field("liked", c.liked)
      .field("nbLikes", c.nbLikes)
      .field("postId", models::toString(c.postId))
      .field("reported", c.reported)
      .field("status", c.status)
      .field("updatedAt", c.updatedAt)
      .str();
}

namespace {

// Handed to the queries as row mapper, so the parameters must follow the column order of the
// selects. Many neighbours share a type, such as created_at and updated_at, and swapping them
// would still compile.
RawComment commentFromRow(std::string local_id, std::string remote_id, std::string author_profile_id,
                          std::string content, std::optional<std::string> parent_post_comment_id,
                          std::int64_t count_reply, std::int64_t created_at, std::int64_t updated_at,
                          std::int64_t liked, std::string postId, std::int64_t nb_likes, std::int64_t reported,
                          std::string status, std::string tagged_profiles_ids) {
  RawComment comment;
  comment.commentId = models::LocalId{std::move(local_id)};
  comment.remoteCommentId = models::RemoteId{std::move(remote_id)};
  comment.authorProfileId = models::LocalId{std::move(author_profile_id)};
  comment.content = std::move(content);
  if (parent_post_comment_id) comment.parentPostCommentId = models::LocalId{std::move(*parent_post_comment_id)};
  comment.countReply = static_cast<std::int32_t>(count_reply);  // low 32 bits, as stored
  comment.createdAt = created_at;
  comment.updatedAt = updated_at;
  // Flags are stored as 1 or 0, and anything other than 1 reads as false.
  comment.liked = liked == 1;
  comment.postId = models::LocalId{std::move(postId)};
  comment.nbLikes = static_cast<std::int32_t>(nb_likes);
  comment.reported = reported == 1;
  comment.status = std::move(status);
  comment.taggedProfilesIds = splitTaggedProfileIds(tagged_profiles_ids);
  return comment;
}

std::vector<models::LocalId> commentIdsOf(const std::vector<std::string>& values) {
  std::vector<models::LocalId> ids;
  ids.reserve(values.size());
  for (const auto& value : values) ids.push_back(models::LocalId{value});
  return ids;
}

// Chooses the one list a comment belongs to: its parent's replies if it has a parent, otherwise
// the root list of its own postId.
std::string listIdOf(const RawComment& comment) {
  return comment.parentPostCommentId ? childCommentListId(*comment.parentPostCommentId)
                                     : rootCommentListId(comment.postId);
}

}  // namespace

CommentRepositoryImplDatabase::CommentRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                             std::shared_ptr<database::MurraDatabase> database,
                                                             platform::Executor io)
    : CommentRepository(std::move(devTool)),
      database_(std::move(database)),
      io_(std::move(io)),
      changes_(0, 1, platform::BufferOverflow::DropOldest) {}

// The single place where a comment row is written. It opens no transaction and checks no condition
// itself; callers do that. The argument order matches the parameters of commentFromRow and has to
// change together with it.
void CommentRepositoryImplDatabase::insertOrReplaceComment(const RawComment& c) {
  database_->commentQueries().insertOrReplaceComment(
      c.commentId.value, c.remoteCommentId.value, c.authorProfileId.value, c.content,
      c.parentPostCommentId ? std::optional<std::string>(c.parentPostCommentId->value) : std::nullopt, c.countReply,
      c.createdAt, c.updatedAt, c.liked ? 1 : 0, c.postId.value, c.nbLikes, c.reported ? 1 : 0, c.status,
      joinTaggedProfileIds(c.taggedProfilesIds));
  changes_.tryEmit(c);
}

// Both tables are emptied in one transaction, so no list entry is left pointing to a deleted row.
// Nothing is offered to changes_ here, so collectors of commentFlow do not learn of it.
void CommentRepositoryImplDatabase::clear() {
  conditionWrite();
  database_->transaction([&] {
    database_->commentQueries().deleteAll();
    database_->commentListsQueries().deletAll();
  });
}

platform::Flow<RawComment> CommentRepositoryImplDatabase::commentFlow() { return changes_.asFlow(); }

// Built on the database query and not on changes_, whose buffer may drop records. The read
// condition is checked once, when the flow is requested, not at each later read.
platform::Flow<std::optional<RawComment>> CommentRepositoryImplDatabase::observeComment(
    const models::LocalId& commentId) {
  conditionRead();
  return database::asFlow(database_->commentQueries().selectCommentWithId(commentId.value, commentFromRow), io_,
                          [](const database::Query<RawComment>& query) { return query.executeAsOneOrNull(); });
}

platform::Flow<std::vector<models::LocalId>> CommentRepositoryImplDatabase::idsFlow(const std::string& listId) {
  conditionRead();
  return database::asFlow(
      database_->commentListsQueries().selectAllCommentEntries(listId), io_,
      [](const database::Query<std::string>& query) { return commentIdsOf(query.executeAsList()); });
}

platform::Flow<std::vector<models::LocalId>> CommentRepositoryImplDatabase::commentIds(const models::LocalId& postId) {
  return idsFlow(rootCommentListId(postId));
}

platform::Flow<std::vector<models::LocalId>> CommentRepositoryImplDatabase::commentIdsByParentId(
    const models::LocalId& commentId) {
  return idsFlow(childCommentListId(commentId));
}

// The postId argument is unused: the list follows from the comment itself. The row and its list
// entry are written in one transaction, so neither appears without the other.
void CommentRepositoryImplDatabase::insertComment(const models::LocalId&, const RawComment& comment) {
  conditionWrite();
  database_->transaction([&] {
    insertOrReplaceComment(comment);
    const auto listId = listIdOf(comment);
    auto& lists = database_->commentListsQueries();
    // The minimum is null for an empty list. A first comment therefore gets position -1; in a list
    // starting at 0 the next ones get -1, then -2, each above the one before, and no existing
    // entry has to be moved.
    const auto lowest = lists.minPositionCommentListEntry(listId).executeAsOne().min_position;
    lists.insertOrReplaceCommentListEntry(listId, comment.commentId.value, lowest ? *lowest - 1 : -1);
  });
}

std::optional<RawComment> CommentRepositoryImplDatabase::readComment(const models::LocalId& commentId) {
  conditionRead();
  return database_->commentQueries().selectCommentWithId(commentId.value, commentFromRow).executeAsOneOrNull();
}

std::optional<RawComment> CommentRepositoryImplDatabase::readCommentFromRemoteId(const models::RemoteId& remoteId) {
  conditionRead();
  return database_->commentQueries().selectCommentWithRemoteId(remoteId.value, commentFromRow).executeAsOneOrNull();
}

std::vector<models::LocalId> CommentRepositoryImplDatabase::readIds(const std::string& listId) {
  conditionRead();
  return commentIdsOf(database_->commentListsQueries().selectAllCommentEntries(listId).executeAsList());
}

std::vector<models::LocalId> CommentRepositoryImplDatabase::readCommentIds(const models::LocalId& postId) {
  return readIds(rootCommentListId(postId));
}

std::vector<models::LocalId> CommentRepositoryImplDatabase::readCommentIdsForParentComment(
    const models::LocalId& commentId) {
  return readIds(childCommentListId(commentId));
}

// Touches no list entry, so it suits edits of a comment that is already listed. A comment stored
// only through here would have a row but appear in no list.
void CommentRepositoryImplDatabase::replaceComment(const models::LocalId&, const RawComment& comment) {
  conditionWrite();
  insertOrReplaceComment(comment);
}

// One page may mix root comments and replies to several parents, so it is split by parent first
// and each list is then cleared or extended just once. Root comments go to the list of the postId
// argument, not of each comment's own postId.
void CommentRepositoryImplDatabase::writeComments(const models::LocalId& postId,
                                                  const std::vector<RawComment>& comments, bool append) {
  conditionWrite();
  // Groups by parent, in the order of each group's first member; members keep page order.
  std::vector<std::pair<std::optional<models::LocalId>, std::vector<const RawComment*>>> groups;
  for (const auto& comment : comments) {
    // An empty parent equals another empty parent, so all root comments fall into one group. The
    // groups hold pointers into `comments`, which stay valid because the caller's vector is not
    // changed during the call.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == comment.parentPostCommentId; });
    if (group == groups.end()) group = groups.insert(groups.end(), {comment.parentPostCommentId, {}});
    group->second.push_back(&comment);
  }
  database_->transaction([&] {
    auto& lists = database_->commentListsQueries();
    for (const auto& [parent, members] : groups) {
      const auto listId = parent ? childCommentListId(*parent) : rootCommentListId(postId);
      std::int64_t first = 0;
      if (append) {
        const auto highest = lists.maxPositionCommentListEntry(listId).executeAsOne().max_position;
        // With a highest position of 4, a page of root A, reply B and root C puts A at 5 and C at
        // 6. B goes into its parent's list, at 0 if that list is empty.
        first = highest ? *highest + 1 : 0;
      } else {
        // Removes only the entries of this list; the comment rows stay and can still be read by
        // id. It has to come before the loop, which numbers the new entries from 0.
        lists.clearAllCommentEntries(listId);
      }
      for (std::size_t i = 0; i < members.size(); ++i) {
        insertOrReplaceComment(*members[i]);
        lists.insertOrReplaceCommentListEntry(listId, members[i]->commentId.value,
                                              first + static_cast<std::int64_t>(i));
      }
    }
  });
}

}  // namespace murra::v2::comment
