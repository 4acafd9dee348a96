// The game screen's advertising as the app composes it: its interstitials go through the app's
// placements over the advertising facade (on a scripted mediation and the virtual clock), its
// in-game interval is the placements' own, and each reason it suppresses holds one suppression
// in the banner coordinator.
#include <Ads/Ads.h>
#include <Ads/tests/AdsTestFacade.h>
#include <Game/GameServices.h>
#include <Overlay/BannerVisibilityCenter.h>
#include <Overlay/LoadingPanel.h>
#include <Shell/main/AdsWiring.h>

#include <Content/AIGenerationAnalytics.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <set>

using namespace std::chrono_literals;

namespace dotwell::test {
namespace {

using Analytics::InterstitialOrigin;

// Every load fills; a shown interstitial is on screen until the test closes it.
class ShowingMediation final : public ads_test::InstantAdsMediation {
 public:
  void showInterstitial(const std::optional<std::string>&, const std::optional<std::string>& origin,
                        orvik::MediationPresentation presented, std::function<void()> dismissed) override {
    shownOrigins.push_back(origin.value_or(""));
    presented(std::nullopt);
    close = std::move(dismissed);
  }

  std::vector<std::string> shownOrigins;
  std::function<void()> close;
};

class RecordedReports final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string&) override { kinds.push_back(kind); }
  std::vector<std::string> kinds;
};

class GameAdsWiringTest : public ::testing::Test {
 protected:
  GameAdsWiringTest() {
    platform::Container::setUp(dir.path());
    defaults = std::make_unique<platform::UserDefaults>("ads-wiring", dir.path());
    ActivityReportSender::setShared(reports);
    orvik::OrvikAdvertising::setShared(nullptr);
    Ads::reset();
    BannerVisibilityCenter::resetShared();
  }
  ~GameAdsWiringTest() override {
    ads.reset();
    Ads::reset();
    orvik::OrvikAdvertising::setShared(nullptr);
    BannerVisibilityCenter::resetShared();
    LoadingPanel::resetShared();
    ActivityReportSender::setShared(nullptr);
    platform::DeviceProfile::setCurrent(previousDevice);
  }
  void startAdvertising() {
    Ads::markLaunch();
    ads_test::startScriptedFacade(mediation, *defaults, Ads::advertisingSwitch, 2);
    loop.runUntilIdle();
    Ads::preloadInterstitials();
    loop.runUntilIdle();
  }
  /// Asks for an interstitial; true when one came on screen (it is then closed at once).
  bool interstitial(InterstitialOrigin origin) {
    const auto before = mediation->shownOrigins.size();
    auto handle = platform::spawn(loop.executor(), ads->showInterstitialIfEligible(origin, "d-1", false));
    loop.runUntilIdle();
    const bool shown = mediation->shownOrigins.size() > before;
    if (shown && mediation->close) std::exchange(mediation->close, nullptr)();
    loop.await(handle.value());
    return shown;
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<ShowingMediation> mediation = std::make_shared<ShowingMediation>();
  std::shared_ptr<RecordedReports> reports = std::make_shared<RecordedReports>();
  std::shared_ptr<GameAdsServices> ads = makeAppGameAds();
  platform::DeviceProfile previousDevice = platform::DeviceProfile::current();
};

// The colouring screen's moments over time: nothing within 30 s of launch, the drawing's start,
// the 30-second gap after a shown ad, the in-game interval starting over with each shown ad and
// with each drawing start.
TEST_F(GameAdsWiringTest, InterstitialEligibilityOverTime) {
  startAdvertising();
  EXPECT_FALSE(interstitial(InterstitialOrigin::drawingStarted)) << "within 30 s of launch";

  loop.clock().advance(30s);
  ads->setInterstitialIntervalStart(platform::Clock::shared().now());  // the drawing starts
  EXPECT_EQ(ads->interstitialIntervalStart(), platform::Clock::shared().now());
  EXPECT_TRUE(interstitial(InterstitialOrigin::drawingStarted));
  EXPECT_EQ(ads->interstitialIntervalStart(), platform::Clock::shared().now()) << "a shown ad starts the interval over";

  loop.clock().advance(20s);
  EXPECT_FALSE(interstitial(InterstitialOrigin::ingameBack)) << "20 s after the last one";
  loop.clock().advance(10s);
  EXPECT_TRUE(interstitial(InterstitialOrigin::ingameBack));

  loop.clock().advance(120s);
  EXPECT_EQ(platform::Clock::shared().now() - ads->interstitialIntervalStart(), std::chrono::seconds(120));
  EXPECT_TRUE(interstitial(InterstitialOrigin::ingameDelay120));

  EXPECT_EQ(mediation->shownOrigins,
            (std::vector<std::string>{"drawing_started", "ingame_back", "ingame_120_seconds"}));
  EXPECT_EQ(std::count(reports->kinds.begin(), reports->kinds.end(), "interstitial_displayed"), 3);
}

TEST_F(GameAdsWiringTest, WithoutTheFacadeNoInterstitialAndTheGameGoesOn) {
  Ads::markLaunch();
  loop.clock().advance(60s);
  EXPECT_FALSE(interstitial(InterstitialOrigin::drawingStarted));
  EXPECT_TRUE(mediation->shownOrigins.empty());
  // The top bar's gift countdown still reports its tap.
  ads->giftCountdownClicked(42);
  EXPECT_EQ(reports->kinds, std::vector<std::string>{"gift_countdown_clicked"});
}

// The reasons the game, result, onboarding and texture panels set, one suppression each in the
// coordinator; a phone-only reason never holds on a tablet; switching off releases.
TEST_F(GameAdsWiringTest, BannerSuppressionSetsPerPanel) {
  struct Case {
    const char* name;
    bool pad;
    std::vector<std::pair<BannerSuppressionReason, bool>> calls;
    std::set<BannerSuppressionReason> held;
  };
  using R = BannerSuppressionReason;
  const Case cases[] = {
      {"texture panel on a phone", false, {{R::pixelSelection, true}}, {R::pixelSelection}},
      {"texture panel on a tablet", true, {{R::pixelSelection, true}}, {}},
      {"result stage, also on a tablet", true, {{R::resultReward, true}}, {R::resultReward}},
      {"onboarding game, then its result",
       false,
       {{R::onboarding, true}, {R::resultReward, true}},
       {R::onboarding, R::resultReward}},
      {"set twice holds once", false, {{R::refillBonus, true}, {R::refillBonus, true}}, {R::refillBonus}},
      {"on then off", false, {{R::rewardPanel, true}, {R::rewardPanel, false}}, {}},
      {"off without on", false, {{R::onboarding, false}}, {}},
  };
  for (const auto& c : cases) {
    BannerVisibilityCenter::resetShared();
    platform::DeviceProfile::setCurrent(c.pad ? platform::DeviceProfile::pad() : platform::DeviceProfile::phone());
    auto panelAds = makeAppGameAds();
    for (const auto& [reason, active] : c.calls) panelAds->setBannerSuppressed(reason, active);
    std::multiset<BannerSuppressionReason> held;
    for (const auto& [token, reason] : BannerVisibilityCenter::shared().suppressions()) held.insert(reason);
    EXPECT_EQ(std::set<BannerSuppressionReason>(held.begin(), held.end()), c.held) << c.name;
    EXPECT_EQ(held.size(), c.held.size()) << c.name << ": one suppression per reason";
    EXPECT_EQ(BannerVisibilityCenter::shared().isSuppressed.get(), !c.held.empty()) << c.name;
  }
}

}  // namespace
}  // namespace dotwell::test
