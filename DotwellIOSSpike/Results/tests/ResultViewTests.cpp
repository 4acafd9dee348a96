// The result view: its metrics on phone and pad, the hero position it reports while scrolling,
// the coins and chrome after the time-lapse (also for a view made after it ended), and the claim's
// order.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/ResultView.h>

#include <Platform/Core/DeviceProfile.h>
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

TEST_F(ResultViewTest, ClaimingCreditsTheCoinsBeforeTellingTheScreenAndRemovesThePopup) {
  ResultView view(inputs());
  view.claimCoins(60);
  ASSERT_EQ(result->receivedCoins.size(), 1u);
  EXPECT_EQ(result->receivedCoins[0], std::make_tuple(std::int64_t{60}, true, true)) << "animated and granted";
  EXPECT_EQ(events, std::vector<std::string>{"claimed"});
  EXPECT_TRUE(*view.coinsClaimed);
}

TEST_F(ResultViewTest, TheCoinsAndChromeComeWhenTheTimelapseEndsOrAtOnceWhenItHadEnded) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  for (const bool madeWhileRunning : {true, false}) {
    SCOPED_TRACE(madeWhileRunning ? "made while the time-lapse runs" : "made after it ended");
    auto in = inputs();
    in.timelapseRunning = madeWhileRunning;
    auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(ResultView(in)));
    driver.install(host);
    driver.advance(0.5);
    if (madeWhileRunning) {
      EXPECT_EQ(host->findNode("result.coins"), nullptr) << "nothing while it runs";
      in.timelapseRunning = false;
      host->setRootView(platform::ui::decl::AnyView(ResultView(in)));
      driver.advance(0.5);
    }
    EXPECT_NE(host->findNode("result.coins"), nullptr) << "the coin popup is raised";
    EXPECT_NE(host->findNode("result.export"), nullptr);
    EXPECT_EQ(result->ratingRequests, madeWhileRunning ? 1 : 2);
  }
}

// In onboarding the result has no page below the picture, only a continue button, which must be
// on screen and end the game when tapped.
TEST_F(ResultViewTest, TheOnboardingsContinueButtonIsOnScreenAndEndsTheGame) {
  platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
  auto in = inputs();
  in.onboardingMode = true;
  auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(ResultView(in)));
  driver.install(host);
  driver.advance(1.0);
  auto* button = host->findNode("result.continue");
  ASSERT_NE(button, nullptr);
  const auto frame = host->windowFrame(*button);
  EXPECT_GE(frame.y(), 0);
  EXPECT_LE(frame.y() + frame.height(), driver.device().screenHeight) << "the button's foot at " << frame.y() + frame.height();
  driver.tap(frame.center());
  driver.advance(0.3);
  EXPECT_EQ(events, std::vector<std::string>{"gallery"});
}

}  // namespace
}  // namespace dotwell::test
