#pragma once
// How a comment and a comment list look while actions are pending: the stored data with the
// executor's pending actions folded in, so a comment the user has just written, edited, liked
// or reported shows at once, and a list whose page is being fetched says so (SYNCING).
//
// Pure functions of their arguments; any thread.
#include <v2/action/Action.h>
#include <v2/comment/CommentRepository.h>
#include <v2/models/MurraComment.h>
#include <v2/models/State.h>

#include <optional>
#include <vector>

namespace murra::v2::comment {

class CommentStateFactory {
 public:
  /// The stored comment (or the default one of `commentId`) with the pending reports, creates,
  /// edits and the last like or unlike applied; SYNCING while a create of it or of a reply to it
  /// is pending.
  models::State<models::MurraComment> createCommentState(const models::LocalId& commentId,
                                                         const std::optional<RawComment>& stored,
                                                         const std::vector<action::ActionPtr>& pendingActions) const;
};

class CommentIdsStateFactory {
 public:
  /// The stored reply ids with pending replies to `parentCommentId` in front, newest first;
  /// SYNCING while a fetch of its replies is pending.
  models::State<std::vector<models::LocalId>> createStateForParentComment(
      const models::LocalId& parentCommentId, const std::vector<models::LocalId>& storedIds,
      const std::vector<action::ActionPtr>& pendingActions) const;
  /// The same for the root comments of `postId`.
  models::State<std::vector<models::LocalId>> createStateForPost(
      const models::LocalId& postId, const std::vector<models::LocalId>& storedIds,
      const std::vector<action::ActionPtr>& pendingActions) const;
};

}  // namespace murra::v2::comment
