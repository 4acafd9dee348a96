/*
 * Turns the create, delete, update, like and unlike actions into deferred jobs. Calling invoke
 * reads and sends nothing: it returns a lambda holding copies of what the job needs, and running
 * that lambda starts the matching coroutine, whose result passes through endingWithStatus. Each
 * coroutine reads its records first, awaits the service, and then writes its edited copies back as
 * whole rows. Both like and unlike go through likeOrUnlike, with a flag choosing the direction.
 */
#include <v2/comment/CommentMutationJobFactories.h>

#include <v2/action/JobEnd.h>
#include <v2/comment/CommentApi.h>
#include <v2/comment/CommentJobSupport.h>
#include <v2/comment/CommentRepository.h>
#include <v2/models/MurraComment.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/ProfileRepository.h>

#include <algorithm>

namespace murra::v2::comment {

namespace {

using action::ActionStatus;
using action::CommentAction::Create;
using action::CommentAction::Delete;
using action::CommentAction::Update;

// Parameters are taken by value because this is a coroutine: they are copied into its frame and
// stay alive across the co_await, while references to the caller's objects could dangle. The same
// holds for the other coroutines here.
platform::Task<ActionStatus> createComment(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                           std::shared_ptr<post::PostRepository> posts,
                                           std::shared_ptr<profile::ProfileRepository> profiles, Create action) {
  auto post = requireRecord(posts->readPost(action.postId()), kNoPostKnown, action.postId());
  // Stays empty for a comment written directly on the post. If the action names a parent that is
  // not stored, the job ends here, before any request, so a reply is never sent as a root comment.
  std::optional<RawComment> parent;
  if (action.parentCommentId())
    parent = requireRecord(comments->readComment(*action.parentCommentId()), kNoParentComment,
                           *action.parentCommentId());
  auto tagged = resolveTaggedProfiles(*profiles, action.taggedProfileIds());
  // The remote id is copied, not moved, out of the parent, because the whole parent row is written
  // back after the answer.
  auto parentRemoteId = parent ? std::optional<models::RemoteId>(parent->remoteCommentId) : std::nullopt;
  auto response = co_await api->createComment(post.remotePostId, action.text(), std::move(parentRemoteId),
                                              std::move(tagged));
  // Leaving here keeps every store untouched. The std::get below relies on this early return,
  // since it throws when the response holds an error.
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  const auto& created = requireData(std::get<network::Success<RemoteComment>>(response));
  // The row takes the local id the action generated, so the id known while the action was pending
  // also names the stored comment. Tags and parent come from the action as local ids, and the
  // author is the own profile.
  const auto record = created.toRawComment(action.generatedCommentId(), action.postId(),
                                           models::MurraProfile::MY_PROFILE_LOCAL_ID(), action.taggedProfileIds(),
                                           action.parentCommentId());
  if (parent) {
    // Only the direct parent is counted up. The parent goes through replaceComment, which leaves
    // its position in its own list alone, whereas insertComment would move it to the top.
    parent->countReply += 1;
    comments->replaceComment(parent->postId, *parent);
  }
  comments->insertComment(action.postId(), record);
  // Replies count as comments of the post too, since this lies outside the parent branch. A reply
  // on a post with 3 comments, under a parent with 0 replies, leaves nbComments at 4 and
  // countReply at 1.
  post.nbComments += 1;
  posts->writePost(post);
  co_return action::ActionStatusSucceeded{};
}

// Marks the comment as removed instead of deleting its row. Both records are required before the
// request, so an unknown post ends the job while the service still has the comment.
platform::Task<ActionStatus> deleteComment(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                           std::shared_ptr<post::PostRepository> posts, Delete action) {
  auto comment = requireRecord(comments->readComment(action.commentId()), kNoCommentKnown, action.commentId());
  auto post = requireRecord(posts->readPost(action.postId()), kNoPostKnown, action.postId());
  auto response = co_await api->deleteComment(post.remotePostId, comment.remoteCommentId);
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  // The comment keeps its place in its list; a parent's reply count stays.
  comment.status = std::string(models::MurraComment::STATUS_REMOVED_BY_AUTHOR);
  comments->replaceComment(comment.postId, comment);
  // The floor covers a local count that lags behind the service: 5 becomes 4, but 0 gives max(0,
  // -1) and stays 0.
  post.nbComments = std::max(0, post.nbComments - 1);
  posts->writePost(post);
  co_return action::ActionStatusSucceeded{};
}

// The post is found through the stored comment's own postId and serves only to supply the remote
// id for the request. It is never written, because an edit changes no counter.
platform::Task<ActionStatus> updateComment(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                           std::shared_ptr<post::PostRepository> posts,
                                           std::shared_ptr<profile::ProfileRepository> profiles, Update action) {
  auto comment = requireRecord(comments->readComment(action.commentId()), kNoCommentKnown, action.commentId());
  const auto post = requireRecord(posts->readPost(comment.postId), kNoPostKnown, comment.postId);
  auto tagged = resolveTaggedProfiles(*profiles, action.taggedProfileIds());
  auto response = co_await api->updateComment(post.remotePostId, comment.remoteCommentId, action.text(),
                                              std::move(tagged));
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  // The text the service kept, which may differ from the text sent; every other field stays.
  comment.content = requireData(std::get<network::Success<RemoteComment>>(response)).content;
  // Unlike the content, the tags are taken from the action and not from the answer, because the
  // row stores local profile ids.
  comment.taggedProfilesIds = action.taggedProfileIds();
  comments->replaceComment(comment.postId, comment);
  co_return action::ActionStatusSucceeded{};
}

// Serves both directions; `like` picks the service call and the local change. The comment's remote
// id is enough for the request, so no post is read and no post counter changes.
platform::Task<ActionStatus> likeOrUnlike(std::shared_ptr<CommentApi> api, std::shared_ptr<CommentRepository> comments,
                                          models::LocalId commentId, bool like) {
  auto comment = requireRecord(comments->readComment(commentId), kNoCommentKnown, commentId);
  network::Response<network::Nothing> response;
  if (like) {
    response = co_await api->likeComment(comment.remoteCommentId);
  } else {
    response = co_await api->unlikeComment(comment.remoteCommentId);
  }
  // 409: the service already holds the comment so; the local copy follows.
  if (const auto* error = std::get_if<network::Error>(&response); error && error->status != network::Status::CONFLICT)
    co_return action::failedWithNetworkError(*error);
  // The stored flag guards the counter, so repeating an action does not count twice. With liked
  // false and nbLikes 4, a like gives true and 5; a second like finds the flag set and leaves 5.
  if (like && !comment.liked) {
    comment.liked = true;
    comment.nbLikes += 1;
  } else if (!like && comment.liked) {
    comment.liked = false;
    comment.nbLikes = std::max(0, comment.nbLikes - 1);
  }
  // Runs even when neither branch changed anything; the same row is then written and offered to
  // the change stream again.
  comments->replaceComment(comment.postId, comment);
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

CreateCommentActionJobFactory::CreateCommentActionJobFactory(std::shared_ptr<CommentApi> api,
                                                             std::shared_ptr<CommentRepository> comments,
                                                             std::shared_ptr<post::PostRepository> posts,
                                                             std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), comments_(std::move(comments)), posts_(std::move(posts)), profiles_(std::move(profiles)) {}

// The lambda captures the shared pointers and a copy of the action instead of `this`, so a job may
// outlive the factory that made it. The captures are copied again into the coroutine on each run,
// which leaves the job itself unchanged.
action::ActionJob CreateCommentActionJobFactory::invoke(const Create& action) const {
  return [api = api_, comments = comments_, posts = posts_, profiles = profiles_, action]() {
    return action::endingWithStatus(createComment(api, comments, posts, profiles, action));
  };
}

DeleteCommentActionJobFactory::DeleteCommentActionJobFactory(std::shared_ptr<CommentApi> api,
                                                             std::shared_ptr<CommentRepository> comments,
                                                             std::shared_ptr<post::PostRepository> posts)
    : api_(std::move(api)), comments_(std::move(comments)), posts_(std::move(posts)) {}

action::ActionJob DeleteCommentActionJobFactory::invoke(const Delete& action) const {
  return [api = api_, comments = comments_, posts = posts_, action]() {
    return action::endingWithStatus(deleteComment(api, comments, posts, action));
  };
}

UpdateCommentActionJobFactory::UpdateCommentActionJobFactory(std::shared_ptr<CommentApi> api,
                                                             std::shared_ptr<CommentRepository> comments,
                                                             std::shared_ptr<post::PostRepository> posts,
                                                             std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), comments_(std::move(comments)), posts_(std::move(posts)), profiles_(std::move(profiles)) {}

action::ActionJob UpdateCommentActionJobFactory::invoke(const Update& action) const {
  return [api = api_, comments = comments_, posts = posts_, profiles = profiles_, action]() {
    return action::endingWithStatus(updateComment(api, comments, posts, profiles, action));
  };
}

LikeUnlikeCommentActionJobFactory::LikeUnlikeCommentActionJobFactory(std::shared_ptr<CommentApi> api,
                                                                     std::shared_ptr<CommentRepository> comments)
    : api_(std::move(api)), comments_(std::move(comments)) {}

// Only the comment id is captured, as the direction is fixed by the `true` passed on; the Unlike
// overload differs just in passing `false`.
action::ActionJob LikeUnlikeCommentActionJobFactory::invoke(const action::CommentAction::Like& action) const {
  return [api = api_, comments = comments_, id = action.commentId()]() {
    return action::endingWithStatus(likeOrUnlike(api, comments, id, true));
  };
}

action::ActionJob LikeUnlikeCommentActionJobFactory::invoke(const action::CommentAction::Unlike& action) const {
  return [api = api_, comments = comments_, id = action.commentId()]() {
    return action::endingWithStatus(likeOrUnlike(api, comments, id, false));
  };
}

}  // namespace murra::v2::comment
