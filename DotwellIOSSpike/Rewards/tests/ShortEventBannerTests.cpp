// The event reward banner on screen: collecting tiers in order from their markers, the reward
// picture's load (its loading hold released on failure and success alike, the error toast, the
// reveal and its answers), an inert "complete_event" without a reward picture, and goldens of the
// banner on a phone and a pad.
#include <Rewards/ShortEventRewardBanner.h>

#include "RewardsTestTexts.h"

#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using namespace std::chrono_literals;

// What the fake services read and record. A test changes it between steps, for instance to let a
// second fetch succeed after a failed one. The service closures share ownership of it, so it lives
// as long as the store that holds them.
struct BannerWorld {
  int finished = 0;
  bool fetchFails = false;
  std::vector<std::int64_t> grants;
  std::set<std::string> bookmarked;
  int fetches = 0;
};

// An opaque picture with hard edges, made in memory so that the banner needs no image file.
platform::ui::Image checkerThumb() {
  platform::ui::Bitmap bitmap(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      bitmap.setPixel(
          x, y,
          (x + y) % 2 ? platform::ui::Bitmap::RGBA{40, 120, 200, 255} : platform::ui::Bitmap::RGBA{250, 250, 250, 255});
  return platform::ui::Image(std::move(bitmap));
}

// Runs the real banner and the real EventTierStore on virtual time; only the services below the
// store are faked. Tests set the world and any stored tiers first, then call show, then tap and
// advance.
class ShortEventBannerTest : public ::testing::Test {
 protected:
  ShortEventBannerTest() {
    // Storage goes to a temporary folder, so no run sees the tiers another one collected.
    platform::Container::setUp(dir / "container");
    // A fixed seed makes whatever is drawn from the shared random source repeat from run to run,
    // which the goldens depend on.
    platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(3));
    installEnglishTexts();
    EventTierServices s;
    s.shortEvents = []() -> platform::Task<std::vector<ShortEvent>> { co_return std::vector<ShortEvent>{}; };
    // Counts the request before its 300 ms wait and reads fetchFails after it, so the flag's value
    // at the end of the wait decides the outcome. The coroutine still uses the closure's capture
    // after the wait, so the store that owns the closure must outlive a running fetch. The id list
    // must not be empty, as the answer is a single post with the first id.
    s.fetchPosts = [w = world](std::vector<std::string> ids, double) -> platform::Task<std::vector<CatalogPost>> {
      ++w->fetches;
      co_await platform::sleep(platform::Clock::shared(), 300ms);
      if (w->fetchFails) throw std::runtime_error("offline");
      CatalogPost post;
      post.post_id = ids.front();
      post.local_id = "local-reward";
      post.data.colors = std::map<std::string, std::string>{{"1", "#E8384F"}};
      post.data.matrix = std::vector<std::vector<std::int64_t>>{{1, 1}, {1, 1}};
      co_return std::vector<CatalogPost>{post};
    };
    // The first "finished" drawings count as complete: with 12 finished, "p11" is complete and
    // "p12" is not. Ids need a number after their first character, as those of winter() have;
    // std::stoi throws on anything else.
    s.isDrawingComplete = [w = world](const std::string& id) { return std::stoi(id.substr(1)) < w->finished; };
    // Only the amounts are kept, so the tests check how many units a tier grants and not which
    // tool gets them.
    s.addBonus = [w = world](BoardTool, std::int64_t count) { w->grants.push_back(count); };
    s.isBookmarked = [w = world](const std::string& id) { return w->bookmarked.contains(id); };
    s.toggleBookmark = [w = world](const CatalogPost& post) { w->bookmarked.insert(post.post_id); };
    s.shortThresholds = [] { return false; };
    // The store gets a plain pointer, so defaults must outlive it. The fixture declares defaults
    // before tiers, which makes it the later one to be destroyed.
    s.defaults = &defaults;
    tiers = std::make_shared<EventTierStore>(std::move(s));
    // show hands the banner no store, so the banner has to find this one through the shared slot.
    EventTierStore::setShared(tiers);
  }
  // The views go first, then the loop runs the tasks they left behind while the store and the
  // panel centres still exist. Only after that are the shared objects reset; the other way round,
  // a late task could act on a fresh shared instance and leak into the next test.
  ~ShortEventBannerTest() override {
    host.reset();
    driver.reset();
    loop.runUntilIdle();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    EventTierStore::setShared(nullptr);
    ShortEventRecordsChanges::resetShared();
    OverlayStrings::setLookup({});
    platform::RandomSource::setShared(nullptr);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  // Has 25 drawings, more than the 20 the last tier needs. The end lies half an hour past a full
  // hour, so the time left stays at 3 days and 5 hours while a test advances by a few seconds.
  ShortEvent winter(std::string rewardPostId = "reward-post") const {
    ShortEvent e;
    e.id = "winter";
    e.title = "Winter Wonderland";
    for (int i = 0; i < 25; ++i) e.postIds.push_back("p" + std::to_string(i));
    e.rewardPostId = std::move(rewardPostId);
    e.bgHex = "#BFE3FF";
    e.startDate = platform::Clock::shared().now() - 24h;
    e.endDate = platform::Clock::shared().now() + 24h * 3 + 5h + 30min;
    return e;
  }

  void show(const ShortEvent& event, platform::ui::Size screen = {375, 812}, double ds = 1) {
    // The old driver must be gone before the new one is made, because a driver puts back the
    // device it replaced when it is destroyed. This also lets a test call show repeatedly with
    // other events or screens.
    host.reset();
    driver.reset();
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::ui::TestDriver::customDevice(screen, 1, {}));
    // The spacer takes the remaining height and keeps the banner at the top at its own size. The
    // design scale and the screen size come from the environment, so they must match the device
    // chosen above.
    host = std::make_shared<decl::HostingView>(
        decl::VStack({decl::AnyView(ShortEventRewardBanner(event, checkerThumb(), true, [] {}))
                          .padding(decl::Edges::only(decl::Edge::Top), 8 * ds),
                      decl::Spacer()},
                     0)
            .background(platform::ui::Color::whiteColor())
            .environment<DesignScaleKey>(ds)
            .environment<ScreenSizeKey>(screen));
    driver->install(host);
    driver->settle();
  }
  // Searches the banner's own tree only; what opens in a window of its own is found with
  // presented().
  bool shows(const std::string& id) const { return host->findNode(id) != nullptr; }
  /// A node of a presented window (the reward reveal's cover), if one shows it.
  static decl::Node* presented(const std::string& id) {
    for (const auto& window : platform::ui::WindowStack::shared().windows()) {
      for (const auto& view : window->subviews()) {
        // Looks only at hosting views directly inside a window. The returned node is not owned and
        // must not be used once its window has gone.
        if (auto* hosting = dynamic_cast<decl::HostingView*>(view.get()))
          if (auto* node = hosting->findNode(id)) return node;
      }
    }
    return nullptr;
  }
  void tap(const std::string& id) {
    auto* node = host->findNode(id);
    // A fatal failure here leaves only this helper: the calling test goes on without the tap.
    ASSERT_NE(node, nullptr) << id;
    driver->tap(node->frame().center());
    // Gives the tap's handler and the first frames after it time to run. Tests that count time
    // after a tap have to include this 0.1 s.
    driver->advance(0.1);
  }
  void expectGolden(const std::string& name) {
    EXPECT_TRUE(platform::test::matchesGoldenImage(driver->render(),
                                                   platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                                   std::filesystem::path(DOTWELL_REWARDS_ACTUAL_DIR) / (name + ".png"),
                                                   {.pixel = 2, .looseShare = 0.01, .block = 4}))
        << name;
  }

  // Members are destroyed in reverse order, so the loop outlives the driver that was built on it,
  // and the folder outlives the defaults stored in it.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"short-event-banner-test", dir / "prefs"};
  std::shared_ptr<BannerWorld> world = std::make_shared<BannerWorld>();
  std::shared_ptr<EventTierStore> tiers;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
};

// Twelve finished drawings reach the thresholds 5 and 10 but not 20, so two tiers are due and have
// to be taken one after the other.
TEST_F(ShortEventBannerTest, TiersAreCollectedFromTheirMarkersInOrder) {
  world->finished = 12;
  show(winter());
  // Tier 1 is reached too, but only tier 0 offers its button.
  EXPECT_TRUE(shows("shortEvent.collect.0"));
  EXPECT_FALSE(shows("shortEvent.collect.1"));
  tap("shortEvent.collect.0");
  // Comparing the whole list also shows that one tap grants once. Tier 0 gives 2 units and tier 1
  // gives 5.
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(tiers->collected.get(), (std::set<int>{0}));
  ASSERT_TRUE(PanelCenter::shared().item());
  EXPECT_TRUE(PanelCenter::shared().item()->blocksInput);

  // The reward panel blocks input while it is up, so the second tap has to wait until the slot is
  // empty.
  driver->advance(3.5);  // the reward panel goes by itself
  EXPECT_FALSE(PanelCenter::shared().item());
  tap("shortEvent.collect.1");
  EXPECT_EQ(world->grants, (std::vector<std::int64_t>{2, 5}));
  // Asks the store by event id for the saved tiers, where the check above read its current set.
  EXPECT_EQ(tiers->storedTiers("winter"), (std::set<int>{0, 1}));
  EXPECT_FALSE(shows("shortEvent.completeEvent"));  // 12 of 20
}

TEST_F(ShortEventBannerTest, TheRewardPictureLoadsBehindTheLoadingPanelAndIsKeptInTheProfile) {
  world->finished = 20;
  // Tiers 0 and 1 count as collected from the start, which leaves only the last one. The key ends
  // in the event's id, and it is written before show so that the banner starts from it.
  defaults.set("event_tiers_winter", platform::DefaultsValue(platform::DefaultsValue::Array{
                                         platform::DefaultsValue(0), platform::DefaultsValue(1)}));
  world->fetchFails = true;
  show(winter());
  ASSERT_TRUE(shows("shortEvent.completeEvent"));

  tap("shortEvent.completeEvent");
  EXPECT_EQ(LoadingPanel::shared().showIds().size(), 1U);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the id open.
  EXPECT_EQ(LoadingPanel::shared().showIds().begin()->rfind("short-event-reward-", 0), 0U);
  // Comes 0.1 s after the first tap, well within the 300 ms fetch. The single fetch counted below
  // shows that it started nothing.
  tap("shortEvent.completeEvent");  // ignored while loading
  driver->advance(0.5);
  EXPECT_EQ(world->fetches, 1);
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  ASSERT_TRUE(PanelCenter::shared().item());  // the error toast
  // A failed load must not use up the tier: it stays uncollected and the button stays, so the
  // player can try again.
  EXPECT_FALSE(tiers->collected.get().contains(2));
  EXPECT_TRUE(shows("shortEvent.completeEvent"));

  world->fetchFails = false;
  tap("shortEvent.completeEvent");
  driver->advance(1.5);
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  // The reveal opens in a window of its own, so host->findNode would miss it. The 1.5 s before
  // this cover the 300 ms fetch and the reveal's appearance.
  auto* keep = presented("giftCollect.notNow");
  ASSERT_NE(keep, nullptr);
  driver->tap(keep->frame().center());
  driver->advance(1.5);
  // This answer also keeps the picture: the post is bookmarked and the tier collected, after which
  // the cover and the button are both gone.
  EXPECT_TRUE(world->bookmarked.contains("reward-post"));
  EXPECT_TRUE(tiers->collected.get().contains(2));
  EXPECT_EQ(presented("giftCollect.notNow"), nullptr);
  EXPECT_FALSE(shows("shortEvent.completeEvent"));
}

// All 20 drawings are done and the earlier tiers collected, so the button is due; with no picture
// to load, a tap must leave no fetch, hold, panel or collected tier behind.
TEST_F(ShortEventBannerTest, AnEventWithoutARewardPictureShowsACompleteButtonThatDoesNothing) {
  world->finished = 20;
  defaults.set("event_tiers_winter", platform::DefaultsValue(platform::DefaultsValue::Array{
                                         platform::DefaultsValue(0), platform::DefaultsValue(1)}));
  show(winter(""));
  ASSERT_TRUE(shows("shortEvent.completeEvent"));
  tap("shortEvent.completeEvent");
  // Longer than a fetch takes, so a toast or reveal from one would have shown up by now.
  driver->advance(1);
  EXPECT_EQ(world->fetches, 0);
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  EXPECT_FALSE(PanelCenter::shared().item());
  EXPECT_FALSE(tiers->collected.get().contains(2));
  EXPECT_TRUE(shows("shortEvent.completeEvent"));
}

// Going from 3 to 6 finished drawings crosses the first threshold, 5, so the collect button of
// tier 0 must appear during the step.
TEST_F(ShortEventBannerTest, TheBarStepsWithABurstWhileTheMarkersStayPut) {
  world->finished = 3;
  show(winter());
  auto* marker = host->findNode("shortEvent.marker.1");
  ASSERT_NE(marker, nullptr);
  // A copy of the frame, so that it can be compared with the node's frame after the change.
  const auto markerFrame = marker->frame();
  world->finished = 6;
  // The store does not notice a change of the world by itself; without this call the bar would
  // stay at 3.
  tiers->sendChange();  // as a finished save would
  driver->advance(0.1);
  EXPECT_NE(host->findNode("shortEvent.collect.0"), nullptr);
  // Mid-step: the burst is shown; the markers are the same views, where they were.
  EXPECT_EQ(host->findNode("shortEvent.marker.1"), marker);
  EXPECT_EQ(marker->frame(), markerFrame);
  driver->advance(1.5);
  EXPECT_EQ(host->findNode("shortEvent.marker.1"), marker);
}

TEST_F(ShortEventBannerTest, TheMarkersKeepTheirDrawingThroughEveryStep) {
  // Each step rebuilds the bar's panel; the markers it holds are the same descriptions, so their
  // nodes are left as they are and composed from the drawings kept of them, never rebuilt and
  // recorded again at a step.
  world->finished = 3;
  show(winter());
  // Rendering is part of each frame here, because a drawing can only be kept once the node has
  // been drawn.
  const auto frame = [&] {
    driver->advance(1.0 / 60);
    driver->render();
  };
  // The id sits on a view inside the marker, while the drawing is kept by the ancestor with the
  // marker's key. Climbs to that ancestor, or returns null if there is none.
  const auto markerNode = [&](int tier) {
    decl::Node* n = host->findNode("shortEvent.marker." + std::to_string(tier));
    while (n && n->key() != "#marker-" + std::to_string(tier)) n = n->parent();
    return n;
  };
  world->finished = 12;  // steps 5, 10 and 12, half a second each
  tiers->sendChange();
  for (int i = 0; i < 6; ++i) frame();  // the new count's markers drawn twice and kept
  std::vector<decl::Node*> markers{markerNode(0), markerNode(1), markerNode(2)};
  for (auto* m : markers) {
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->keepsDrawing());
  }
  // 75 frames are 1.25 s. With the 0.1 s before them they end at 1.35 s, past the starts of the
  // second step at 0.5 s and the third at 1.0 s.
  for (int i = 0; i < 75; ++i) {  // through the second and third steps
    frame();
    for (int tier = 0; tier < 3; ++tier) {
      // The same pointer means that the node was kept; a rebuilt marker would be another object
      // even if it looked the same.
      EXPECT_EQ(markerNode(tier), markers[static_cast<std::size_t>(tier)]);
      EXPECT_TRUE(markers[static_cast<std::size_t>(tier)]->keepsDrawing()) << "tier " << tier << ", frame " << i;
    }
  }
}

// A complete pair of tags disappears from the text, while an opening tag without its end is shown
// as typed, so nothing of the title gets lost.
TEST_F(ShortEventBannerTest, TheTitlesColourMarkupIsReadAndAMalformedTagShowsAsText) {
  struct Case {
    const char* title;
    const char* shown;
  };
  const Case cases[] = {
      {"Snow <color=#FFD700>Day</color>", "Snow Day"},
      {"Snow <color=#FFD700>Day", "Snow <color=#FFD700>Day"},
  };
  for (const auto& c : cases) {
    auto event = winter();
    event.title = c.title;
    show(event);
    EXPECT_NE(host->findText(c.shown), nullptr) << c.title;
  }
}

TEST_F(ShortEventBannerTest, ALongTitleEndsBeforeThePicture) {
  // On phones from 320 to 430 points wide and on a pad, "Winter Wonderland" (and a longer title)
  // keep clear of the tilted picture card at the banner's trailing edge.
  struct Case {
    platform::ui::Size screen;
    // The design scale for the screen; the pad's is its height over the 812 points of the base
    // phone, about 1.68.
    double ds;
  };
  const Case cases[] = {{{320, 568}, 1}, {{375, 812}, 1}, {{430, 932}, 1}, {{1024, 1366}, 1366.0 / 812}};
  for (const char* title : {"Winter Wonderland", "A Winter Wonderland of Snow"})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << title << " on " << c.screen.width << " points");
      auto event = winter();
      event.title = title;
      show(event, c.screen, c.ds);
      const auto* text = host->findNode("shortEvent.title");
      const auto* picture = host->findNode("shortEvent.picture");
      ASSERT_NE(text, nullptr);
      ASSERT_NE(picture, nullptr);
      // Window coordinates make the two frames comparable, whatever containers the nodes sit in.
      const auto titleFrame = host->windowFrame(*text);
      const auto pictureFrame = host->windowFrame(*picture);
      // The card is scaled by 0.8 about its centre on a pad.
      const double scale = c.screen.width > 700 ? 0.8 : 1;
      const double titleEnd = titleFrame.minX() + titleFrame.width() * scale;
      const double pictureStart = pictureFrame.midX() - pictureFrame.width() * scale / 2;
      // Half a point of overlap is tolerated.
      EXPECT_LE(titleEnd, pictureStart + 0.5);
    }
}

TEST_F(ShortEventBannerTest, GoldenOnPhoneAndPad) {
  // With 12 finished and tier 0 collected, the pictures show one tier done, one ready to collect
  // and one not yet reached.
  world->finished = 12;
  defaults.set("event_tiers_winter",
               platform::DefaultsValue(platform::DefaultsValue::Array{platform::DefaultsValue(0)}));
  show(winter());
  expectGolden("short_event_banner_phone");
  show(winter(), {1024, 1366}, 1366.0 / 812);
  expectGolden("short_event_banner_pad");
}

}  // namespace
}  // namespace dotwell::test
