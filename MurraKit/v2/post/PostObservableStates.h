#pragma once
// Post lists and single posts as observable states: the repository's streams joined with the
// executor's pending actions (see v2/action/ObservableState.h for the join and the sharing
// policy), so the app sees a pending like, bookmark, publication or archive at once and a list
// whose page is being fetched as SYNCING. A list state leaves out every post whose archive is
// pending.
//
// A state runs in the scope it is given, while observed (stopping 4 s after the last observer,
// back to its initial value 6 s later); the scope's owner keeps the state alive.
#include <v2/action/ActionExecutor.h>
#include <v2/post/PostRecords.h>
#include <v2/post/PostStateFactories.h>

#include <Platform/Core/StateFlow.h>

#include <memory>

namespace platform {
class CoroutineScope;
}

namespace murra::v2::post {

class PostRepository;

class ListPostsObservableState {
 public:
  ListPostsObservableState(PostListIdentifier list, std::shared_ptr<PostRepository> posts,
                           std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope,
                           models::MurraEntityCollection::Post collection);
  virtual ~ListPostsObservableState() = default;

  platform::StateFlow<PostIdsState> observe() const { return state_; }

 private:
  std::shared_ptr<PostIdsStateFactory> idsFactory_;
  platform::StateFlow<PostIdsState> state_;
};

#define MURRA_LIST_POSTS_STATE(Name, List, Collection)                                                \
  class Name final : public ListPostsObservableState {                                                \
   public:                                                                                            \
    Name(std::shared_ptr<PostRepository> posts, std::shared_ptr<action::ActionExecutor> executor,     \
         platform::CoroutineScope& scope)                                                             \
        : ListPostsObservableState(List, std::move(posts), std::move(executor), scope, Collection) {} \
  };
MURRA_LIST_POSTS_STATE(DailyPostsObservableState, PostListIdentifier::DailyPosts{},
                       models::MurraEntityCollection::Post::DailyPosts{})
MURRA_LIST_POSTS_STATE(ForYouPostsObservableState, PostListIdentifier::ForYouPosts{},
                       models::MurraEntityCollection::Post::ForYou{})
MURRA_LIST_POSTS_STATE(MyPostsObservableState, PostListIdentifier::MyPosts{},
                       models::MurraEntityCollection::Post::MyPosts{})
MURRA_LIST_POSTS_STATE(RecentPostsObservableState, PostListIdentifier::RecentPosts{},
                       models::MurraEntityCollection::Post::Recent{})
MURRA_LIST_POSTS_STATE(PostsFromMyFollowsObservableState, PostListIdentifier::PostsFromMyFollows{},
                       models::MurraEntityCollection::Post::FromMyFollows{})
MURRA_LIST_POSTS_STATE(UserMightLikePostIdsObservableState, PostListIdentifier::UserMightLike{},
                       models::MurraEntityCollection::Post::UserMightLike{})
#undef MURRA_LIST_POSTS_STATE

/// The list state of any post collection (bookmarks with filters, most-liked, search, might-like,
/// post-play, similar, category, custom list, a profile's posts).
class CollectionPostsObservableState final : public ListPostsObservableState {
 public:
  CollectionPostsObservableState(models::MurraEntityCollection::Post collection, std::shared_ptr<PostRepository> posts,
                                 std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ListPostsObservableState(PostListIdentifier::forCollection(collection), std::move(posts), std::move(executor),
                                 scope, collection) {}
};

class PostsForProfileIdObservableState final : public ListPostsObservableState {
 public:
  PostsForProfileIdObservableState(models::LocalId profileId, std::shared_ptr<PostRepository> posts,
                                   std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope)
      : ListPostsObservableState(PostListIdentifier::PostsForProfile{profileId}, std::move(posts), std::move(executor),
                                 scope, models::MurraEntityCollection::Post::ForProfile{profileId}) {}
};

class PostObservableState {
 public:
  virtual ~PostObservableState() = default;
  platform::StateFlow<PostState> observe() const { return postFlow_; }

 protected:
  explicit PostObservableState(platform::StateFlow<PostState> flow) : postFlow_(std::move(flow)) {}

 private:
  platform::StateFlow<PostState> postFlow_;
};

/// One post by local id.
class PostObservableStateForLocalId final : public PostObservableState {
 public:
  PostObservableStateForLocalId(models::LocalId postId, std::shared_ptr<PostRepository> posts,
                                std::shared_ptr<PostStateFactory> factory,
                                std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
};

/// One post by remote id: the default post with the invalid local id until the row arrives;
/// pending actions on the post's local id count from then on.
class PostObservableStateForRemoteId final : public PostObservableState {
 public:
  PostObservableStateForRemoteId(models::RemoteId remotePostId, std::shared_ptr<PostRepository> posts,
                                 std::shared_ptr<PostStateFactory> factory,
                                 std::shared_ptr<action::ActionExecutor> executor, platform::CoroutineScope& scope);
};

}  // namespace murra::v2::post
