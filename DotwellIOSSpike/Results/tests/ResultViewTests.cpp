// The result view: its metrics on phone and pad, the hero position it reports while scrolling,
// the coins and chrome after the time-lapse (and none for a view made after it ended), the
// claim's order, and the hero's cell animation fetched ahead.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/ResultRecommendations.h>
#include <Results/ResultView.h>

#include <CellAnimation/CellAnimationLibrary.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

class ResultViewTest : public GameTest {
 protected:
  ResultViewInputs inputs() {
    return {.completedId = "done-1",
            .onRewardClaimed = [this] { events.push_back("claimed"); },
            .onGallery = [this] { events.push_back("gallery"); },
            .onScroll = [this](double y) { scrolls.push_back(y); }};
  }
  std::vector<std::string> events;
  std::vector<double> scrolls;
};

TEST(ResultMetricsTest, PhoneLengthsUseTheDesignScaleAndPadLengthsTheScreenHeight) {
  const auto phone = ResultMetrics::of({375, 812}, 1, false);
  EXPECT_FALSE(phone.wide);
  EXPECT_EQ(phone.heroCenterY, 200);
  EXPECT_EQ(phone.heroSide, 300);
  EXPECT_EQ(phone.heroAreaHeight, 380);
  EXPECT_EQ(phone.replayLabelTop, 8);
  const auto pad = ResultMetrics::of({1024, 1366}, 1.373, false);
  EXPECT_TRUE(pad.wide);
  EXPECT_DOUBLE_EQ(pad.layoutScale, 1366.0 / 812);
  EXPECT_DOUBLE_EQ(pad.heroCenterY, 1024 * 0.58 / 300 * 200 + 1366.0 / 812 * 2.4);
  EXPECT_DOUBLE_EQ(pad.heroSide, 1024 * 0.6);
  const auto onboarding = ResultMetrics::of({375, 812}, 1, true);
  EXPECT_EQ(onboarding.heroCenterY, 236);
  EXPECT_EQ(onboarding.heroSide, 375);
  EXPECT_EQ(onboarding.heroAreaHeight, std::max(380.0 + 36, 236 + 187.5 + 8));
  // At exactly 1.7 the phone layout holds.
  EXPECT_FALSE(ResultMetrics::of({500, 850}, 1, false).wide);
}

TEST_F(ResultViewTest, ScrollingReportsWhereTheHeroCentreIsOnScreen) {
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  ResultView view(inputs());
  // Before the probe measured anything the top is 59; the phone's hero centre is 200 from the
  // content's top, under a 60-point bar.
  for (const double offset : {100.0, 0.0, 250.0, 250.0}) view.scrolled(offset);
  EXPECT_EQ(scrolls, (std::vector<double>{59 + 60 + 200 - 100, 59 + 60 + 200, 59 + 60 + 200 - 250}))
      << "only changes are reported";
}

// The result with its recommendations in the real scroll view: cells for the recommended posts, a
// tapped one opening its detail sheet, and dragging the content reports
// where the hero's centre now is on screen (200 points below the top of the hero area, which the
// replay control covers), so the board behind follows the finger.
TEST_F(ResultViewTest, RecommendationsShowInTheScrollViewAndDraggingReportsTheHeroCentre) {
  auto sources = std::make_shared<FakeRecommendationSources>();
  for (int i = 0; i < 7; ++i) sources->feed.push_back(resultsPost("next-" + std::to_string(i)));
  RecommendationLoader::setShared(
      std::make_shared<RecommendationLoader>(sources, std::make_shared<platform::SeededRandom>(7)));
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto in = inputs();
  in.timelapseRunning = true;
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(ResultView(in)));
  driver.install(host);
  driver.advance(0.5);
  in.timelapseRunning = false;
  host->setRootView(platform::ui::decl::AnyView(ResultView(in)));
  driver.advance(1);
  // The coins come first and hold every touch until claimed.
  const auto* claim = host->findNode("coins.continue");
  ASSERT_NE(claim, nullptr);
  driver.tap(host->convert(claim->frame(), nullptr).center());
  driver.advance(1);
  ASSERT_EQ(host->findNode("result.coins"), nullptr);
  // The grid is lazy: the cells on screen, two a row.
  std::vector<std::string> shown;
  for (const auto& post : sources->feed)
    if (host->findNode("recommendation." + post.post_id)) shown.push_back(post.post_id);
  EXPECT_GE(shown.size(), 4u);
  ASSERT_FALSE(shown.empty());

  const auto heroTopOnScreen = [&] {
    const auto* hero = host->findNode("result.replay");
    return hero ? host->convert(platform::ui::Point{0, hero->frame().minY()}, nullptr).y : -1e9;
  };
  const double restingTop = heroTopOnScreen();
  for (const double by : {240.0, 120.0}) {
    SCOPED_TRACE(by);
    driver.drag({187, 700}, {187, 700 - by}, 0.3, 12);
    driver.advance(1.5);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_LT(heroTopOnScreen(), restingTop - by / 2) << "the content moved up";
    EXPECT_NEAR(scrolls.back(), heroTopOnScreen() + 200, 0.5);
  }

  const auto* cell = host->findNode("recommendation." + shown.front());
  ASSERT_NE(cell, nullptr);
  driver.tap(host->convert(cell->frame(), nullptr).center());
  driver.advance(0.5);
  ASSERT_FALSE(result->previewedPosts.empty()) << "a tapped recommendation opens its detail sheet";
  EXPECT_EQ(result->previewedPosts.back(), shown.front());
  RecommendationLoader::setShared(nullptr);
}

// While the result shows, the hero's cell animation is asked of the library (one request per file
// id, from the local CDN over loopback), so the animated hero starts at once; a post without one,
// or no post, asks nothing.
TEST_F(ResultViewTest, TheHerosCellAnimationIsFetchedAheadForEachFileId) {
  platform::test::LoopbackServer cdn;
  auto client = std::make_shared<platform::net::HTTPClient>();
  PixelCellAnimationLibrary::Options options;
  options.settings.rawFilesBaseURL = cdn.baseURL() + "/raw_files/";
  options.animationsEnabled = [] { return true; };
  options.httpClient = client;
  PixelCellAnimationLibrary::shared().reconfigure(options);
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto host = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::AnyView(platform::ui::Color::clear()));
  driver.install(host);

  auto withFile = [](std::optional<std::string> fileId) {
    auto post = resultsPost("post-a");
    post.data.animation_file_id = std::move(fileId);
    return post;
  };
  struct Step {
    std::string name;
    std::optional<CatalogPost> post;
    std::vector<std::string> requested;
  };
  const std::vector<Step> steps = {
      {"no post", std::nullopt, {}},
      {"a post without an animation", withFile(std::nullopt), {}},
      {"a post with one", withFile("anim-1"), {"/raw_files/anim-1"}},
      {"the same file again", withFile("anim-1"), {"/raw_files/anim-1"}},
      {"another file", withFile("anim-2"), {"/raw_files/anim-1", "/raw_files/anim-2"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    auto in = inputs();
    in.timelapseRunning = true;  // the animated hero itself is not shown yet
    in.animationPost = step.post;
    host->setRootView(platform::ui::decl::AnyView(ResultView(in)));
    driver.advance(0.5);
    loop.runUntil([&] { return cdn.requests().size() >= step.requested.size(); }, true);
    driver.advance(0.5);
    std::vector<std::string> paths;
    for (const auto& request : cdn.requests()) paths.push_back(request.path);
    EXPECT_EQ(paths, step.requested);
  }
  host->setRootView(platform::ui::decl::AnyView(platform::ui::Color::clear()));
  driver.advance(0.5);
  PixelCellAnimationLibrary::shared().reconfigure({});
}

TEST_F(ResultViewTest, ClaimingCreditsTheCoinsBeforeTellingTheScreenAndRemovesThePopup) {
  ResultView view(inputs());
  view.claimCoins(60);
  ASSERT_EQ(result->receivedCoins.size(), 1u);
  EXPECT_EQ(result->receivedCoins[0], std::make_tuple(std::int64_t{60}, true, true)) << "animated and granted";
  EXPECT_EQ(events, std::vector<std::string>{"claimed"});
  EXPECT_TRUE(*view.coinsClaimed);
}

// The coins and the chrome come only through the time-lapse's end: a view made after it ended
// stays bare (the game screen makes it while the time-lapse runs).
TEST_F(ResultViewTest, TheCoinsAndChromeComeWhenTheTimelapseEndsAndNotForAViewMadeAfterIt) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  for (const bool madeWhileRunning : {true, false}) {
    SCOPED_TRACE(madeWhileRunning ? "made while the time-lapse runs" : "made after it ended");
    auto in = inputs();
    in.timelapseRunning = madeWhileRunning;
    auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(ResultView(in)));
    driver.install(host);
    driver.advance(0.5);
    EXPECT_EQ(host->findNode("result.coins"), nullptr) << "nothing before an end is seen";
    in.timelapseRunning = false;
    host->setRootView(platform::ui::decl::AnyView(ResultView(in)));
    driver.advance(2.0);
    EXPECT_EQ(host->findNode("result.coins") != nullptr, madeWhileRunning) << "the coin popup";
    EXPECT_EQ(host->findNode("result.replay") != nullptr, madeWhileRunning) << "the chrome";
    EXPECT_EQ(result->ratingRequests, madeWhileRunning ? 1 : 2) << "asked on appearing either way";
  }
}

// In onboarding the result has no page below the picture, only a continue button, which must be
// on screen and end the game when tapped.
TEST_F(ResultViewTest, TheOnboardingsContinueButtonIsOnScreenAndEndsTheGame) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto in = inputs();
  in.onboardingMode = true;
  in.timelapseRunning = true;
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(ResultView(in)));
  driver.install(host);
  driver.advance(0.5);
  EXPECT_EQ(host->findNode("result.continue"), nullptr) << "not while the time-lapse runs";
  in.timelapseRunning = false;
  host->setRootView(platform::ui::decl::AnyView(ResultView(in)));
  driver.advance(1.0);
  auto* button = host->findNode("result.continue");
  ASSERT_NE(button, nullptr);
  const auto frame = host->windowFrame(*button);
  EXPECT_GE(frame.y(), 0);
  EXPECT_LE(frame.y() + frame.height(), driver.device().screenHeight)
      << "the button's foot at " << frame.y() + frame.height();
  driver.tap(frame.center());
  driver.advance(0.3);
  EXPECT_EQ(events, std::vector<std::string>{"gallery"});
}

}  // namespace
}  // namespace dotwell::test
