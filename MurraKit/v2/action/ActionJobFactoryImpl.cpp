#include <v2/action/ActionJobFactoryImpl.h>

#include <database/MurraDatabase.h>
#include <v2/action/ActionTest.h>
#include <v2/action/JobEnd.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/Feedback.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/post/PostFetchJobFactories.h>
#include <v2/post/PostMutationJobFactories.h>
#include <v2/profile/ProfileAction.h>
#include <v2/project/ProjectAction.h>
#include <v2/remote_file/CollectGarbageRemoteFileActionJobFactory.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>

#include <Platform/Core/Task.h>

#include <chrono>
#include <stdexcept>

namespace murra::v2::action {

namespace {

using C = models::MurraEntityCollection::Post;

template <class A>
const A* as(const ActionPtr& action) {
  return dynamic_cast<const A*>(action.get());
}

/// A job for an action whose domain cannot run it yet: it fails, so nothing passes for done.
platform::Task<ActionStatus> finished(ActionStatus status) { co_return status; }

ActionJob noJobFor(const ActionPtr& action) {
  auto status = failedWithMessage("no job for " + action->getSerializedType());
  return [status]() { return finished(status); };
}

platform::Task<ActionStatus> waitThen(std::int64_t delayMillis, bool success) {
  co_await platform::sleep(std::chrono::milliseconds(delayMillis));
  if (success) co_return ActionStatusSucceeded{};
  co_return ActionStatusFailed{ActionTest::Wait::sharedError()};
}

}  // namespace

ActionJob handleWaitAction(std::int64_t delayMillis, bool success) {
  return [delayMillis, success]() { return waitThen(delayMillis, success); };
}

class ActionJobFactoryImpl final : public ActionJobFactory {
 public:
  explicit ActionJobFactoryImpl(const ActionJobFactoryDependencies& d)
      : archivePost_(d.postApi, d.postRepository, d.profileRepository),
        likePost_(d.postApi, d.postRepository, d.profileRepository),
        unlikePost_(d.postApi, d.postRepository, d.profileRepository),
        bookmarkPost_(d.postApi, d.postRepository),
        unBookmarkPost_(d.postApi, d.postRepository),
        updateStatusPost_(d.postApi, d.postRepository),
        getPost_(d.postApi, d.postRepository, d.remotePostWriter),
        getMyPosts_(d.postApi, d.remotePostWriter),
        getForYouPosts_(d.postApi, d.remotePostWriter),
        getDailyPosts_(d.postApi, d.remotePostWriter),
        getRecentPosts_(d.postApi, d.remotePostWriter),
        getUserMightLikePosts_(d.postApi, d.remotePostWriter),
        getPostsFromMyFollows_(d.postApi, d.remotePostWriter),
        getMostLikedPosts_(d.postApi, d.remotePostWriter),
        getPostsForProfile_(d.postApi, d.profileRepository, d.remotePostWriter),
        getBookmarkedPosts_(d.postApi, d.profileRepository, d.remotePostWriter),
        getPostsForCategory_(d.postApi, d.remotePostWriter),
        getPostsForQuery_(d.postApi, d.remotePostWriter),
        getSimilarPosts_(d.postApi, d.postRepository, d.remotePostWriter),
        getPostsForCustomList_(d.postApi, d.remotePostWriter),
        getMightLikePosts_(d.postApi, d.postRepository, d.remotePostWriter),
        getPostPlayPosts_(d.postApi, d.postRepository, d.remotePostWriter),
        collectGarbage_(d.indexRepository, [database = d.database]() {
          return remote_file::storedActionBodies(*database);
        }) {}

  ActionJob createActionJob(const ActionPtr& action) override {
    namespace PA = PostAction;
    if (const auto* a = as<PA::Archive>(action)) return archivePost_.invoke(*a);
    if (const auto* a = as<PA::Like>(action)) return likePost_.invoke(*a);
    if (const auto* a = as<PA::Unlike>(action)) return unlikePost_.invoke(*a);
    if (const auto* a = as<PA::Bookmark>(action)) return bookmarkPost_.invoke(*a);
    if (const auto* a = as<PA::UnBookmark>(action)) return unBookmarkPost_.invoke(*a);
    if (const auto* a = as<PA::UpdateStatus>(action)) return updateStatusPost_.invoke(*a);
    if (const auto* a = as<PA::GetPostForRemoteId>(action)) return getPost_.invoke(a->remotePostId(), a->nbComments());
    if (const auto* a = as<PA::GetPostForLocalId>(action))
      return getPost_.invokeForLocalId(a->localPostId(), a->nbComments());
    if (const auto* a = as<PA::GetCollection>(action)) return postCollectionJob(*a);
    if (const auto* a = as<ActionTest::Wait>(action)) return handleWaitAction(a->delayMillis(), a->success());
    if (as<CollectGarbageRemoteFiles>(action)) return collectGarbage_.invoke();
    if (as<PA::ReportPost>(action) || as<CommentAction::Create>(action) || as<CommentAction::Update>(action) ||
        as<CommentAction::Delete>(action) || as<CommentAction::Like>(action) || as<CommentAction::Unlike>(action) ||
        as<CommentAction::Report>(action) || as<CommentAction::GetCollection>(action) || as<ProfileAction>(action) ||
        as<ProfileAction::GetCollection>(action) || as<ProjectAction::Archive>(action) ||
        as<ProjectAction::Create>(action) || as<ProjectAction::CreateFromPost>(action) ||
        as<ProjectAction::CreateFromMlResult>(action) || as<ProjectAction::Update>(action) ||
        as<ProjectAction::Publish>(action) || as<ProjectAction::GetCollection>(action) ||
        as<ProjectAction::GetProject>(action) || as<ActivitiesAction::GetCollection>(action) ||
        as<ActivitiesAction::MarkAsRead>(action) || as<Feedback>(action) || as<SendDiskUsageReport>(action)) {
      return noJobFor(action);
    }
    // Outside the library's family: refused before any job exists.
    if (dynamic_cast<const PersistableAction*>(action.get()) || dynamic_cast<const PropertyMutatingAction*>(action.get()))
      throw std::logic_error("");
    throw std::invalid_argument("no matching case for " + action->getSerializedType());
  }

 private:
  ActionJob postCollectionJob(const PostAction::GetCollection& fetch) {
    const auto& collection = fetch.postCollection();
    const auto size = fetch.size();
    const bool append = fetch.append();
    const auto nbComments = fetch.nbComments();
    if (collection.as<C::MyPosts>()) return getMyPosts_.invoke(size, append, nbComments);
    if (collection.as<C::ForYou>()) return getForYouPosts_.invoke(size, append, nbComments);
    if (collection.as<C::DailyPosts>()) return getDailyPosts_.invoke(size, append, nbComments);
    if (collection.as<C::Recent>()) return getRecentPosts_.invoke(size, append, nbComments);
    if (collection.as<C::UserMightLike>()) return getUserMightLikePosts_.invoke(size, append, nbComments);
    if (collection.as<C::FromMyFollows>()) return getPostsFromMyFollows_.invoke(size, append, nbComments);
    if (const auto* c = collection.as<C::MostLiked>()) return getMostLikedPosts_.invoke(*c, size, append, nbComments);
    if (const auto* c = collection.as<C::ForProfile>())
      return getPostsForProfile_.invoke(c->profileId, size, append, nbComments);
    if (const auto* c = collection.as<C::Bookmarked>())
      return getBookmarkedPosts_.invoke(c->dataTypeFilter, c->authorFilter, size, append, nbComments);
    if (const auto* c = collection.as<C::Category>())
      return getPostsForCategory_.invoke(c->categoryId, size, append, nbComments);
    if (const auto* c = collection.as<C::Query>()) return getPostsForQuery_.invoke(c->query, size, append, nbComments);
    if (const auto* c = collection.as<C::SimilarPosts>())
      return getSimilarPosts_.invoke(c->postId, size, append, nbComments);
    if (const auto* c = collection.as<C::CustomList>())
      return getPostsForCustomList_.invoke(*c, size, append, nbComments);
    if (const auto* c = collection.as<C::MightLike>()) return getMightLikePosts_.invoke(c->postId, nbComments);
    if (const auto* c = collection.as<C::PostPlay>()) return getPostPlayPosts_.invoke(c->postId, nbComments);
    throw std::invalid_argument("no matching case for " + fetch.getSerializedType());
  }

  post::ArchivePostActionJobFactory archivePost_;
  post::LikePostActionJobFactory likePost_;
  post::UnLikePostActionJobFactory unlikePost_;
  post::BookmarkPostActionJobFactory bookmarkPost_;
  post::UnBookmarkPostActionJobFactory unBookmarkPost_;
  post::UpdateStatusPostActionJobFactory updateStatusPost_;
  post::GetPostActionJobFactory getPost_;
  post::GetMyPostActionJobFactory getMyPosts_;
  post::GetForYouPostsActionJobFactory getForYouPosts_;
  post::GetDailyPostsActionJobFactory getDailyPosts_;
  post::GetRecentPostsActionJobFactory getRecentPosts_;
  post::GetUserMightLikePostActionJobFactory getUserMightLikePosts_;
  post::GetPostsFromMyFollowsActionJobFactory getPostsFromMyFollows_;
  post::GetMostLikedPostsActionJobFactory getMostLikedPosts_;
  post::GetPostsForProfileActionJobFactory getPostsForProfile_;
  post::GetBookmarkedPostsActionJobFactory getBookmarkedPosts_;
  post::GetPostsForCategoryActionJobFactory getPostsForCategory_;
  post::GetPostsForQueryActionJobFactory getPostsForQuery_;
  post::GetSimilarPostsActionJobFactory getSimilarPosts_;
  post::GetPostsForCustomListActionJobFactory getPostsForCustomList_;
  post::GetMightLikePostActionJobFactory getMightLikePosts_;
  post::GetPostPlayPostActionJobFactory getPostPlayPosts_;
  remote_file::CollectGarbageRemoteFileActionJobFactory collectGarbage_;
};

std::shared_ptr<ActionJobFactory> ActionJobFactoryModule::createActionJobFactory(
    const ActionJobFactoryDependencies& dependencies) {
  return std::make_shared<ActionJobFactoryImpl>(dependencies);
}

std::function<std::filesystem::path()> ActionJobFactoryModule::databasePathProvider() {
  return [] { return database::MurraDatabase::defaultFile(); };
}

}  // namespace murra::v2::action
