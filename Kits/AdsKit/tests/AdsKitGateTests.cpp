// The load gate, the switch and the show flows of the scheduling core, over a scripted mediation
// on the virtual clock.
#include "AdsKitTestDoubles.h"

#include <AdsKit/AdsKit.h>
#include <AdsKit/Cooldowns.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace orvik {
namespace {

using adskit_test::FormatSwitch;
using adskit_test::NullPerformanceTracker;
using adskit_test::RecordingAdsEventHandler;
using adskit_test::ScriptedMediation;

// Builds a core over scripted parts that a test can drive and inspect. `kit` is declared last, so
// the fixture lets go of it before the defaults, the notification center and the subjects it was
// given.
struct GateFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // Lives in the fixture's own directory, so display dates from one test do not put another test
  // in cooldown.
  platform::UserDefaults defaults{"ads", dir.path()};
  platform::system::NotificationCenter center;
  std::shared_ptr<ScriptedMediation> mediation = std::make_shared<ScriptedMediation>();
  std::shared_ptr<RecordingAdsEventHandler> events = std::make_shared<RecordingAdsEventHandler>();
  std::shared_ptr<FormatSwitch> formats = std::make_shared<FormatSwitch>();
  // Both answers start undetermined, so the gate stays shut until a test sends a value for `att`.
  platform::CurrentValueSubject<Consent> cmp{Consent::undetermined};
  platform::CurrentValueSubject<Consent> att{Consent::undetermined};
  int readyCalls = 0;
  std::shared_ptr<AdsKit> kit;

  // The cooldown test counts on the default of 30 seconds when it steps the clock by 10 and then
  // 20.
  explicit GateFixture(double minDelay = 30.0) {
    AdsKit::Dependencies d{mediation,
                           cmp.publisher(),
                           att.publisher(),
                           events,
                           AdsKitConfiguration::make(minDelay, 7, {"app", "max", false}),
                           formats,
                           &defaults,
                           "install-1"};
    // Captures the fixture by address, so the fixture must stay in place while the core can still
    // call back.
    d.readyToPreloadCompletion = [this] { ++readyCalls; };
    d.performanceTracker = std::make_shared<NullPerformanceTracker>();
    d.notificationCenter = &center;
    kit = AdsKit::create(std::move(d));
  }
  // Ends the SDK's start with success. The flag is set before the completion runs, so a core that
  // asks during the callback sees an initialized mediation. The core must have called initialize
  // by then, as that call supplies the completion.
  void sdkReady() {
    mediation->initialized = true;
    mediation->initCompletion();
    loop.runUntilIdle();
  }
};

// The SDK counts as ready once its start has ended, whether or not it came up: it is started
// once, never again, and a load then reaches it.
TEST(AdsKitGate, TheSdkStartsOnceAndItsEndOpensTheGateWhateverItsOutcome) {
  for (const bool initialized : {true, false}) {
    GateFixture f;
    // The tracking answer is given first, which leaves the end of the SDK's start as the only
    // condition still holding the gate shut.
    f.att.send(Consent::denied);
    f.loop.runUntilIdle();
    ASSERT_TRUE(f.mediation->initCompletion);
    EXPECT_FALSE(f.kit->isReady());
    f.mediation->initialized = initialized;
    // Empties the stored completion before calling it. A second start would fill it again, and the
    // check after 20 minutes would find it.
    std::exchange(f.mediation->initCompletion, nullptr)();
    f.loop.runUntilIdle();
    EXPECT_TRUE(f.kit->isReady()) << initialized;
    EXPECT_EQ(f.readyCalls, 1) << initialized;
    f.loop.advance(std::chrono::minutes(20));
    EXPECT_FALSE(f.mediation->initCompletion) << "no second start";
    f.kit->loadInterstitialPlacement("a", nullptr);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.mediation->calls, std::vector<std::string>{"loadInterstitial:a"}) << initialized;
  }
}

TEST(AdsKitGate, OpensOnlyWithSdkReadyAndAKnownTrackingAnswer) {
  struct Case {
    bool sdkReady;
    Consent cmp;
    Consent att;
    bool open;
  };
  // Only the SDK and the att answer decide. The second row stays shut although cmp is granted,
  // because att is undetermined; the third opens with cmp undetermined, because att is known, even
  // as a denial.
  const Case cases[] = {
      {false, Consent::granted, Consent::granted, false},
      {true, Consent::granted, Consent::undetermined, false},
      {true, Consent::undetermined, Consent::denied, true},
      {true, Consent::denied, Consent::granted, true},
      {true, Consent::notApplicable, Consent::notApplicable, true},
  };
  for (const auto& c : cases) {
    GateFixture f;
    // Holds before any answer is sent: the core starts the mediation at its creation, with the
    // installation id it was given.
    EXPECT_EQ(f.mediation->userId, "install-1");
    f.cmp.send(c.cmp);
    f.att.send(c.att);
    if (c.sdkReady) f.sdkReady();
    f.loop.runUntilIdle();
    EXPECT_EQ(f.kit->isReady(), c.open);
    EXPECT_EQ(f.readyCalls, c.open ? 1 : 0);
    if (c.open) {
      // Consent reaches the mediation once, as the pair of answers that stood when the gate
      // opened.
      ASSERT_EQ(f.mediation->consents.size(), 1u);
      EXPECT_EQ(f.mediation->consents[0], std::make_pair(c.cmp, c.att));
    }
  }
}

TEST(AdsKitGate, WaitingLoadsStartInRequestOrderOnceAndLaterChangesDoNothing) {
  GateFixture f;
  // A configured app-open name is preloaded when the gate opens. No call below asks for it, yet it
  // appears last among the mediation's calls, after the loads that were waiting.
  f.mediation->appOpenNames = {"launch"};
  std::vector<std::string> done;
  // A rewarded load sits between two interstitials to show that the waiting loads keep one common
  // order, not one per format.
  f.kit->loadInterstitialPlacement("a", [&](auto error) { done.push_back(error ? "a-failed" : "a"); });
  f.kit->loadRewardedVideoPlacement("r", std::nullopt, [&](auto error) { done.push_back(error ? "r-failed" : "r"); });
  f.kit->loadInterstitialPlacement("b", [&](auto error) { done.push_back(error ? "b-failed" : "b"); });
  f.sdkReady();
  EXPECT_TRUE(f.mediation->calls.empty()) << "tracking answer still undetermined";
  f.att.send(Consent::granted);
  f.loop.runUntilIdle();
  EXPECT_EQ(f.mediation->calls, (std::vector<std::string>{"loadInterstitial:a", "loadRewardedVideo:r",
                                                          "loadInterstitial:b", "loadAppOpen:launch"}));
  EXPECT_EQ(done, (std::vector<std::string>{"a", "r", "b"}));
  // Answers that change after the opening are not passed on: the consent count and the ready count
  // both stay at 1.
  f.att.send(Consent::denied);
  f.cmp.send(Consent::granted);
  f.loop.runUntilIdle();
  EXPECT_EQ(f.mediation->consents.size(), 1u);
  EXPECT_EQ(f.readyCalls, 1);
}

TEST(AdsKitGate, RefusedFormatsFailAtOnceWithoutWaitingForTheGate) {
  GateFixture f;
  f.formats->refusedTypes = {AdsKitAdType::appOpen, AdsKitAdType::interstitial};
  f.mediation->appOpenNames = {"launch"};
  std::optional<AdsKitError> loadError;
  f.kit->loadAppOpenPlacement(std::string("launch"), 2.0, [&](auto error) { loadError = error; });
  // The SDK has not started and the loop has not run, so the error must have arrived inside the
  // call itself.
  ASSERT_TRUE(loadError);
  EXPECT_EQ(loadError->code(), AdsKitError::Code::advertisingDisabled);
  EXPECT_STREQ(loadError->what(), "Advertising is disabled, the app should not try to load or display ads");

  std::optional<AdsKitError> showError;
  f.kit->showInterstitialPlacement(
      std::string("QRZ_fullscreen"), std::nullopt, [&](auto error) { showError = error; }, [] {});
  ASSERT_TRUE(showError);
  EXPECT_EQ(showError->code(), AdsKitError::Code::advertisingDisabled);
  // Two refusals but one event: the refused show raises a skip event, the refused load raises
  // none.
  ASSERT_EQ(f.events->events.size(), 1u);
  EXPECT_EQ(f.events->events[0].name, "adsdk_interstitial_skipped_v2");
  EXPECT_EQ(f.events->events[0].parameters,
            (nlohmann::json{{"orvik_placement", "QRZ_fullscreen"}, {"reason", "other"}}));

  // The gate now opens with "launch" configured, which would bring a preload if app-open ads were
  // not refused.
  f.att.send(Consent::granted);
  f.sdkReady();
  EXPECT_TRUE(f.kit->isReady());
  EXPECT_TRUE(f.mediation->calls.empty()) << "no app-open preload with app-open refused";
}

TEST(AdsKitShows, InterstitialCooldownAfterADismissal) {
  GateFixture f;
  int dismissed = 0;
  std::optional<AdsKitError> error;
  // The gate is still shut here, so showing does not depend on it. The scripted ad is shown and
  // dismissed within the call, which places the display at 0 seconds of virtual time.
  f.kit->showInterstitialPlacement(
      std::string("p"), std::nullopt, [&](auto e) { error = e; }, [&] { ++dismissed; });
  EXPECT_FALSE(error);
  EXPECT_EQ(dismissed, 1);

  // At 10 seconds the delay of 30 still runs and the show is refused. A further 20 seconds make
  // exactly 30, which passes because the delay check is a strict comparison.
  f.loop.advance(10s);
  f.kit->showInterstitialPlacement(
      std::nullopt, std::nullopt, [&](auto e) { error = e; }, [&] { ++dismissed; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), AdsKitError::Code::interstitialDelayNotRespected);
  EXPECT_EQ(dismissed, 1);
  ASSERT_EQ(f.events->events.size(), 1u);
  // No placement was passed, and the event then carries an empty text.
  EXPECT_EQ(f.events->events[0].parameters,
            (nlohmann::json{{"orvik_placement", ""}, {"reason", "not_enough_time_elapsed"}}));

  f.loop.advance(20s);  // exactly the delay: allowed
  // Drops the error of the refused show, which would otherwise fail the next check.
  error.reset();
  f.kit->showInterstitialPlacement(
      std::string("p"), std::nullopt, [&](auto e) { error = e; }, [&] { ++dismissed; });
  EXPECT_FALSE(error);
  EXPECT_EQ(dismissed, 2);
}

TEST(AdsKitShows, PresentationFailuresBecomeSkipAndAskedTooEarlyEvents) {
  using R = PresentationFailure::Reason;
  struct Case {
    R reason;
    const char* interstitialReason;  // nullptr: no skip event
    bool askedTooEarly;
  };
  // The four reasons that mean no ad was ready count as asked too early. An ad already on screen
  // gives a skip event only, and an undetermined reason gives no event at all.
  const Case cases[] = {
      {R::loadErrorNoFill, "no_fill", true},     {R::loadErrorOther, "other", true},
      {R::notLoaded, "not_loaded", true},        {R::loading, "still_loading", true},
      {R::presenting, "already_showing", false}, {R::undetermined, nullptr, false},
  };
  for (const auto& c : cases) {
    GateFixture f;
    // With no placement passed to the show, the skip event takes this name from the mediation.
    f.mediation->lastInterstitial = "last";
    f.mediation->showFailure = PresentationFailure{std::make_exception_ptr(std::runtime_error("boom")), c.reason};
    std::optional<AdsKitError> error;
    // A failed presentation must not be followed by a dismissal, so that callback fails the test
    // if it runs.
    f.kit->showInterstitialPlacement(
        std::nullopt, std::nullopt, [&](auto e) { error = e; }, [] { FAIL(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), AdsKitError::Code::mediation);
    // The mediation's own message is kept behind a fixed prefix.
    EXPECT_STREQ(error->what(), "Mediation responded with error: boom");
    if (c.interstitialReason) {
      ASSERT_EQ(f.events->events.size(), 1u);
      EXPECT_EQ(f.events->events[0].parameters,
                (nlohmann::json{{"orvik_placement", "last"}, {"reason", c.interstitialReason}}));
    } else {
      EXPECT_TRUE(f.events->events.empty());
    }

    // The same scripted failure serves the rewarded show, so the interstitial's event is removed
    // to count the new one alone.
    f.events->events.clear();
    f.kit->showRewardedVideoPlacement(
        std::nullopt, [&](auto e) { error = e; }, [](bool) { FAIL(); });
    if (c.askedTooEarly) {
      ASSERT_EQ(f.events->events.size(), 1u);
      // The reason is the same for all four early rows: it names the ready callback, which has not
      // run in this fixture, and not the mediation's failure.
      EXPECT_EQ(f.events->events[0].name, "ad_display_asked_too_early_v2");
      EXPECT_EQ(f.events->events[0].parameters,
                (nlohmann::json{{"type", "REWARD"}, {"reason", "ready_to_preload_completion_not_called"}}));
    } else {
      EXPECT_TRUE(f.events->events.empty());
    }
  }
}

TEST(AdsKitLoads, RewardedTimeoutRaisesTheTimeoutEventWithWholeSeconds) {
  GateFixture f;
  f.att.send(Consent::granted);
  f.sdkReady();
  // The caller gives no timeout; the duration in the event comes from this failure. Its fraction
  // is cut, not rounded: 4.9 is reported as 4.
  f.mediation->loadFailure = LoadFailure{std::make_exception_ptr(std::runtime_error("late")), 4.9};
  std::optional<AdsKitError> error;
  f.kit->loadRewardedVideoPlacement("QRZ_rewarded_regular", std::nullopt, [&](auto e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), AdsKitError::Code::mediation);
  ASSERT_EQ(f.events->events.size(), 1u);
  EXPECT_EQ(f.events->events[0].name, "adsdk_rewarded_video_display_timeout_v2");
  EXPECT_EQ(f.events->events[0].parameters,
            (nlohmann::json{{"orvik_placement", "QRZ_rewarded_regular"}, {"timeout_duration", 4}}));
}

TEST(AdsKitLoads, AppOpenWithoutConfiguredPlacementReportsNotFoundAndLoadsNothing) {
  GateFixture f;
  std::optional<AdsKitError> error;
  // The gate is shut and the loop does not run, so a missing placement is reported at once and
  // does not wait for the SDK.
  f.kit->loadAppOpenPlacement(std::nullopt, std::nullopt, [&](auto e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), AdsKitError::Code::appOpenPlacementNotFound);
  EXPECT_TRUE(f.mediation->calls.empty());
  std::optional<WaitResult> wait;
  // Answers with an error inside the call, without using up the 3 seconds.
  f.kit->waitForAppOpenAvailability(std::nullopt, 3.0, [&](WaitResult r) { wait = r; });
  EXPECT_EQ(wait, WaitResult::error);
}

TEST(AdsKitLoads, WaitForSdkReadyTimesOutOnTheVirtualClockOrAnswersReady) {
  GateFixture f;
  std::optional<WaitResult> first;
  f.kit->waitForAdsSDKReady(2.0, [&](WaitResult r) { first = r; });
  // Exactly the timeout is enough for the wait to end.
  f.loop.advance(2s);
  EXPECT_EQ(first, WaitResult::timedOut);

  std::optional<WaitResult> second;
  f.kit->waitForAdsSDKReady(5.0, [&](WaitResult r) { second = r; });
  // The SDK becomes ready 1 second into a wait of 5. The 10 seconds that follow pass the old
  // deadline, and a late timeout would overwrite `second`.
  f.loop.advance(1s);
  f.sdkReady();
  EXPECT_EQ(second, WaitResult::ready);
  f.loop.advance(10s);
  EXPECT_EQ(second, WaitResult::ready);
}

TEST(AdsKitLoads, AsyncFormThrowsTheMappedError) {
  GateFixture f;
  f.att.send(Consent::granted);
  f.sdkReady();
  // Set once the gate is open, so the load goes straight to the mediation and meets this error.
  f.mediation->interstitialLoadError = std::make_exception_ptr(std::runtime_error("no ad"));
  try {
    // The coroutine form must throw an AdsKitError in place of the mediation's runtime_error; any
    // other type would escape the handler below and fail the test.
    f.loop.await(f.kit->loadInterstitialPlacement(std::string("x")));
    FAIL() << "expected a throw";
  } catch (const AdsKitError& error) {
    EXPECT_EQ(error.code(), AdsKitError::Code::mediation);
  }
}

}  // namespace
}  // namespace orvik
