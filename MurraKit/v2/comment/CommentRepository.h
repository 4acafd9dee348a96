#pragma once
// The library's local store of comments: one row per known comment (storedComment) and the order
// of every comment list (storedCommentListEntries). Two kinds of list: the comments written on a
// post ("root_comment_of_post_" + post id) and the replies to one comment ("child_comment_of_" +
// comment id). It is the only code that writes these two tables.
//
// Every multi-row write is one transaction that joins one the caller holds. Every written row is
// also offered to the comment change stream (no replay, one buffered record, the oldest dropped
// when full, so offering never waits); the comment states use it as a change notice.
//
// Any thread: atomicity comes from the database's transactions.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <core/DevTool.h>

#include <Platform/Core/Flow.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::comment {

class CommentRepository : public core::Repository {
 public:
  /// One stored comment; equality covers every field.
  struct RawComment {
    models::LocalId commentId;
    models::RemoteId remoteCommentId;
    models::LocalId authorProfileId;
    std::string content;
    std::optional<models::LocalId> parentPostCommentId;
    std::int32_t countReply = 0;
    std::int64_t createdAt = 0;
    bool liked = false;
    std::int32_t nbLikes = 0;
    models::LocalId postId;
    bool reported = false;
    std::string status;
    std::vector<models::LocalId> taggedProfilesIds;
    std::int64_t updatedAt = 0;

    friend bool operator==(const RawComment&, const RawComment&) = default;
  };

  using Repository::Repository;

  /// Deletes every comment and every list entry.
  virtual void clear() = 0;
  /// Every row written from now on (a change notice; records may be dropped, never waited for).
  virtual platform::Flow<RawComment> commentFlow() = 0;
  /// The stored row of `commentId` (or none), read when collected and read again after every
  /// committed change of the comments, so no dropped change notice leaves an observer stale.
  virtual platform::Flow<std::optional<RawComment>> observeComment(const models::LocalId& commentId) = 0;
  /// The root comment ids of `postId`, again after every change of the comment lists.
  virtual platform::Flow<std::vector<models::LocalId>> commentIds(const models::LocalId& postId) = 0;
  /// The reply ids of `commentId`, again after every change of the comment lists.
  virtual platform::Flow<std::vector<models::LocalId>> commentIdsByParentId(const models::LocalId& commentId) = 0;
  /// Writes the row and puts the comment on top of its list (replies list of its parent, or the
  /// root list of its post).
  virtual void insertComment(const models::LocalId& postId, const RawComment& comment) = 0;
  virtual std::optional<RawComment> readComment(const models::LocalId& commentId) = 0;
  virtual std::optional<RawComment> readCommentFromRemoteId(const models::RemoteId& remoteId) = 0;
  virtual std::vector<models::LocalId> readCommentIds(const models::LocalId& postId) = 0;
  virtual std::vector<models::LocalId> readCommentIdsForParentComment(const models::LocalId& commentId) = 0;
  /// Writes the row alone; list positions stay.
  virtual void replaceComment(const models::LocalId& postId, const RawComment& comment) = 0;
  /// Writes a page: root comments into the root list of `postId`, replies into their parent's
  /// list; with `append` after each list's last entry, without it each touched list is emptied
  /// first. An empty page touches no list.
  virtual void writeComments(const models::LocalId& postId, const std::vector<RawComment>& comments, bool append) = 0;
};

using RawComment = CommentRepository::RawComment;

/// "root_comment_of_post_" + the post's local id.
std::string rootCommentListId(const models::LocalId& postId);
/// "child_comment_of_" + the parent comment's local id.
std::string childCommentListId(const models::LocalId& commentId);

/// The tagged ids as stored: their values joined by ",", the empty text for none.
std::string joinTaggedProfileIds(const std::vector<models::LocalId>& ids);
/// The stored text back as ids: none for the empty text, else one id per ","-separated piece.
std::vector<models::LocalId> splitTaggedProfileIds(const std::string& text);

std::string toString(const RawComment& comment);

}  // namespace murra::v2::comment
