/*
 * Folds pending actions over stored comment data, without writing anything back. A single comment
 * starts from its stored record, or from a default one, and each pending action that concerns it
 * changes the copy in list order. The two kinds of id list share one fold and differ only in the
 * predicates that pick the creates and fetches belonging to them. The results depend on the order
 * of the pending list, so callers must pass the actions oldest first.
 */
#include <v2/comment/CommentStateFactories.h>

#include <v2/comment/CommentAction.h>
#include <v2/models/MurraProfile.h>

#include <algorithm>

namespace murra::v2::comment {

namespace {

namespace CommentAction = action::CommentAction;
using models::StateStatus;

// Copies field by field, so a field added to both types stays at its default in the state until it
// is also copied here.
models::MurraComment toMurraComment(const RawComment& raw) {
  models::MurraComment c;
  c.commentId = raw.commentId;
  c.remoteId = raw.remoteCommentId;
  c.authorProfileId = raw.authorProfileId;
  c.content = raw.content;
  c.parentPostCommentId = raw.parentPostCommentId;
  c.countReply = raw.countReply;
  c.createdAt = raw.createdAt;
  c.liked = raw.liked;
  c.nbLikes = raw.nbLikes;
  c.postId = raw.postId.value;
  c.reported = raw.reported;
  c.status = raw.status;
  c.taggedProfilesIds = raw.taggedProfilesIds;
  c.updatedAt = raw.updatedAt;
  return c;
}

/// The ids with the pending creates matching `isInList` in front (newest first), and SYNCING when
/// a fetch matching `isFetch` is pending.
template <class InList, class IsFetch>
models::State<std::vector<models::LocalId>> foldIds(const std::vector<models::LocalId>& storedIds,
                                                    const std::vector<action::ActionPtr>& pending, InList isInList,
                                                    IsFetch isFetch) {
  std::vector<models::LocalId> ids = storedIds;
  auto status = StateStatus::SYNCED;
  for (const auto& action : pending) {
    if (const auto* create = dynamic_cast<const CommentAction::Create*>(action.get()); create && isInList(*create)) {
      // Each match goes to the very front, so later actions end up before earlier ones. With
      // stored ids [x] and pending creates a then b, the list becomes [a, x] and then [b, a, x].
      ids.insert(ids.begin(), create->generatedCommentId());
    } else if (const auto* fetch = dynamic_cast<const CommentAction::GetCollection*>(action.get());
               fetch && isFetch(fetch->commentCollection())) {
      // A pending create alone leaves the list SYNCED; only a fetch of this same list changes the
      // status.
      status = StateStatus::SYNCING;
    }
  }
  return {std::move(ids), status};
}

}  // namespace

models::State<models::MurraComment> CommentStateFactory::createCommentState(
    const models::LocalId& commentId, const std::optional<RawComment>& stored,
    const std::vector<action::ActionPtr>& pendingActions) const {
  // A comment that exists only as a pending create has no stored record, so it starts from the
  // default and the matching create below fills in its text, parent and tags.
  auto comment = stored ? toMurraComment(*stored)
                        : models::MurraComment::defaultComment(commentId, models::MurraProfile::MY_PROFILE_LOCAL_ID());
  auto status = StateStatus::SYNCED;
  // Likes and unlikes are only remembered during the loop and applied once after it. Counting each
  // one as it came would let repeated taps shift the total.
  const action::Action* lastLike = nullptr;
  for (const auto& action : pendingActions) {
    if (const auto* report = dynamic_cast<const CommentAction::Report*>(action.get())) {
      if (report->commentId() == commentId) comment.reported = true;
    } else if (const auto* create = dynamic_cast<const CommentAction::Create*>(action.get())) {
      // The id was generated with the action, so the comment can be shown and matched under it
      // while the create is still pending.
      if (create->generatedCommentId() == commentId) {
        comment.authorProfileId = models::MurraProfile::MY_PROFILE_LOCAL_ID();
        comment.content = create->text();
        comment.parentPostCommentId = create->parentCommentId();
        comment.taggedProfilesIds = create->taggedProfileIds();
        status = StateStatus::SYNCING;
      } else if (create->parentCommentId() && *create->parentCommentId() == commentId) {
        // Each pending reply adds one to the stored count: a stored 2 with two replies waiting
        // shows 4.
        comment.countReply += 1;
        status = StateStatus::SYNCING;
      }
    } else if (const auto* update = dynamic_cast<const CommentAction::Update*>(action.get())) {
      if (update->commentId() == commentId) {
        // An edit queued after the create of the same comment overrides the create's text and
        // tags, because the actions are applied in order. The status is left as it was.
        comment.content = update->text();
        comment.taggedProfilesIds = update->taggedProfileIds();
      }
    } else if (const auto* like = dynamic_cast<const CommentAction::Like*>(action.get())) {
      if (like->commentId() == commentId) lastLike = like;
    } else if (const auto* unlike = dynamic_cast<const CommentAction::Unlike*>(action.get())) {
      if (unlike->commentId() == commentId) lastLike = unlike;
    }
  }
  if (lastLike) {
    const bool like = dynamic_cast<const CommentAction::Like*>(lastLike) != nullptr;
    // The count moves only when the final wish differs from the stored flag. Stored as liked with
    // 5 likes, a pending unlike gives 4, while unlike followed by like leaves 5.
    if (like && !comment.liked) {
      comment.liked = true;
      comment.nbLikes += 1;
    } else if (!like && comment.liked) {
      comment.liked = false;
      // The floor keeps a stored count of 0 from turning into -1 when the liked flag was set.
      comment.nbLikes = std::max(0, comment.nbLikes - 1);
    }
  }
  return {std::move(comment), status};
}

models::State<std::vector<models::LocalId>> CommentIdsStateFactory::createStateForParentComment(
    const models::LocalId& parentCommentId, const std::vector<models::LocalId>& storedIds,
    const std::vector<action::ActionPtr>& pendingActions) const {
  // Replies match on their parent alone; the post id of the create is not looked at.
  return foldIds(
      storedIds, pendingActions,
      [&](const CommentAction::Create& create) {
        return create.parentCommentId() && *create.parentCommentId() == parentCommentId;
      },
      [&](const models::MurraEntityCollection::Comment& collection) {
        const auto* replies = collection.as<models::MurraEntityCollection::Comment::Replies>();
        return replies && replies->commentId == parentCommentId;
      });
}

models::State<std::vector<models::LocalId>> CommentIdsStateFactory::createStateForPost(
    const models::LocalId& postId, const std::vector<models::LocalId>& storedIds,
    const std::vector<action::ActionPtr>& pendingActions) const {
  return foldIds(
      storedIds, pendingActions,
      [&](const CommentAction::Create& create) { return create.postId() == postId && !create.parentCommentId(); },
      [&](const models::MurraEntityCollection::Comment& collection) {
        const auto* forPost = collection.as<models::MurraEntityCollection::Comment::ForPost>();
        return forPost && forPost->postId == postId;
      });
}

}  // namespace murra::v2::comment
