/*
 * Carries out the post changes a user asks for by pairing each remote call with a matching local
 * update. A factory's `invoke` packs its repositories and the action's values into a job; running
 * that job starts one of the coroutines in the unnamed namespace, whose status is passed through
 * `endingWithStatus`. Opposite actions share a coroutine and differ only in a flag. The coroutines
 * have one order in common: look the post up by local id, call the service with its remote id,
 * return early on an error, then write to the repositories. That order is what keeps a refused
 * change out of local storage.
 */
#include <v2/post/PostMutationJobFactories.h>
#include <v2/models/Counters.h>

#include <v2/action/JobEnd.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostApi.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/ProfileRepository.h>

#include <algorithm>

namespace murra::v2::post {

namespace {

using action::ActionStatus;
using action::ActionStatusSucceeded;
using network::Nothing;

// Ends a job before a request is sent: without a stored post there is no remote id to call the
// service with.
ActionStatus noPost(const models::LocalId& postId) {
  return action::failedWithMessage("No post known for local id " + toString(postId));
}

/// The post and its author's like count after an accepted like (`liked`) or unlike.
void applyLike(PostRepository& posts, profile::ProfileRepository& profiles, RawPost post, bool liked) {
  // `post` is a by-value copy, so nothing here reaches storage until `writePost`. Calling this
  // twice for the same like would count it twice, so the caller must first rule out a change that
  // is already stored.
  post.isLiked = liked;
  post.nbLikes = liked ? post.nbLikes + 1 : lowered(post.nbLikes);
  posts.writePost(post);
  // The author's profile may not be stored; then only the post changes and the action still
  // succeeds.
  if (auto author = profiles.readProfile(post.authorProfileId)) {
    author->nbLikes = liked ? author->nbLikes + 1 : lowered(author->nbLikes);
    profiles.updateProfile(*author);
  }
}

// The parameters are taken by value because a coroutine keeps them in its frame: references could
// dangle while it is suspended on the request.
platform::Task<ActionStatus> likeOrUnlike(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                          std::shared_ptr<profile::ProfileRepository> profiles, models::LocalId postId,
                                          bool like) {
  const auto post = posts->readPost(postId);
  if (!post) co_return noPost(postId);
  // A starting value only; both branches below assign the real answer.
  Response<Nothing> answer = network::Error{};
  if (like) {
    answer = co_await api->likeAPost(post->remotePostId);
  } else {
    answer = co_await api->unlikeAPost(post->remotePostId);
  }
  if (auto* error = std::get_if<network::Error>(&answer)) {
    // Only a conflict goes on past this line. For example, with a stored post that is not liked
    // and has 4 likes, a like answered with a conflict falls through to `applyLike` and stores
    // liked with 5. Had the post been stored as liked already, the next check would return success
    // and leave the count at 4.
    if (error->status != network::Status::CONFLICT) co_return action::failedWithNetworkError(*error);
    // The service already had it so: mirror it unless the stored post agrees already.
    if (post->isLiked == like) co_return ActionStatusSucceeded{};
  }
  applyLike(*posts, *profiles, *post, like);
  co_return ActionStatusSucceeded{};
}

// Unlike `likeOrUnlike`, this treats a conflict like other errors, so the job fails and the stored
// flag stays as it was. No counter depends on bookmarks.
platform::Task<ActionStatus> setBookmark(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                         models::LocalId postId, bool bookmarked) {
  auto post = posts->readPost(postId);
  if (!post) co_return noPost(postId);
  Response<Nothing> answer = network::Error{};
  if (bookmarked) {
    answer = co_await api->bookmarkAPost(post->remotePostId);
  } else {
    answer = co_await api->unBookmarkAPost(post->remotePostId);
  }
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  post->isBookmarked = bookmarked;
  posts->writePost(*post);
  co_return ActionStatusSucceeded{};
}

// Archiving is done as a deletion: `deletePost` is called on the service, then the post is removed
// from the local repository.
platform::Task<ActionStatus> handle(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                    std::shared_ptr<profile::ProfileRepository> profiles, models::LocalId postId) {
  const auto post = posts->readPost(postId);
  if (!post) co_return action::failedWithMessage("No post known for local post id.");
  auto answer = co_await api->deletePost(post->remotePostId);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  // Must come after the error check, so that a failed request leaves the post stored and the
  // action can find it again.
  posts->deletePost(postId);
  // The count is lowered on the user's own profile, not looked up through the post's author. If
  // that profile isn't stored, the job still succeeds.
  if (auto mine = profiles->readProfile(models::MurraProfile::MY_PROFILE_LOCAL_ID())) {
    mine->nbPosts = lowered(mine->nbPosts);
    profiles->updateProfile(*mine);
  }
  co_return ActionStatusSucceeded{};
}

platform::Task<ActionStatus> handleAction(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                          models::LocalId postId, std::string status) {
  auto post = posts->readPost(postId);
  if (!post) co_return noPost(postId);
  auto answer = co_await api->updatePostStatus(post->remotePostId, status);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  // Moving from `status` is fine only here, after the request that needed its value.
  post->status = std::move(status);
  posts->writePost(*post);
  co_return ActionStatusSucceeded{};
}

}  // namespace

LikePostActionJobFactory::LikePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                                   std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), posts_(std::move(posts)), profiles_(std::move(profiles)) {}

action::ActionJob LikePostActionJobFactory::invoke(const action::PostAction::Like& action) {
  // The job captures copies rather than `this` or `action`, so it doesn't depend on either still
  // existing when it runs.
  return [api = api_, posts = posts_, profiles = profiles_, postId = action.postId()]() {
    return action::endingWithStatus(likeOrUnlike(api, posts, profiles, postId, true));
  };
}

UnLikePostActionJobFactory::UnLikePostActionJobFactory(std::shared_ptr<PostApi> api,
                                                       std::shared_ptr<PostRepository> posts,
                                                       std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), posts_(std::move(posts)), profiles_(std::move(profiles)) {}

action::ActionJob UnLikePostActionJobFactory::invoke(const action::PostAction::Unlike& action) {
  return [api = api_, posts = posts_, profiles = profiles_, postId = action.postId()]() {
    return action::endingWithStatus(likeOrUnlike(api, posts, profiles, postId, false));
  };
}

BookmarkPostActionJobFactory::BookmarkPostActionJobFactory(std::shared_ptr<PostApi> api,
                                                           std::shared_ptr<PostRepository> posts)
    : api_(std::move(api)), posts_(std::move(posts)) {}

action::ActionJob BookmarkPostActionJobFactory::invoke(const action::PostAction::Bookmark& action) {
  return [api = api_, posts = posts_, postId = action.postId()]() {
    return action::endingWithStatus(setBookmark(api, posts, postId, true));
  };
}

UnBookmarkPostActionJobFactory::UnBookmarkPostActionJobFactory(std::shared_ptr<PostApi> api,
                                                               std::shared_ptr<PostRepository> posts)
    : api_(std::move(api)), posts_(std::move(posts)) {}

action::ActionJob UnBookmarkPostActionJobFactory::invoke(const action::PostAction::UnBookmark& action) {
  return [api = api_, posts = posts_, postId = action.postId()]() {
    return action::endingWithStatus(setBookmark(api, posts, postId, false));
  };
}

ArchivePostActionJobFactory::ArchivePostActionJobFactory(std::shared_ptr<PostApi> api,
                                                         std::shared_ptr<PostRepository> posts,
                                                         std::shared_ptr<profile::ProfileRepository> profiles)
    : api_(std::move(api)), posts_(std::move(posts)), profiles_(std::move(profiles)) {}

action::ActionJob ArchivePostActionJobFactory::invoke(const action::PostAction::Archive& action) {
  return [api = api_, posts = posts_, profiles = profiles_, postId = action.postId()]() {
    return action::endingWithStatus(handle(api, posts, profiles, postId));
  };
}

UpdateStatusPostActionJobFactory::UpdateStatusPostActionJobFactory(std::shared_ptr<PostApi> api,
                                                                   std::shared_ptr<PostRepository> posts)
    : api_(std::move(api)), posts_(std::move(posts)) {}

action::ActionJob UpdateStatusPostActionJobFactory::invoke(const action::PostAction::UpdateStatus& action) {
  // `status` is captured by copy and copied again into the coroutine, so the move in
  // `handleAction` doesn't empty the job's own value.
  return [api = api_, posts = posts_, postId = action.postId(), status = action.status()]() {
    return action::endingWithStatus(handleAction(api, posts, postId, status));
  };
}

}  // namespace murra::v2::post
