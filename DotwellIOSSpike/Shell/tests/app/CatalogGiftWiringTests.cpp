// The app's composition of what the catalog screen reads of the gift store: once the progress
// stores are installed, the catalog's gift drawings (to play, just unlocked, unlocked and not
// finished) are the shared gift store's own values, its clears change what the store holds, and
// its refresh is the store's.
#include <Catalog/CatalogProgress.h>
#include <Progress/GiftsStore.h>
#include <Progress/ProgressServices.h>
#include <Shell/AppPreloader.h>
#include <Shell/main/ProgressStoresWiring.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

// Runs the catalog's progress object against the real gift store, with scripted content standing
// behind the store. The fixture installs the stores over a temporary container, and each test then
// works from both ends: it changes the store and watches the catalog's publishers, or calls the
// catalog and reads the store. The posts made here are one-cell pictures with a single colour,
// told apart by their ids alone. The stores, the content and the settings are shared by the
// process, so the fixture takes down what it put up before the next test.
CatalogPost giftPost(std::string id) {
  CatalogPost post;
  post.post_id = std::move(id);
  post.data.colors = std::map<std::string, std::string>{{"1", "#FF0000"}};
  post.data.matrix = std::vector<std::vector<std::int64_t>>{{1}};
  return post;
}

// The catalog configuration's gift list and the posts behind it.
class ScriptedGiftContent final : public ProgressContent {
 public:
  // The order matters to the refresh test: with "gift-1" already unlocked, the store is expected
  // to offer "gift-2" next.
  std::vector<std::string> gifts{"gift-1", "gift-2"};
  platform::Task<std::vector<std::string>> giftIds() override { co_return gifts; }
  platform::Task<std::vector<std::string>> secretDrawingIds() override { co_return std::vector<std::string>{}; }
  platform::Task<std::vector<std::string>> rewardedLockedDrawingIds() override { co_return std::vector<std::string>{}; }
  platform::Task<std::vector<std::string>> shortlist() override { co_return std::vector<std::string>{}; }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override { co_return std::vector<DailyMonth>{}; }
  platform::Task<std::vector<ShortEvent>> shortEvents() override { co_return std::vector<ShortEvent>{}; }
  // Answers every id asked for, in the order asked, so a lookup here never comes back short.
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double) override {
    std::vector<CatalogPost> out;
    for (auto& id : ids) out.push_back(giftPost(std::move(id)));
    co_return out;
  }
};

// Members are built before the constructor's body and destroyed after the destructor's, so the
// loop and the preload services exist for as long as the stores are installed.
class CatalogGiftWiringTest : public ::testing::Test {
 protected:
  CatalogGiftWiringTest() {
    platform::Container::setUp(dir.path());
    // The scripted content is in place before the stores are installed, so they have gifts to ask
    // for from the start.
    ProgressContent::setShared(std::make_shared<ScriptedGiftContent>());
    installProgressStores(preload);
  }
  // The stores are shut down first, while the content they read is still set. The unlocked list is
  // removed because a test may have written it, and the last run of the loop lets work still
  // queued finish while the folder exists.
  ~CatalogGiftWiringTest() override {
    shutDownProgressStores();
    platform::UserDefaults::standard().remove(GiftsStore::UNLOCKED_GIFTS_KEY);
    ProgressContent::setShared(nullptr);
    loop.runUntilIdle();
  }

  // First, so that it goes last: it waits for the settings writer before removing the folder.
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  PreloadServices preload;
};

TEST_F(CatalogGiftWiringTest, TheCatalogTakesTheGiftStoresDrawingsAndClearsThem) {
  auto progress = CatalogProgress::shared();
  ASSERT_EQ(dynamic_cast<NeutralCatalogProgress*>(progress.get()), nullptr) << "the stores are installed";
  auto& store = GiftsStore::shared();

  // The three results are declared before the subscriptions, so the subscriptions are destroyed
  // first and no sink is left pointing at a variable that is gone.
  std::optional<CatalogPost> request;
  std::optional<CatalogPost> injection;
  std::vector<CatalogPost> unlocked;
  std::vector<platform::AnyCancellable> subscriptions;
  progress->giftPlayRequest().sink([&](const std::optional<CatalogPost>& p) { request = p; }).store(subscriptions);
  progress->giftCatalogInjection()
      .sink([&](const std::optional<CatalogPost>& p) { injection = p; })
      .store(subscriptions);
  progress->unlockedUncompletedGiftPosts()
      .sink([&](const std::vector<CatalogPost>& p) { unlocked = p; })
      .store(subscriptions);

  // `act` makes one change, `reached` tells whether it arrived at the other end, and `member`
  // names the failing row.
  struct Case {
    const char* member;
    std::function<void()> act;
    std::function<bool()> reached;
  };
  // The rows share one store and run in order: each clear needs the value the row before it set.
  // "gift-1" is set in the store and seen by the sink, then cleared through the catalog, after
  // which both the store's value and the sink's copy must be empty.
  const Case cases[] = {
      {"giftPlayRequest", [&] { store.playRequest.set(giftPost("gift-1")); },
       [&] { return request && request->post_id == "gift-1"; }},
      {"clearGiftPlayRequest", [&] { progress->clearGiftPlayRequest(); },
       [&] { return !store.playRequest.get() && !request; }},
      {"giftCatalogInjection", [&] { store.catalogInjection.set(giftPost("gift-2")); },
       [&] { return injection && injection->post_id == "gift-2"; }},
      {"clearGiftCatalogInjection", [&] { progress->clearGiftCatalogInjection(); },
       [&] { return !store.catalogInjection.get() && !injection; }},
      {"unlockedUncompletedGiftPosts", [&] { store.unlockedUncompletedPosts.set({giftPost("gift-3")}); },
       [&] { return unlocked.size() == 1 && unlocked[0].post_id == "gift-3"; }},
  };
  for (const auto& c : cases) {
    c.act();
    // The loop is drained between the change and the check, so a value delivered through the loop
    // has arrived too.
    loop.runUntilIdle();
    EXPECT_TRUE(c.reached()) << c.member;
  }
}

TEST_F(CatalogGiftWiringTest, TheCatalogsRefreshIsTheGiftStores) {
  // "gift-1" was unlocked earlier and is not finished: the store's refresh resolves it.
  platform::DefaultsValue::Array stored;
  stored.emplace_back(std::string("gift-1"));
  // Written before the refresh, which is what turns the stored ids into posts.
  platform::UserDefaults::standard().set(GiftsStore::UNLOCKED_GIFTS_KEY, platform::DefaultsValue(std::move(stored)));
  auto progress = CatalogProgress::shared();
  std::vector<CatalogPost> unlocked;
  auto subscription = progress->unlockedUncompletedGiftPosts().sink(
      [&](const std::vector<CatalogPost>& p) { unlocked = p; });
  // Waits on the loop until the refresh has finished, so the checks below read its result.
  loop.await(progress->refreshUnlockedGifts());
  // Only the stored "gift-1" is expected: "gift-2" is in the content's list but was never
  // unlocked.
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].post_id, "gift-1");
  // Asserted before the next line reads through the optional.
  ASSERT_TRUE(GiftsStore::shared().giftPost.get());
  EXPECT_EQ(GiftsStore::shared().giftPost.get()->post_id, "gift-2") << "the next gift is the store's";
}

}  // namespace
}  // namespace dotwell::test
