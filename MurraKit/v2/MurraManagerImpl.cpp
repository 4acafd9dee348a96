/*
 * Builds the manager's shared state graph once and answers every request from it. The constructor
 * checks the dependencies, moves them into a Core and fills its factories and long-lived states,
 * and only then creates the observers and readers over it. A request for a live state is routed by
 * its kind of id or collection to a prebuilt state, a locked cache or a new object, while a read
 * goes past those states to the stores. Observers and readers share ownership of Core, so they
 * outlive the manager.
 */
#include <v2/MurraManagerImpl.h>

#include <core/LruCache.h>
#include <core/MurraLog.h>
#include <v2/StateHolders.h>
#include <v2/action/ActionExecutor.h>
#include <v2/action/ActionRepository.h>
#include <v2/activity/ActivitiesRepository.h>
#include <v2/activity/ActivityStates.h>
#include <v2/comment/CommentObservableStates.h>
#include <v2/comment/CommentRepository.h>
#include <v2/post/PostObservableStates.h>
#include <v2/post/PostRepository.h>
#include <v2/post/PostStateFactories.h>
#include <v2/project/ProjectRepository.h>
#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileMapper.h>
#include <v2/remote_file/RemoteFileSystem.h>

#include <Platform/Core/CoroutineScope.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace murra::v2 {
namespace {

using C = models::MurraEntityCollection;
using PostIds = ObservableStatePtr<std::vector<models::LocalId>>;

// Stops construction at the first missing pointer, so a null surfaces here and not at some later
// call. With "a post repository" the text reads "MurraManagerImpl needs a post repository".
template <class T>
void requireDependency(const std::shared_ptr<T>& member, const char* name) {
  if (!member) throw std::invalid_argument(std::string("MurraManagerImpl needs ") + name);
}

/// An LRU cache of states and the lock it is used under.
template <class K, class V>
struct LockedCache {
  explicit LockedCache(int capacity) : cache(capacity) {}
  std::mutex mutex;
  core::LruCacheImpl<K, V> cache;

  template <class F>
  V getOrPut(const K& key, F&& make) {
    // The lock stays held while `make` runs, so `make` must not ask this same cache for anything:
    // std::mutex is not recursive. A slow `make` also holds up lookups of other keys.
    std::lock_guard lock(mutex);
    return cache.getOrPut(key, std::forward<F>(make));
  }
  void clear() {
    std::lock_guard lock(mutex);
    cache.clear();
  }
};

}  // namespace

// Everything the manager, its observers and its readers share. Members are destroyed in reverse
// order, so the caches and states go first and the dependencies they were built from go last.
struct MurraManagerImpl::Core {
  explicit Core(MurraManagerDependencies d) : deps(std::move(d)) {}

  MurraManagerDependencies deps;
  // Both factories stay null until the manager's constructor sets them. getPost and readPost use
  // postFactory and readCollection uses postIdsFactory, so they must be set before observers or
  // readers are handed out.
  std::shared_ptr<post::PostStateFactory> postFactory;
  std::shared_ptr<post::PostIdsStateFactory> postIdsFactory;

  // Built at construction, in this order.
  PostIds bookmarkedPosts;
  PostIds dailyPosts;
  PostIds forYouPosts;
  PostIds myPosts;
  // Holds project ids despite the alias's name: PostIds is just a live list of local ids.
  PostIds myProjects;
  PostIds recentPosts;
  PostIds postsFromMyFollows;

  // The key is the id as asked, so one profile asked for by local id and again by remote id takes
  // two of the 20 entries and has two states.
  LockedCache<models::MurraEntityId, ObservableStatePtr<models::MurraProfile>> profileStates{kStateCacheCapacity};
  LockedCache<models::LocalId, ObservableStatePtr<models::MurraPost>> postStates{kStateCacheCapacity};
  LockedCache<models::LocalId, ObservableStatePtr<models::MurraProject>> projectStates{kStateCacheCapacity};
  // The key is the text inside the category id, not the whole Category value.
  LockedCache<std::string, PostIds> categoryPostIds{kStateCacheCapacity};
  LockedCache<models::LocalId, ObservableStatePtr<models::MurraActivity>> activityStates{kStateCacheCapacity};
  LockedCache<models::LocalId, PostIds> similarPosts{kSimilarPostsCacheCapacity};

  /// A new scope for one state: the I/O executor and a job of its own, so no state's failure or
  /// cancellation reaches another.
  std::unique_ptr<platform::CoroutineScope> newScope() const {
    return std::make_unique<platform::CoroutineScope>(deps.io);
  }

  // Builds one list state of type `S` in a new scope. `S` must take its own arguments first, then
  // the repository, the executor and the scope: DailyPostsObservableState gets just those three,
  // CollectionPostsObservableState gets the collection in front of them.
  template <class S, class... Args>
  PostIds postList(Args&&... args) const {
    auto executor = deps.actionExecutor;
    auto posts = deps.postRepository;
    // The lambda may capture by reference and forward its arguments because HeldDomainState calls
    // it once, inside its constructor, and keeps no copy.
    return std::make_shared<HeldDomainState<std::vector<models::LocalId>, S>>(
        newScope(), [&](platform::CoroutineScope& scope) {
          return std::make_shared<S>(std::forward<Args>(args)..., posts, executor, scope);
        });
  }

  PostIds collectionPosts(const C::Post& collection) const {
    return postList<post::CollectionPostsObservableState>(collection);
  }

  // --- the private builders of the observers ---

  ObservableStatePtr<models::MurraPost> getPost(const models::LocalId& id) {
    return postStates.getOrPut(id, [&]() -> ObservableStatePtr<models::MurraPost> {
      return std::make_shared<HeldDomainState<models::MurraPost, post::PostObservableStateForLocalId>>(
          newScope(), [&](platform::CoroutineScope& scope) {
            return std::make_shared<post::PostObservableStateForLocalId>(id, deps.postRepository, postFactory,
                                                                         deps.actionExecutor, scope);
          });
    });
  }

  // Nothing is cached here: two calls with one remote id give two states, each with its own scope,
  // and neither is the object getPost returns for the same post.
  ObservableStatePtr<models::MurraPost> getPostForRemoteId(const models::RemoteId& id) const {
    return std::make_shared<HeldDomainState<models::MurraPost, post::PostObservableStateForRemoteId>>(
        newScope(), [&](platform::CoroutineScope& scope) {
          return std::make_shared<post::PostObservableStateForRemoteId>(id, deps.postRepository, postFactory,
                                                                        deps.actionExecutor, scope);
        });
  }

  ObservableStatePtr<models::MurraProfile> getProfile(const models::MurraEntityId& id) {
    return profileStates.getOrPut(id, [&] { return deps.profiles->observeProfile(id, deps.io); });
  }

  ObservableStatePtr<models::MurraProject> getProject(const models::LocalId& id) {
    return projectStates.getOrPut(id, [&] { return deps.projects->observeProject(id, deps.io); });
  }

  ObservableStatePtr<models::MurraActivity> getUserActivity(const models::LocalId& id) {
    return activityStates.getOrPut(id, [&]() -> ObservableStatePtr<models::MurraActivity> {
      // This state gets the I/O executor instead of a scope, so the holder's own scope is null and
      // its destructor cancels nothing.
      return std::make_shared<HeldDomainState<models::MurraActivity, activities::ActivityObservableState>>(
          std::make_shared<activities::ActivityObservableState>(id, deps.activitiesRepository, deps.actionExecutor,
                                                                deps.io));
    });
  }

  PostIds getPostIdsForCategory(const C::Post::Category& category) {
    return categoryPostIds.getOrPut(category.categoryId.value, [&] { return collectionPosts(category); });
  }

  PostIds getSimilarPosts(const C::Post::SimilarPosts& similar) {
    return similarPosts.getOrPut(similar.postId, [&] { return collectionPosts(similar); });
  }

  // Picks the state by the exact kind of list. The branches are resolved at compile time, so a
  // kind with no branch of its own falls to the last one and gets a new, uncached state.
  PostIds postCollection(const C::Post& collection) {
    return std::visit(
        [&](const auto& kind) -> PostIds {
          using K = std::decay_t<decltype(kind)>;
          if constexpr (std::is_same_v<K, C::Post::Bookmarked>) {
            // Only the list without filters is shared. With dataTypeFilter, authorFilter or both
            // set, the caller gets a new state built for that collection.
            if (!kind.dataTypeFilter && !kind.authorFilter) return bookmarkedPosts;
            return collectionPosts(collection);
          } else if constexpr (std::is_same_v<K, C::Post::Category>) {
            return getPostIdsForCategory(kind);
          } else if constexpr (std::is_same_v<K, C::Post::DailyPosts>) {
            return dailyPosts;
          } else if constexpr (std::is_same_v<K, C::Post::ForYou>) {
            return forYouPosts;
          } else if constexpr (std::is_same_v<K, C::Post::FromMyFollows>) {
            return postsFromMyFollows;
          } else if constexpr (std::is_same_v<K, C::Post::MyPosts>) {
            return myPosts;
          } else if constexpr (std::is_same_v<K, C::Post::Recent>) {
            return recentPosts;
          } else if constexpr (std::is_same_v<K, C::Post::SimilarPosts>) {
            return getSimilarPosts(kind);
          } else if constexpr (std::is_same_v<K, C::Post::ForProfile>) {
            return postList<post::PostsForProfileIdObservableState>(kind.profileId);
          } else if constexpr (std::is_same_v<K, C::Post::UserMightLike>) {
            return postList<post::UserMightLikePostIdsObservableState>();
          } else {
            // Most liked, might like, post play, search and custom lists: new on every call.
            return collectionPosts(collection);
          }
        },
        collection.kind());
  }

  PostIds collection(const models::MurraEntityCollection& collection) {
    using Ids = std::vector<models::LocalId>;
    return std::visit(
        [&](const auto& group) -> PostIds {
          using G = std::decay_t<decltype(group)>;
          if constexpr (std::is_same_v<G, C::Activity>) {
            return std::make_shared<HeldDomainState<Ids, activities::ActivityIdsObservableState>>(
                std::make_shared<activities::ActivityIdsObservableState>(deps.activitiesRepository, deps.actionExecutor,
                                                                         deps.io));
          } else if constexpr (std::is_same_v<G, C::Comment>) {
            if (const auto* forPost = group.template as<C::Comment::ForPost>()) {
              return std::make_shared<HeldDomainState<Ids, comment::CommentIdsForPostObservableState>>(
                  std::make_shared<comment::CommentIdsForPostObservableState>(forPost->postId, deps.commentRepository,
                                                                              deps.actionExecutor, deps.io));
            }
            // Not ForPost leaves Replies; std::get would throw std::bad_variant_access if the
            // group ever held another kind.
            const auto& replies = std::get<C::Comment::Replies>(group.kind());
            return std::make_shared<HeldDomainState<Ids, comment::CommentIdsForParentCommentObservableState>>(
                std::make_shared<comment::CommentIdsForParentCommentObservableState>(
                    replies.commentId, deps.commentRepository, deps.actionExecutor, deps.io));
          } else if constexpr (std::is_same_v<G, C::Post>) {
            return postCollection(group);
          } else if constexpr (std::is_same_v<G, C::Profile>) {
            return deps.profiles->observeProfileIds(group, deps.io);
          } else {
            // Reached by whatever group has no branch above, so a group added to the collection
            // type needs its own branch or it will be answered with project ids.
            return myProjects;
          }
        },
        collection.group());
  }

  // --- readers ---

  std::vector<action::ActionPtr> pending() const { return deps.actionExecutor->observePendingActions().value(); }

  models::State<models::MurraPost> readPost(const models::MurraEntityId& id) const {
    if (const auto* local = std::get_if<models::LocalId>(&id)) {
      return postFactory->createPostState(*local, deps.postRepository->readPost(*local), pending());
    }
    const auto stored = deps.postRepository->readPostFromRemoteId(std::get<models::RemoteId>(id));
    // A remote id stored nowhere has no local id to give, so INVALID() is passed with an empty
    // post. The factory is called either way, and the caller gets a state instead of an error.
    return postFactory->createPostState(stored ? stored->postId : models::LocalId::INVALID(), stored, pending());
  }

  IdsState readCollection(const models::MurraEntityCollection& collection) const {
    return std::visit(
        [&](const auto& group) -> IdsState {
          using G = std::decay_t<decltype(group)>;
          if constexpr (std::is_same_v<G, C::Activity>) {
            return activities::ActivityIdsStateReader(deps.activitiesRepository, deps.actionExecutor).read();
          } else if constexpr (std::is_same_v<G, C::Comment>) {
            return comment::CommentIdsStateReader(deps.commentRepository, deps.actionExecutor).read(group);
          } else if constexpr (std::is_same_v<G, C::Post>) {
            // Taken once, before the ids are read, and used for both steps below, so they work
            // from the same set. An action that ends during the read is still in this snapshot;
            // taken afterwards, it could be missing from both the ids and the actions.
            const auto actions = pending();
            const auto ids = deps.postRepository->readPostsIds(post::PostListIdentifier::forCollection(group));
            // Archived posts are filtered out last, over the list the factory returns, so ids the
            // factory adds pass the filter too.
            return post::withoutArchivedPosts(postIdsFactory->createPostsState(group, ids, actions), actions);
          } else if constexpr (std::is_same_v<G, C::Profile>) {
            return deps.profiles->readProfileIds(group);
          } else {
            return deps.projects->readMyProjects();
          }
        },
        collection.group());
  }

  // Takes one lock at a time, never two together, so it adds no lock order to respect. The
  // prebuilt states are fields, not cache entries, and remain the same objects. A caller holding a
  // cached state keeps it, while the next request for its key builds a second one.
  void clearCaches() {
    profileStates.clear();
    postStates.clear();
    projectStates.clear();
    categoryPostIds.clear();
    activityStates.clear();
    similarPosts.clear();
  }
};

namespace {

class StateObserversImpl final : public MurraManager::StateObservers {
 public:
  explicit StateObserversImpl(std::shared_ptr<MurraManagerImpl::Core> core) : core_(std::move(core)) {}

  ObservableStatePtr<models::MurraActivity> activity(const models::LocalId& id) override {
    return core_->getUserActivity(id);
  }
  ObservableStatePtr<std::vector<models::LocalId>> collection(const models::MurraEntityCollection& c) override {
    return core_->collection(c);
  }
  ObservableStatePtr<models::MurraComment> comment(const models::LocalId& id) override {
    // Comments have no cache: asking twice for one id builds two states.
    return std::make_shared<HeldDomainState<models::MurraComment, comment::CommentObservableState>>(
        std::make_shared<comment::CommentObservableState>(id, core_->deps.commentRepository, core_->deps.actionExecutor,
                                                          core_->deps.io));
  }
  ObservableStatePtr<models::MurraPost> post(const models::MurraEntityId& id) override {
    if (const auto* local = std::get_if<models::LocalId>(&id)) return core_->getPost(*local);
    return core_->getPostForRemoteId(std::get<models::RemoteId>(id));
  }
  ObservableStatePtr<models::MurraProfile> profile(const models::MurraEntityId& id) override {
    return core_->getProfile(id);
  }
  ObservableStatePtr<models::MurraProject> project(const models::LocalId& id) override { return core_->getProject(id); }

 private:
  std::shared_ptr<MurraManagerImpl::Core> core_;
};

class StateReadersImpl final : public MurraManager::StateReaders {
 public:
  // core_ is declared first and so is initialised first. The two readers must be built from core_
  // and not from `core`, which has been moved from by then.
  explicit StateReadersImpl(std::shared_ptr<MurraManagerImpl::Core> core)
      : core_(std::move(core)),
        activity_(core_->deps.activitiesRepository, core_->deps.actionExecutor),
        comment_(core_->deps.commentRepository, core_->deps.actionExecutor) {}

  models::State<models::MurraActivity> activity(const models::LocalId& id) override { return activity_.read(id); }
  IdsState collection(const models::MurraEntityCollection& c) override { return core_->readCollection(c); }
  models::State<models::MurraComment> comment(const models::LocalId& id) override { return comment_.read(id); }
  models::State<models::MurraPost> post(const models::MurraEntityId& id) override { return core_->readPost(id); }
  models::State<models::MurraProfile> profile(const models::MurraEntityId& id) override {
    return core_->deps.profiles->readProfile(id);
  }
  models::State<models::MurraProject> project(const models::LocalId& id) override {
    return core_->deps.projects->readProject(id);
  }

 private:
  std::shared_ptr<MurraManagerImpl::Core> core_;
  activities::ActivityStateReader activity_;
  comment::CommentStateReader comment_;
};

}  // namespace

MurraManagerImpl::MurraManagerImpl(MurraManagerDependencies dependencies) {
  // Serves the checks only; it must not be used after the move into Core below, which leaves these
  // pointers empty.
  const auto& d = dependencies;
  requireDependency(d.actionExecutor, "an action executor");
  requireDependency(d.advancedFeatures, "advanced features");
  requireDependency(d.actionRepository, "an action repository");
  requireDependency(d.commentRepository, "a comment repository");
  requireDependency(d.postRepository, "a post repository");
  requireDependency(d.projectRepository, "a project repository");
  requireDependency(d.profiles, "profile states");
  requireDependency(d.projects, "project states");
  requireDependency(d.activitiesRepository, "an activities repository");
  requireDependency(d.remoteFileSystem, "a remote file system");
  requireDependency(d.indexRepository, "a file index repository");
  requireDependency(d.remoteFileMapper, "a remote file mapper");
  requireDependency(d.remoteImageUrlProvider, "an image URL provider");
  if (!d.io) throw std::invalid_argument("MurraManagerImpl needs an I/O executor");

  core_ = std::make_shared<Core>(std::move(dependencies));
  auto& c = *core_;
  c.postFactory = std::make_shared<post::PostStateFactoryImpl>(c.deps.projectRepository, c.deps.remoteFileMapper);
  c.postIdsFactory = std::make_shared<post::PostIdsStateFactoryImpl>(c.deps.postRepository);
  // An empty Bookmarked has neither filter, which is the case postCollection answers with this
  // state.
  c.bookmarkedPosts = c.collectionPosts(C::Post::Bookmarked{});
  c.dailyPosts = c.postList<post::DailyPostsObservableState>();
  c.forYouPosts = c.postList<post::ForYouPostsObservableState>();
  c.myPosts = c.postList<post::MyPostsObservableState>();
  c.myProjects = c.deps.projects->observeMyProjects(c.deps.io);
  c.recentPosts = c.postList<post::RecentPostsObservableState>();
  c.postsFromMyFollows = c.postList<post::PostsFromMyFollowsObservableState>();
  // Created last, once every factory and prebuilt state is set, so no request can find a null one.
  observers_ = std::make_shared<StateObserversImpl>(core_);
  readers_ = std::make_shared<StateReadersImpl>(core_);
}

// Releases the manager's share; Core itself goes once no caller holds the observers or readers
// either.
MurraManagerImpl::~MurraManagerImpl() = default;

std::shared_ptr<action::ActionExecutor> MurraManagerImpl::actionExecutor() const { return core_->deps.actionExecutor; }
std::shared_ptr<MurraManager::AdvancedFeatures> MurraManagerImpl::advancedFeatures() const {
  return core_->deps.advancedFeatures;
}
std::shared_ptr<remote_file::RemoteFileSystem> MurraManagerImpl::remoteFileSystem() const {
  return core_->deps.remoteFileSystem;
}
std::shared_ptr<remote_file::RemoteImageUrlProvider> MurraManagerImpl::remoteImageUrlProvider() const {
  return core_->deps.remoteImageUrlProvider;
}
std::shared_ptr<MurraManager::StateObservers> MurraManagerImpl::stateObservers() const { return observers_; }
std::shared_ptr<MurraManager::StateReaders> MurraManagerImpl::stateReaders() const { return readers_; }

// The steps run in sequence with no rollback. If the comment store throws, stored actions and
// activities are already gone, while posts, profiles, projects, files and the caches are
// untouched. A new call starts again from the first step.
void MurraManagerImpl::deleteAllLocalData() {
  auto& d = core_->deps;
  // Nothing queued under the old account may run after its data is gone.
  d.actionExecutor->stopQueuedActions();
  // Stored actions are replayed until they succeed, so they go before the data they would change.
  d.actionRepository->clear();
  d.activitiesRepository->clear();
  d.commentRepository->clear();
  d.postRepository->clear();
  // Again: a job that ended meanwhile may have stored an action.
  d.actionRepository->clear();
  d.profiles->clear();
  d.projects->clear();
  d.indexRepository->clear();
  d.remoteFileSystem->clear();
  // After the stores, so that a state cached while they were being emptied is dropped too.
  core_->clearCaches();
  actionLog().info("[MurraManager] local data deleted");
}

}  // namespace murra::v2
