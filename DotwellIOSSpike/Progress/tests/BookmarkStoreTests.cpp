// Bookmarks: optimistic toggles and the actions they queue, rebuilds from the collection's
// deliveries, refreshes on sign-in, and a store without a bridge.
#include <Progress/BookmarkStore.h>

#include <Content/MurraBridge.h>

#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

// Stands in for the bridge. Tests publish ids and profile changes through `ids` and `profile`,
// posts are looked up in a map, and the store's requests are only recorded. A toggle therefore
// causes no delivery by itself, so optimistic changes can be seen apart from what the collection
// sends.
class BookmarkFakeBridge final : public MurraBridge {
 public:
  platform::Publisher<std::vector<std::string>> postCollectionIdsPublisher(MurraCollection::Post collection) override {
    subscribedCollections.push_back(collection);
    // The same publisher answers for every collection; the recorded argument shows which one was
    // asked for.
    return ids.publisher();
  }
  platform::Publisher<bool> profileChangePublisher() override { return profile.publisher(); }
  std::optional<DotwellPost> postByLocalId(const std::string& localId) override {
    const auto it = posts.find(localId);
    return it == posts.end() ? std::nullopt : std::optional<DotwellPost>(it->second);
  }
  platform::Task<void> refreshBookmarkedPosts() override {
    ++refreshes;
    co_return;
  }
  void setPostBookmarked(const std::string& postLocalId, bool bookmarked) override {
    actions.emplace_back(postLocalId, bookmarked);
  }

  void addPost(const std::string& localId, const std::string& remoteId, bool withDrawing = true) {
    DotwellPost post;
    post.localId = localId;
    post.remoteId = remoteId;
    // The drawing is a single-cell matrix; without it the post exists but cannot be listed.
    if (withDrawing)
      post.drawings.push_back(DrawingRaw{.id = remoteId, .difficulty = {}, .colors = {}, .matrix = {{1}}});
    posts[localId] = post;
  }

  platform::Published<std::vector<std::string>> ids;
  platform::Published<bool> profile{false};
  std::map<std::string, DotwellPost> posts;
  std::vector<MurraCollection::Post> subscribedCollections;
  std::vector<std::pair<std::string, bool>> actions;
  int refreshes = 0;
};

// Joins the fake bridge to a sign-in answer that tests can switch. Posts carry two ids: the bridge
// is addressed by local id, while the store lists and looks up by remote id.
class BookmarkStoreTest : public ProgressFixture {
 public:
  BookmarkStore::Dependencies deps() {
    // The lambda reads `signedIn_` on each call, so changing it affects a store already built.
    return {.bridge = bridge_, .isSignedIn = [this] { return signedIn_; }};
  }
  static CatalogPost bookmarkPost(const std::string& remoteId, std::optional<std::string> localId) {
    CatalogPost post = progressPost(remoteId);
    post.local_id = std::move(localId);
    return post;
  }
  static std::vector<std::string> listed(const BookmarkStore& store) {
    std::vector<std::string> out;
    for (const auto& p : store.bookmarks.get()) out.push_back(p.post_id);
    return out;
  }

  std::shared_ptr<BookmarkFakeBridge> bridge_ = std::make_shared<BookmarkFakeBridge>();
  bool signedIn_ = false;
};

TEST_F(BookmarkStoreTest, DeliveriesRebuildTheListInOrderSkippingUnusablePosts) {
  bridge_->addPost("l1", "r1");
  bridge_->addPost("l2", "r2", false);  // no drawing
  bridge_->addPost("l3", "r3");
  BookmarkStore store(deps());
  ASSERT_EQ(bridge_->subscribedCollections.size(), 1u);
  const auto* bookmarked = std::get_if<MurraCollection::Post::Bookmarked>(&bridge_->subscribedCollections[0].value);
  ASSERT_NE(bookmarked, nullptr);
  EXPECT_EQ(*bookmarked, MurraCollection::Post::Bookmarked{});
  // "gone" has no post and "l2" has no drawing, so both are skipped; "l3" and "l1" keep the
  // delivered order, not the order they were added.
  bridge_->ids.set({"l3", "gone", "l2", "l1"});
  EXPECT_EQ(listed(store), (std::vector<std::string>{"r3", "r1"}));
  EXPECT_EQ(store.bookmarkedRemoteIds(), (std::set<std::string>{"r1", "r3"}));
}

TEST_F(BookmarkStoreTest, TogglesAreOptimisticAndQueueActionsInOrder) {
  bridge_->addPost("l1", "r1");
  BookmarkStore store(deps());
  bridge_->ids.set({"l1"});

  const auto post = bookmarkPost("r9", "l9");
  // The post goes to the front at once. The bridge has no post "l9", so the entry can only come
  // from the toggle.
  store.toggle(post);
  EXPECT_EQ(listed(store), (std::vector<std::string>{"r9", "r1"}));
  EXPECT_TRUE(store.isBookmarked("r9"));
  store.toggle(post);
  EXPECT_EQ(listed(store), (std::vector<std::string>{"r1"}));
  EXPECT_FALSE(store.isBookmarked("r9"));
  EXPECT_EQ(bridge_->actions, (std::vector<std::pair<std::string, bool>>{{"l9", true}, {"l9", false}}));

  store.toggle(bookmarkPost("r5", std::nullopt));  // no local id: nothing
  EXPECT_EQ(bridge_->actions.size(), 2u);
  EXPECT_FALSE(store.isBookmarked("r5"));

  bridge_->ids.set({});  // the collection's next delivery wins over the toggles
  EXPECT_TRUE(store.bookmarks.get().empty());
}

TEST_F(BookmarkStoreTest, SetAndListOutOfStep) {
  bridge_->addPost("l1", "r1");
  BookmarkStore store(deps());
  // A delivery is not stripped of repeats, so the list holds two entries while the id set holds
  // one.
  bridge_->ids.set({"l1", "l1"});  // the same post twice in the list
  const auto post = bookmarkPost("r1", "l1");
  store.toggle(post);  // un-bookmark removes every copy
  EXPECT_TRUE(store.bookmarks.get().empty());
  // Writing the list directly leaves the id set empty. The set decides the direction, so this
  // toggle adds, and the copy already listed must not become a second one.
  store.bookmarks.set({post});  // the list holds it, the set does not
  store.toggle(post);
  EXPECT_EQ(listed(store), (std::vector<std::string>{"r1"}));
  EXPECT_TRUE(store.isBookmarked("r1"));
}

TEST_F(BookmarkStoreTest, RefreshesWhileSignedIn) {
  BookmarkStore store(deps());
  loop_.runUntilIdle();
  EXPECT_EQ(bridge_->refreshes, 0);  // signed out at creation, and the profile's first value finds no one
  signedIn_ = true;
  // The store is already subscribed, so this change alone must trigger one refresh.
  bridge_->profile.set(true);
  loop_.runUntilIdle();
  EXPECT_EQ(bridge_->refreshes, 1);

  // The first store has already handled the profile's value, so only the new one refreshes, twice:
  // 1 + 2 = 3.
  BookmarkStore signedInAtCreation(deps());
  loop_.runUntilIdle();
  EXPECT_EQ(bridge_->refreshes, 3);  // the profile's current value and the creation itself
}

TEST_F(BookmarkStoreTest, WithoutABridgeTheStoreIsEmptyAndTogglesDoNothing) {
  // Signed in on purpose, so that the missing bridge is the only reason for the empty store.
  BookmarkStore store({.bridge = nullptr, .isSignedIn = [] { return true; }});
  store.toggle(bookmarkPost("r1", "l1"));
  EXPECT_TRUE(store.bookmarks.get().empty());
  EXPECT_FALSE(store.isBookmarked("r1"));
}

}  // namespace
}  // namespace dotwell::progress_test
