// The rewarded and interstitial flows over the advertising facade built on a scripted mediation,
// on the virtual clock: the gap, the busy flag, placement order, retries, early closes, the admin
// switch, late callbacks and the presentation time limit.
#include <Ads/Ads.h>

#include "AdsTestFacade.h"

#include <Overlay/LoadingPanel.h>
#include <Overlay/PanelCenter.h>

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/CrashReporter.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace dotwell {
namespace {

using orvik::AdsMediationError;

// Loads answer from the script; shows keep their callbacks for the test to answer.
class FlowMediation final : public ads_test::InstantAdsMediation {
 public:
  // Records the request first, then answers inside the call, so the outcome is settled before the
  // caller regains control. failLoads governs interstitial loads alone; the rewarded loads below
  // succeed whatever it says.
  void loadInterstitial(const std::string& name, orvik::MediationCompletion completion) override {
    loads.push_back(name);
    completion(failLoads ? std::optional(AdsMediationError::sdk("No fill")) : std::nullopt);
  }
  void showInterstitial(const std::optional<std::string>& name, const std::optional<std::string>&,
                        orvik::MediationPresentation p, std::function<void()> d) override {
    shows.push_back(name.value_or(""));
    // A refused show returns before anything is stored: its callbacks are not kept, and
    // presentation and dismiss still belong to the last accepted show.
    if (failShowOf == name.value_or("")) return p(AdsMediationError::sdk("display failed"));
    presentation = std::move(p);
    dismiss = std::move(d);
  }
  void loadRewardedVideo(const std::string& name, std::optional<double>,
                         orvik::MediationCompletion completion) override {
    loads.push_back(name);
    completion(std::nullopt);
  }
  // Records the fixed word "rewarded" instead of the placement name. The dismissal has a slot of
  // its own because it carries whether the reward was granted.
  void showRewardedVideo(const std::optional<std::string>&, orvik::MediationPresentation p,
                         std::function<void(bool)> d) override {
    shows.push_back("rewarded");
    presentation = std::move(p);
    rewardedDismiss = std::move(d);
  }

  bool failLoads = false;
  // The one placement whose shows are refused at once; the other can still be presented, which is
  // how the tests steer the fallback.
  std::string failShowOf;
  std::vector<std::string> loads;
  std::vector<std::string> shows;
  // Answer of the latest accepted show, interstitial or rewarded alike, so a new show replaces it.
  // Calling it with nullopt plays a display and with an error a failure; assigning nullptr
  // destroys the stored callback, which is how a dropped one is played.
  orvik::MediationPresentation presentation;
  std::function<void()> dismiss;
  std::function<void(bool)> rewardedDismiss;
};

// Keeps the reports in sending order with their content as raw JSON text, so a test can check what
// was sent and also that nothing was sent twice.
class FlowReports final : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& r : reports) out.push_back(r.first);
    return out;
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

// Owns the state of one test and installs it in process-wide slots. Two must not be alive
// together, because each constructor and destructor overwrites the same slots. Members are
// destroyed in reverse order, so the defaults, the reporter and the mediation go before the
// directory and the loop.
struct FlowFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<platform::vendors::CrashReporter> crash;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<FlowMediation> mediation = std::make_shared<FlowMediation>();
  std::shared_ptr<FlowReports> reports = std::make_shared<FlowReports>();

  explicit FlowFixture(bool withFacade = true) {
    platform::Container::setUp(dir.path());
    crash = std::make_shared<platform::vendors::CrashReporter>(dir.path() / "crash.json");
    platform::vendors::CrashReporter::setShared(crash);
    defaults = std::make_unique<platform::UserDefaults>("flows", dir.path());
    ActivityReportSender::setShared(reports);
    // Drops what an earlier test may have left before a new facade starts. Without a facade the
    // shared one stays null, the state in which a rewarded request is refused as unavailable.
    orvik::OrvikAdvertising::setShared(nullptr);
    Ads::reset();
    if (!withFacade) return;
    ads_test::startScriptedFacade(mediation, *defaults, Ads::advertisingSwitch, 2);
    loop.runUntilIdle();
  }
  // The shared slots are emptied here, in the body, while the members are still alive. The
  // facade's environment was given the address of defaults, so the facade has to be let go before
  // that member is destroyed.
  ~FlowFixture() {
    Ads::reset();
    orvik::OrvikAdvertising::setShared(nullptr);
    ActivityReportSender::setShared(nullptr);
    LoadingPanel::resetShared();
    PanelCenter::resetShared();
    platform::vendors::CrashReporter::setShared(nullptr);
  }
  // Spawns the flow and runs it until nothing more can proceed, typically where it waits for a
  // presentation callback. Tests can therefore use the stored callbacks right after this returns,
  // and await the handle once they have answered them.
  template <typename T>
  platform::TaskHandle<T> start(platform::Task<T> task) {
    auto handle = platform::spawn(loop.executor(), std::move(task));
    loop.runUntilIdle();
    return handle;
  }
  std::vector<std::string> adLines() const {
    std::vector<std::string> out;
    for (const auto& line : crash->logLines())
      if (line.rfind("[Ads]", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST(AdsInterstitials, GapThenPlacementOrderWithFallbackAndReload) {
  FlowFixture f;
  Ads::markLaunch();
  Ads::preloadInterstitials();
  f.loop.runUntilIdle();
  EXPECT_EQ(Ads::interstitialLoadState(kInterstitialHighPlacement), Ads::LoadState::ready);
  // The ad is ready, but no time has passed since the launch mark, so the gap alone refuses it and
  // the mediation is not asked for a show.
  EXPECT_FALSE(f.loop.await(Ads::showInterstitialIfEligible("drawing_started", std::nullopt, true)));
  EXPECT_TRUE(f.mediation->shows.empty());

  // Exactly 30 s after the launch mark is enough. The high placement now refuses its show, so this
  // same request has to fall through to the second one.
  f.loop.clock().advance(30s);
  f.mediation->failShowOf = std::string(kInterstitialHighPlacement);
  auto shown = f.start(Ads::showInterstitialIfEligible("drawing_started", std::string("d1"), false));
  EXPECT_EQ(f.mediation->shows, (std::vector<std::string>{"QRZ_fullscreen_high_cpm", "QRZ_fullscreen"}));
  ASSERT_TRUE(f.mediation->presentation);
  f.mediation->presentation(std::nullopt);
  // The count rises when the display is reported, and returns to zero once the ad is dismissed.
  EXPECT_EQ(LoadingPanel::shared().externalPresentationDepth(), 1);
  f.mediation->dismiss();
  EXPECT_TRUE(f.loop.await(shown.value()));
  EXPECT_FALSE(Ads::isPresentingFullscreen());
  EXPECT_EQ(LoadingPanel::shared().externalPresentationDepth(), 0);
  // The refused high placement leaves no report of its own; the one report belongs to the ad that
  // was displayed.
  EXPECT_EQ(f.reports->kinds(), std::vector<std::string>{"interstitial_displayed"});
  EXPECT_EQ(nlohmann::json::parse(f.reports->reports[0].second),
            (nlohmann::json{{"source", "drawing_started"}, {"drawing_id", "d1"}}));
  // Both were consumed and loaded again after the flow.
  EXPECT_EQ(Ads::interstitialLoadState(kInterstitialPlacement), Ads::LoadState::ready);
  // Two loads from the preload plus two reloads make 4. The high placement counts as used although
  // its show was refused.
  EXPECT_EQ(f.mediation->loads.size(), 4u);
  // The next one is at least 30 s away.
  EXPECT_FALSE(f.loop.await(Ads::showInterstitialIfEligible("ingame_back", std::nullopt, false)));
  const auto lines = f.adLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "[Ads] format=interstitial phase=presentation_requested placement=QRZ_fullscreen_high_cpm "
            "origin=drawing_started error=none");
  // A prefix match: rfind from position 0 can only find the text at the very start. The error code
  // after the colon is left open.
  EXPECT_EQ(lines[1].rfind("[Ads] format=interstitial phase=presentation_failed placement=QRZ_fullscreen_high_cpm "
                           "origin=drawing_started error=OrvikAdvertisingSDK.OrvikAdvertisingError:",
                           0),
            0u);
}

// However a presentation ends, the flow ends with it: the busy flag drops, the loading overlay is
// released and the overlay's "an ad is on screen" count is back to zero, or the screen under the
// ad stays covered and every later ad is refused.
TEST(AdsInterstitials, EveryWayAPresentationEndsGivesTheScreenBack) {
  struct Ending {
    const char* name;
    std::function<void(FlowFixture&)> play;
  };
  const auto displayed = [](FlowFixture& f) { f.mediation->presentation(std::nullopt); };
  const std::vector<Ending> endings{
      {"closed", [&](FlowFixture& f) { displayed(f), f.mediation->dismiss(); }},
      {"closed before its display",
       [](FlowFixture& f) {
         // The close arrives first and the display after it, so the flow has to cope with a
         // display reported once the ad is already gone.
         f.mediation->dismiss();
         f.mediation->presentation(std::nullopt);
       }},
      {"display failure after the display",
       [&](FlowFixture& f) {
         displayed(f);
         f.mediation->presentation(AdsMediationError::sdk("display failed"));
         f.mediation->dismiss = nullptr;  // a failed display never reports a close
       }},
      {"callbacks dropped after the display",
       [&](FlowFixture& f) {
         displayed(f);
         // Destroying both callbacks leaves nobody able to answer. The flow has to notice the
         // destruction itself, as the check after 1 s comes well before the 10 s limit.
         f.mediation->presentation = nullptr;
         f.mediation->dismiss = nullptr;
       }},
      {"callbacks dropped before the display",
       [](FlowFixture& f) {
         f.mediation->presentation = nullptr;
         f.mediation->dismiss = nullptr;
       }},
      {"display after the time limit",
       [](FlowFixture& f) {
         // Keeping both callbacks in locals means they are not dropped, so it is the time limit
         // that ends this presentation. They are answered only afterwards, when the flow is over.
         auto late = std::move(f.mediation->presentation);
         auto close = std::move(f.mediation->dismiss);
         f.loop.advance(10s);  // the second placement refuses at once: the flow ends unshown
         late(std::nullopt);
         close();
       }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    // A new fixture for each ending, so a busy flag or overlay left behind by one cannot affect
    // the next.
    FlowFixture f;
    // The high placement is the one presented here. With the second set to refuse, a failure of
    // the first ends the flow at once instead of opening another presentation that nobody answers.
    f.mediation->failShowOf = std::string(kInterstitialPlacement);
    Ads::preloadInterstitials();
    f.loop.advance(30s);
    auto shown = f.start(Ads::showInterstitialIfEligible("ingame_120_seconds", std::string("d"), true));
    ASSERT_TRUE(f.mediation->presentation);
    ending.play(f);
    f.loop.advance(1s);
    EXPECT_TRUE(shown.isDone());
    EXPECT_FALSE(Ads::isPresentingFullscreen());
    EXPECT_EQ(LoadingPanel::shared().externalPresentationDepth(), 0);
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  }
}

TEST(AdsRewarded, DroppedCallbacksAfterTheDisplayEndTheFlow) {
  FlowFixture f;
  auto granted = f.start(Ads::showRewarded(Analytics::RewardedVideoOrigin::bonusRefill, std::nullopt));
  ASSERT_TRUE(f.mediation->presentation);
  f.mediation->presentation(std::nullopt);
  f.mediation->presentation = nullptr;
  f.mediation->rewardedDismiss = nullptr;
  f.loop.runUntilIdle();
  // Checked before any await and without advancing the time, so the drop itself must have ended
  // the flow. With no dismissal there is no word of a reward: the result is false and the report
  // is a failure, although the ad was displayed.
  ASSERT_TRUE(granted.isDone());
  EXPECT_FALSE(f.loop.await(granted.value()));
  EXPECT_FALSE(Ads::isPresentingFullscreen());
  EXPECT_EQ(LoadingPanel::shared().externalPresentationDepth(), 0);
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
  EXPECT_EQ(f.reports->kinds(), std::vector<std::string>{"rewarded_interstitial_failed"});
}

// A failed load keeps one pending retry per placement, however often it fails, and every retry
// comes 30 s after the failure before it, with no limit on how many follow.
TEST(AdsInterstitials, FailedLoadsAreRetriedEvery30SecondsWithoutLimit) {
  FlowFixture f;
  f.mediation->failLoads = true;
  Ads::preloadInterstitials();
  f.loop.runUntilIdle();
  EXPECT_TRUE(Ads::hasPendingRetry(kInterstitialHighPlacement));
  EXPECT_TRUE(Ads::hasPendingRetry(kInterstitialPlacement));
  EXPECT_EQ(f.mediation->loads.size(), 2u);
  // Both placements retry together, so each round adds two loads. In round 1 the count is still 2
  // after 29 s and 4 after 30 s; in round 25 it goes from 50 to 52.
  for (std::size_t retry = 1; retry <= 25; ++retry) {
    f.loop.advance(29s);
    EXPECT_EQ(f.mediation->loads.size(), 2 * retry) << "retry " << retry << " too early";
    f.loop.advance(1s);
    EXPECT_EQ(f.mediation->loads.size(), 2 * (retry + 1)) << "retry " << retry;
    EXPECT_TRUE(Ads::hasPendingRetry(kInterstitialHighPlacement));
  }
  // The retry already pending is the one that succeeds. Success clears it and leaves the placement
  // ready, with no new preload call.
  f.mediation->failLoads = false;
  f.loop.advance(30s);
  EXPECT_FALSE(Ads::hasPendingRetry(kInterstitialHighPlacement));
  EXPECT_EQ(Ads::interstitialLoadState(kInterstitialHighPlacement), Ads::LoadState::ready);
}

TEST(AdsRewarded, EarlyCloseFailsWithRewardNotGranted) {
  FlowFixture f;
  auto granted = f.start(Ads::showRewarded(Analytics::RewardedVideoOrigin::unlockDrawing, std::string("d")));
  ASSERT_TRUE(f.mediation->presentation);
  f.mediation->presentation(std::nullopt);
  EXPECT_TRUE(Ads::isPresentingFullscreen());
  f.mediation->rewardedDismiss(false);
  EXPECT_FALSE(f.loop.await(granted.value()));
  EXPECT_FALSE(Ads::isPresentingFullscreen());
  // An ad that was on screen but closed without its reward is reported as failed, with no
  // displayed report beside it.
  EXPECT_EQ(f.reports->kinds(), std::vector<std::string>{"rewarded_interstitial_failed"});
  EXPECT_EQ(nlohmann::json::parse(f.reports->reports[0].second),
            (nlohmann::json{{"source", "unlock_drawing"},
                            {"error_message", "Rewarded video dismissed without granting the reward"},
                            {"drawing_id", "d"}}));
  // Read from the end, since earlier phases are logged before these. The early close gives two
  // lines: the dismissal with no error, then the failure with the error.
  const auto lines = f.adLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(
      lines[lines.size() - 2],
      "[Ads] format=rewarded phase=dismissed_unrewarded placement=QRZ_rewarded_regular origin=unlock_drawing error=none");
  EXPECT_EQ(lines.back(),
            "[Ads] format=rewarded phase=failed placement=QRZ_rewarded_regular origin=unlock_drawing "
            "error=DotwellIOSSpike.Ads.RewardedVideoError:3");
  EXPECT_TRUE(LoadingPanel::shared().showIds().empty());
}

TEST(AdsRewarded, GrantedRewardStartsTheGapAndALateDismissalChangesNothing) {
  FlowFixture f;
  // Moves the clock off its starting value, so the interval start compared with now below cannot
  // be mistaken for the initial time.
  f.loop.clock().advance(60s);
  auto granted = f.start(Ads::showRewarded(Analytics::RewardedVideoOrigin::giftCollected, std::nullopt));
  f.mediation->presentation(std::nullopt);
  f.mediation->rewardedDismiss(true);
  EXPECT_TRUE(f.loop.await(granted.value()));
  EXPECT_EQ(f.reports->kinds(), std::vector<std::string>{"rewarded_video_displayed"});
  EXPECT_EQ(Ads::inGameIntervalStart(), f.loop.clock().now());
  // The granted ad used up its preload and no new one starts by itself, unlike the interstitials,
  // which are loaded again after their flow.
  EXPECT_EQ(Ads::rewardedPreloadState(), Ads::PreloadState::notStarted);

  // A failed presentation followed by a stray dismissal resumes once.
  auto second = f.start(Ads::showRewarded(Analytics::RewardedVideoOrigin::giftCollected, std::nullopt));
  EXPECT_EQ(f.mediation->loads.size(), 2u) << "a new preload for the next request";
  f.mediation->presentation(orvik::AdsMediationError::sdk("display failed"));
  // Even a dismissal that claims the reward grants nothing once the presentation has failed.
  f.mediation->rewardedDismiss(true);
  EXPECT_FALSE(f.loop.await(second.value()));
  EXPECT_EQ(f.reports->kinds().back(), "rewarded_interstitial_failed");
}

TEST(AdsRewarded, RefusalsAndTheAdminSwitch) {
  {
    FlowFixture f(false);
    EXPECT_FALSE(f.loop.await(Ads::showRewarded(Analytics::RewardedVideoOrigin::bonusRefill, std::nullopt)));
    EXPECT_EQ(nlohmann::json::parse(f.reports->reports.at(0).second)["error_message"],
              "Advertising SDK is unavailable");
    // With the switch on, the reward is granted without any facade or ad. The report count stays
    // at 1, the refusal above, so this grant sends none.
    Ads::setAdminNoRvs([] { return true; });
    EXPECT_TRUE(f.loop.await(Ads::showRewarded(Analytics::RewardedVideoOrigin::bonusRefill, std::nullopt)));
    EXPECT_EQ(f.reports->reports.size(), 1u);
  }
  {
    // The first fixture ends with its block, before this one is built; otherwise its destructor
    // would clear the slots this one has filled. The admin switch must not carry over either, or
    // the request below would be granted.
    FlowFixture f;
    f.loop.clock().advance(60s);
    Ads::preloadInterstitials();
    f.loop.runUntilIdle();
    auto interstitial = f.start(Ads::showInterstitialIfEligible("ingame_back", std::nullopt, false));
    f.mediation->presentation(std::nullopt);
    // The interstitial is displayed and not yet closed, so the rewarded request is refused at
    // once. The refusal leaves the running flow alone: it still ends with true after its
    // dismissal.
    EXPECT_FALSE(f.loop.await(Ads::showRewarded(Analytics::RewardedVideoOrigin::bonusRefill, std::nullopt)));
    EXPECT_EQ(nlohmann::json::parse(f.reports->reports.back().second)["error_message"],
              "Another full-screen presentation is in progress");
    f.mediation->dismiss();
    EXPECT_TRUE(f.loop.await(interstitial.value()));
  }
}

TEST(AdsRewarded, APresentationCallbackThatNeverComesEndsTheFlowAfterTheTimeLimit) {
  FlowFixture f;
  auto granted = f.start(Ads::showRewarded(Analytics::RewardedVideoOrigin::musicSelection, std::nullopt));
  // The busy flag is already up though no callback has come: it is raised when the show is
  // requested, not when the display is reported.
  EXPECT_TRUE(Ads::isPresentingFullscreen());
  f.loop.advance(10s);
  EXPECT_FALSE(f.loop.await(granted.value()));
  EXPECT_FALSE(Ads::isPresentingFullscreen());
  // The late callbacks are harmless.
  f.mediation->presentation(std::nullopt);
  // A reward claimed after the time limit changes nothing, and the failure report stays the only
  // one.
  f.mediation->rewardedDismiss(true);
  f.loop.runUntilIdle();
  EXPECT_EQ(f.reports->kinds(), std::vector<std::string>{"rewarded_interstitial_failed"});
}

}  // namespace
}  // namespace dotwell
