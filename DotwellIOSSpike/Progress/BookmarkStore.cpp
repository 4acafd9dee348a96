/*
 * Keeps a published list of bookmarked posts and a set of their remote ids in step with the
 * bridge's collection. Collection deliveries go through `rebuild`, which replaces both; `toggle`
 * edits both locally and then tells the bridge. Refreshes only ask the bridge to reload, and their
 * result is expected through the same subscription. The shared instance is built lazily from a
 * replaceable factory.
 */
#include <Progress/BookmarkStore.h>

#include <Content/AccountManager.h>
#include <Content/MurraBridge.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace dotwell {
namespace {

std::unique_ptr<BookmarkStore>& bookmarkStoreSlot() {
  static std::unique_ptr<BookmarkStore> slot;
  return slot;
}

std::function<BookmarkStore::Dependencies()>& bookmarkDependenciesSlot() {
  static std::function<BookmarkStore::Dependencies()> make;
  return make;
}

// The bridge is taken once, when the store is built, while the sign-in state is asked anew at each
// call.
BookmarkStore::Dependencies standardBookmarkDependencies() {
  return {.bridge = MurraBridge::shared(), .isSignedIn = [] {
            const auto manager = AccountManager::shared();
            return manager && manager->isCurrentUserRegistered();
          }};
}

}  // namespace

BookmarkStore& BookmarkStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = bookmarkStoreSlot();
  if (!slot) {
    const auto& make = bookmarkDependenciesSlot();
    slot = std::make_unique<BookmarkStore>(make ? make() : standardBookmarkDependencies());
  }
  return *slot;
}

// References obtained from `shared()` earlier are invalid after this; the next call builds a new
// store.
void BookmarkStore::resetShared() { bookmarkStoreSlot().reset(); }

// Affects only the next store built; an existing one keeps its dependencies until `resetShared`.
void BookmarkStore::setSharedDependencies(std::function<Dependencies()> make) {
  bookmarkDependenciesSlot() = std::move(make);
}

BookmarkStore::BookmarkStore(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), scope_(platform::mainExecutor()) {
  platform::assertOnMainLoop();
  observe(bookmarks);
  const auto& bridge = dependencies_.bridge;
  if (!bridge) return;
  // The store owns its subscriptions and outlives neither, so `this` stays valid in them.
  bridge->postCollectionIdsPublisher(MurraCollection::Post::bookmarked())
      .sink([this](const std::vector<std::string>& ids) { rebuild(ids); })
      .store(cancellables_);
  bridge->profileChangePublisher()
      .sink([this](bool) {
        if (dependencies_.isSignedIn && dependencies_.isSignedIn()) startRefresh();
      })
      .store(cancellables_);
  if (dependencies_.isSignedIn && dependencies_.isSignedIn()) startRefresh();
}

void BookmarkStore::startRefresh() {
  auto bridge = dependencies_.bridge;
  // The bridge is a parameter, not a capture: parameters live in the coroutine's frame, while the
  // lambda object is gone once this statement ends.
  scope_.launch([](std::shared_ptr<MurraBridge> b) -> platform::Task<void> {
    co_await b->refreshBookmarkedPosts();
  }(std::move(bridge)));
}

// Reached only through the subscription, so the bridge is not null. Ids with no post or no
// conversion are left out of both list and set.
void BookmarkStore::rebuild(const std::vector<std::string>& localIds) {
  std::vector<CatalogPost> posts;
  std::set<std::string> remoteIds;
  for (const auto& localId : localIds) {
    const auto post = dependencies_.bridge->postByLocalId(localId);
    if (!post) continue;
    auto converted = CatalogPost::fromCommunityPost(*post);
    if (!converted) continue;
    remoteIds.insert(converted->post_id);
    posts.push_back(std::move(*converted));
  }
  bookmarks.set(std::move(posts));
  bookmarkedRemoteIds_ = std::move(remoteIds);
}

void BookmarkStore::toggle(const CatalogPost& post) {
  platform::assertOnMainLoop();
  if (!post.local_id || !dependencies_.bridge) return;
  // The set decides the direction, not the list.
  const bool bookmark = !bookmarkedRemoteIds_.contains(post.post_id);
  if (bookmark) {
    bookmarkedRemoteIds_.insert(post.post_id);
    const auto& list = bookmarks.get();
    if (std::none_of(list.begin(), list.end(), [&](const CatalogPost& p) { return p.post_id == post.post_id; })) {
      auto next = list;
      next.insert(next.begin(), post);
      bookmarks.set(std::move(next));
    } else {
      // The list is unchanged and publishes nothing, so observers must be told of the set's change
      // directly.
      sendChange();
    }
  } else {
    bookmarkedRemoteIds_.erase(post.post_id);
    auto next = bookmarks.get();
    std::erase_if(next, [&](const CatalogPost& p) { return p.post_id == post.post_id; });
    bookmarks.set(std::move(next));
  }
  // The bridge goes by local id, whereas the set is keyed by remote id.
  dependencies_.bridge->setPostBookmarked(*post.local_id, bookmark);
}

}  // namespace dotwell
