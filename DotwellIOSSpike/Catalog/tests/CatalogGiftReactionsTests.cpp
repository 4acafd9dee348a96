// The catalog screen's reactions, headless on the virtual clock: the gift store's play request
// opens the gift drawing half a second later, the gift drawing just unlocked and the unlocked ones
// not finished are pinned in For You (the latter again after every reload), the store refreshes
// on every appearance, and today's daily artwork loads again on a return to the tab and when the
// app becomes active, and the daily card's date and picture change together at midnight. Then the
// daily artwork load on its own: its three attempts, a current
// artwork, a new day, overlapping loads and a cancelled load.
#include "CatalogScreenTestSupport.h"

#include <Catalog/CatalogCarousel.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogProgress.h>
#include <Catalog/CatalogView.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/Published.h>
#include <Platform/GPU/Device.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

// The gift store as the screen sees it, over published values that keep the store's order (told
// before stored), so a clear made inside a delivery would be lost as it is in the app. Nothing
// else of the player's progress is reached.
class FakeGiftProgress final : public NeutralCatalogProgress {
 public:
  platform::Published<std::optional<CatalogPost>> playRequest;
  platform::Published<std::optional<CatalogPost>> injection;
  platform::Published<std::vector<CatalogPost>> unlocked;
  int refreshes = 0;

  platform::Publisher<std::optional<CatalogPost>> giftPlayRequest() const override { return playRequest.publisher(); }
  void clearGiftPlayRequest() override { playRequest.set(std::nullopt); }
  platform::Publisher<std::optional<CatalogPost>> giftCatalogInjection() const override {
    return injection.publisher();
  }
  void clearGiftCatalogInjection() override { injection.set(std::nullopt); }
  platform::Publisher<std::vector<CatalogPost>> unlockedUncompletedGiftPosts() const override {
    return unlocked.publisher();
  }
  platform::Task<void> refreshUnlockedGifts() override {
    ++refreshes;
    co_return;
  }
};

std::vector<std::string> leadingIds(const std::vector<CatalogPost>& posts, std::size_t count) {
  auto ids = postIds(posts);
  ids.resize(std::min(ids.size(), count));
  return ids;
}

// Today's month in the device's zone with a daily post for each day, and those posts in the
// content client.
std::string scriptToday(FakeCatalogSources& fake) {
  const auto day = platform::calendarDay(platform::Clock::shared().now());
  DailyMonth month{.year = day.year, .month = static_cast<std::int64_t>(day.month), .postIds = {}};
  for (int d = 1; d <= 31; ++d) {
    const auto id = "daily-" + std::to_string(day.year) + "-" + std::to_string(day.month) + "-" + std::to_string(d);
    month.postIds.push_back(id);
    fake.contentPosts[id] = catalogPost(id);
  }
  fake.months.push_back(month);
  return month.postIds[day.day - 1];
}

class CatalogGiftReactionsTest : public CatalogScreenTest {
 protected:
  std::shared_ptr<FakeGiftProgress> gifts = std::make_shared<FakeGiftProgress>();
  // Shared with the hook: the cover may be rebuilt while the screen is taken down.
  std::shared_ptr<std::vector<CatalogGameLaunch>> launches = std::make_shared<std::vector<CatalogGameLaunch>>();

  CatalogGiftReactionsTest() {
    fake->remote["__for_you__"] = communityPosts("p", 20);
    CatalogScreenHooks hooks;
    hooks.gameScreen = [shown = launches](const CatalogGameLaunch& launch) {
      if (shown->empty() || shown->back().id != launch.id) shown->push_back(launch);
      return decl::Group({}).accessibilityIdentifier("game");
    };
    followCatalogTab(hooks);
    CatalogView::setScreenHooks(std::move(hooks));
  }

  decl::AnyView screen() {
    return decl::AnyView(CatalogView(
        model, [] {}, gifts));
  }
  // Installs the screen and lets it settle for `seconds`.
  void show(double seconds = 0.5) {
    if (!model) model = CatalogModel::create(fake);
    install(screen(), seconds);
  }
};

TEST_F(CatalogGiftReactionsTest, APlayRequestOpensTheGiftHalfASecondLaterAndIsCleared) {
  struct Case {
    const char* name;
    bool requestedBeforeTheScreenAppeared;
  };
  const Case cases[] = {{"request while the screen is shown", false},
                        {"request left set while the screen was not shown", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    launches->clear();
    const auto gift = catalogPost(std::string("gift-") + (c.requestedBeforeTheScreenAppeared ? "early" : "late"));
    if (c.requestedBeforeTheScreenAppeared) {
      gifts->playRequest.set(gift);
      show(0.05);
    } else {
      show();
      gifts->playRequest.set(gift);
      t.runUntilIdle();
    }
    EXPECT_FALSE(gifts->playRequest.get().has_value()) << "the request is cleared at once";
    driver->advance(0.4);
    EXPECT_TRUE(launches->empty()) << "nothing opens before half a second";
    driver->advance(0.15);
    ASSERT_EQ(launches->size(), 1u);
    EXPECT_EQ(launches->back().post.post_id, gift.post_id);
    EXPECT_EQ(launches->back().source, CatalogDrawingSource::giftCollectPlay);
    EXPECT_EQ(launches->back().startInterstitialPolicy, CatalogInterstitialPolicy::none);
    EXPECT_FALSE(gifts->playRequest.get().has_value()) << "the clear holds";
    takeDown();
  }
}

TEST_F(CatalogGiftReactionsTest, GiftDrawingsArePinnedInForYouAndTheUnfinishedOnesAgainAfterAReload) {
  struct Case {
    const char* name;
    std::vector<std::string> unlocked;
    std::optional<std::string> injected;
    std::vector<std::string> pinned;       // the front of For You once handed over
    std::vector<std::string> afterReload;  // the front of For You after the feed loaded again
  };
  const Case cases[] = {
      {"a gift just unlocked", {}, "g1", {"g1", "p0"}, {"p0"}},
      {"unlocked gifts not finished", {"g2", "g3"}, std::nullopt, {"g2", "g3", "p0"}, {"g2", "g3", "p0"}},
      {"both, the new gift in front", {"g2"}, "g1", {"g1", "g2", "p0"}, {"g2", "p0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake->fetchDelay.clear();
    model = nullptr;
    gifts = std::make_shared<FakeGiftProgress>();
    show();
    ASSERT_EQ(leadingIds(model->posts.get(), 1), std::vector<std::string>{"p0"});

    std::vector<CatalogPost> unlocked;
    for (const auto& id : c.unlocked) unlocked.push_back(catalogPost(id));
    if (!unlocked.empty()) gifts->unlocked.set(unlocked);
    if (c.injected) gifts->injection.set(catalogPost(*c.injected));
    driver->advance(0.1);
    EXPECT_EQ(leadingIds(model->posts.get(), c.pinned.size()), c.pinned);
    EXPECT_FALSE(gifts->injection.get().has_value()) << "the injection is cleared once taken";

    // A profile change loads For You afresh: nothing is pinned while it loads, the unfinished
    // gifts are pinned again once it has loaded.
    fake->fetchDelay["__for_you__"] = std::chrono::seconds(1);
    fake->profileSubject.send(true);
    driver->advance(0.5);
    ASSERT_TRUE(model->loading.get());
    EXPECT_TRUE(model->posts.get().empty()) << "loading going true pins nothing";
    driver->advance(1.0);
    ASSERT_FALSE(model->loading.get());
    EXPECT_EQ(leadingIds(model->posts.get(), c.afterReload.size()), c.afterReload);
    takeDown();
    model->shutdown();
  }
}

TEST_F(CatalogGiftReactionsTest, UnfinishedGiftsStayPinnedWhenTheFreshPageReplacesThePostsOnTheDevice) {
  // The posts on the device are shown first (before the screen, as at launch); the fresh page
  // then replaces them while the model is no longer loading.
  fake->device["__for_you__"] = communityPosts("d", 5);
  fake->fetchDelay["__for_you__"] = std::chrono::seconds(1);
  model = CatalogModel::create(fake);
  t.advance(std::chrono::milliseconds(300));
  gifts->unlocked.set({catalogPost("g2")});
  show(0.1);
  ASSERT_EQ(leadingIds(model->posts.get(), 2), (std::vector<std::string>{"g2", "d0"}));
  ASSERT_FALSE(model->loading.get());
  driver->advance(1.0);
  EXPECT_EQ(leadingIds(model->posts.get(), 2), (std::vector<std::string>{"g2", "p0"}));
}

TEST_F(CatalogGiftReactionsTest, TheGiftStoreRefreshesOnEveryAppearance) {
  show();
  EXPECT_EQ(gifts->refreshes, 1);
  driver->advance(2.0);
  EXPECT_EQ(gifts->refreshes, 1) << "not again while shown";
  host->setRootView(decl::Group({}));
  driver->advance(0.1);
  host->setRootView(screen());
  driver->advance(0.1);
  EXPECT_EQ(gifts->refreshes, 2);
}

TEST_F(CatalogGiftReactionsTest, TheDailyArtworkLoadsAgainOnAReturnToTheTabAndWhenTheAppBecomesActive) {
  scriptToday(*fake);
  show();
  // The appearance's load: the months, the post, the months again.
  ASSERT_EQ(fake->monthReads, 2);
  ASSERT_EQ(fake->contentFetches, 1);

  struct Case {
    const char* name;
    std::function<void()> act;
    int monthReads;  // each load of a current artwork reads the months once and fetches nothing
  };
  auto notice = [](std::string_view name) {
    return [name] { platform::system::NotificationCenter::defaultCenter().post(std::string(name)); };
  };
  const Case cases[] = {
      {"another tab is selected", [&] { catalogTab.set(false); }, 0},
      {"the catalog tab is selected again", [&] { catalogTab.set(true); }, 1},
      {"the catalog tab is told again unchanged", [&] { catalogTab.set(true); }, 0},
      {"the app becomes active", notice(platform::system::kApplicationDidBecomeActiveNotification), 1},
      {"the app resigns active", notice(platform::system::kApplicationWillResignActiveNotification), 0},
      {"the app enters the background", notice(platform::system::kApplicationDidEnterBackgroundNotification), 0},
  };
  for (const auto& c : cases) {
    const int before = fake->monthReads;
    c.act();
    driver->advance(0.5);
    EXPECT_EQ(fake->monthReads - before, c.monthReads) << c.name;
  }
  EXPECT_EQ(fake->contentFetches, 1) << "the artwork stayed current";
}

TEST_F(CatalogGiftReactionsTest, AtMidnightTheDailyCardsDateAndPictureChangeTogether) {
  // Half a minute before the 16th of this month ends, in the device's zone.
  const auto today = platform::calendarDay(platform::Clock::shared().now());
  const auto midnight = platform::startOfDay({today.year, today.month, 16});
  t.clock().setWallTime(midnight - std::chrono::seconds(30));
  scriptToday(*fake);
  show();
  auto card = [this]() -> decl::HostingView* {
    // The carousel's cards live in hosting views of their own inside its scroll view.
    for (auto* view : driver->findAll([](const platform::ui::View& v) {
           const auto* h = dynamic_cast<const decl::HostingView*>(&v);
           return h && h->findNode("catalog.carousel.daily");
         }))
      return static_cast<decl::HostingView*>(view);
    return nullptr;
  };
  ASSERT_NE(card(), nullptr);
  const std::string before = carouselToday();
  EXPECT_NE(card()->findText(before), nullptr);
  EXPECT_NE(card()->findNode("catalog.carousel.daily.art"), nullptr);
  ASSERT_EQ(fake->contentFetches, 1);

  driver->advance(31);
  const std::string after = carouselToday();
  ASSERT_NE(after, before);
  ASSERT_NE(card(), nullptr);
  EXPECT_NE(card()->findText(after), nullptr) << "the card shows the new day";
  EXPECT_EQ(card()->findText(before), nullptr);
  // The picture beside the new date is the new day's, fetched when the day began.
  EXPECT_NE(card()->findNode("catalog.carousel.daily.art"), nullptr);
  EXPECT_EQ(fake->contentFetches, 2);
}

// The daily artwork load on its own, over states that belong to no screen.
class CatalogDailyArtTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeCatalogSources> fake = std::make_shared<FakeCatalogSources>();
  std::shared_ptr<CatalogModel> model = CatalogModel::create(fake);
  decl::State<std::optional<platform::ui::Image>> image;
  decl::State<std::optional<std::string>> postId;
  decl::State<bool> isLoading{false};

  CatalogDailyArtTest() { t.runUntilIdle(); }
  ~CatalogDailyArtTest() override {
    model->shutdown();
    t.runUntilIdle();
  }
  platform::TaskHandle<void> start() {
    return platform::spawn(t.executor(), loadCatalogDailyArt(model, image, postId, isLoading));
  }
};

TEST_F(CatalogDailyArtTest, ThreeFailedAttemptsAtOnceAfterAQuarterAndAfterThreeQuartersOfASecond) {
  struct Case {
    const char* name;
    std::function<void(FakeCatalogSources&)> script;
    std::function<int(const FakeCatalogSources&)> attempts;
  };
  const Case cases[] = {
      {"no daily post for this month", [](FakeCatalogSources&) {},
       [](const FakeCatalogSources& f) { return f.monthReads; }},
      {"the months cannot be read", [](FakeCatalogSources& f) { f.monthsFail = true; },
       [](const FakeCatalogSources& f) { return f.monthReads; }},
      {"the daily post is not found",
       [](FakeCatalogSources& f) {
         scriptToday(f);
         f.contentPosts.clear();
       },
       [](const FakeCatalogSources& f) { return f.contentFetches; }},
      {"the content service fails",
       [](FakeCatalogSources& f) {
         scriptToday(f);
         f.contentFails = true;
       },
       [](const FakeCatalogSources& f) { return f.contentFetches; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model->shutdown();
    fake = std::make_shared<FakeCatalogSources>();
    model = CatalogModel::create(fake);
    t.runUntilIdle();
    c.script(*fake);
    auto load = start();
    t.runUntilIdle();
    EXPECT_EQ(c.attempts(*fake), 1);
    EXPECT_TRUE(*isLoading);
    t.advance(std::chrono::milliseconds(240));
    EXPECT_EQ(c.attempts(*fake), 1);
    t.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(c.attempts(*fake), 2);
    t.advance(std::chrono::milliseconds(740));
    EXPECT_EQ(c.attempts(*fake), 2);
    t.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(c.attempts(*fake), 3);
    t.advance(std::chrono::seconds(5));
    EXPECT_EQ(c.attempts(*fake), 3) << "no fourth attempt";
    EXPECT_TRUE(load.isDone());
    EXPECT_FALSE(*isLoading);
    EXPECT_FALSE(image->has_value());
  }
}

TEST_F(CatalogDailyArtTest, ACurrentArtworkIsKeptAndANewDaysReplacesIt) {
  const auto today = scriptToday(*fake);
  // Yesterday's artwork is shown: cleared once today's post is known, then today's loads.
  postId.set("daily-yesterday");
  image.set(tileColorImage(catalogPost("daily-yesterday")));
  fake->answeredFromFetch[today] = 2;  // the first fetch finds nothing
  start();
  t.runUntilIdle();
  EXPECT_FALSE(image->has_value()) << "another day's artwork is not shown while today's loads";
  EXPECT_EQ(*postId, std::optional<std::string>("daily-yesterday"));
  t.advance(std::chrono::milliseconds(300));
  ASSERT_TRUE(image->has_value());
  EXPECT_EQ(*postId, std::optional<std::string>(today));
  EXPECT_FALSE(*isLoading);

  const int reads = fake->monthReads;
  const int fetches = fake->contentFetches;
  start();
  t.runUntilIdle();
  EXPECT_EQ(fake->monthReads - reads, 1);
  EXPECT_EQ(fake->contentFetches, fetches) << "a current artwork is not fetched again";
  EXPECT_FALSE(*isLoading);
}

TEST_F(CatalogDailyArtTest, ASecondLoadWhileOneRunsReturnsAtOnce) {
  scriptToday(*fake);
  fake->monthsDelay = std::chrono::seconds(1);
  auto first = start();
  t.runUntilIdle();
  auto second = start();
  t.runUntilIdle();
  EXPECT_TRUE(second.isDone());
  EXPECT_EQ(fake->monthReads, 1);
  t.advance(std::chrono::seconds(3));
  EXPECT_TRUE(first.isDone());
  EXPECT_TRUE(image->has_value());
  EXPECT_EQ(fake->monthReads, 2);
}

TEST_F(CatalogDailyArtTest, ALoadCancelledWhileReadingLeavesTheNextOneFreeToRun) {
  scriptToday(*fake);
  fake->monthsDelay = std::chrono::seconds(1);
  auto cancelled = start();
  t.runUntilIdle();
  ASSERT_TRUE(*isLoading);
  cancelled.cancel();
  t.runUntilIdle();
  ASSERT_TRUE(cancelled.isDone());
  EXPECT_FALSE(*isLoading) << "a cancelled load does not hold the flag";
  EXPECT_FALSE(image->has_value());

  start();
  t.advance(std::chrono::seconds(3));
  EXPECT_TRUE(image->has_value()) << "the next trigger loads";
  EXPECT_FALSE(*isLoading);
}

}  // namespace
}  // namespace dotwell::catalog_test
