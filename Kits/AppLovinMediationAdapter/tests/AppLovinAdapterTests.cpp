// The adapter over the mediation SDK stand-in with a scripted ad server, on the virtual clock:
// custom data and payloads, full-screen loads (pending waits, time limits, retries), shows
// (reward after the countdown, early close, display failures), banners, native ads, consent and
// initialisation.
#include <AppLovinMediationAdapter/AppLovinAdapter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>
#include <Platform/Vendors/MediationAds.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace orvik {
namespace {

namespace sdk = platform::vendors::mediation;
using Code = AdsMediationError::Code;

// One observer callback flattened into comparable fields, so that a test can check a whole line
// with one equality. What `detail` holds depends on the event: the placement for "request" and
// "try_display", the network name for "loaded", the message for "load_failed", the ad type for
// "revenue", and nothing for "impression".
struct LifecycleLine {
  std::string event;
  AdType type;
  std::string adUnitId;
  std::string detail;
  bool operator==(const LifecycleLine&) const = default;
};

// Appends a line for each callback in the order of the calls, which is what makes the sequence
// checks meaningful. Payload fields are read with `at`, so a payload without "network_name" or
// "message" throws here instead of being recorded as blank text.
class RecordingLifecycle final : public AdLifecycleObserver {
 public:
  void didRequestAd(AdType t, const std::string& unit, const std::string& placement) override {
    add("request", t, unit, placement);
  }
  void willTryToDisplayAd(AdType t, const std::string& unit, const std::string& placement) override {
    add("try_display", t, unit, placement);
  }
  void didLoadAd(AdType t, const std::string& unit, const AdPayload& payload) override {
    add("loaded", t, unit, payload.payload().at("network_name").get<std::string>());
  }
  void didFailToLoadAd(AdType t, const std::string& unit, const AdErrorPayload& payload) override {
    add("load_failed", t, unit, payload.payload().at("message").get<std::string>());
  }
  void didRecordImpression(AdType t, const std::string& unit, const AdPayload&) override {
    add("impression", t, unit, "");
  }
  // The line keeps just the ad type, so the full record goes to `revenues` as well. Clearing
  // `lines` leaves that list alone, and a test that repeats shows reads the newest record with
  // `back()`.
  void didPayRevenue(AdType t, const std::string& unit, const AdPayload&, const AdRevenueInfo& revenue) override {
    add("revenue", t, unit, revenue.adType);
    revenues.push_back(revenue);
  }
  // Reduces the lines to their event names, for tests that care about the sequence and not about
  // units or details.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.event);
    return out;
  }
  // Public so that a test can clear it halfway, for instance to drop the events of a load before
  // checking those of a show.
  std::vector<LifecycleLine> lines;
  std::vector<AdRevenueInfo> revenues;

 private:
  void add(std::string event, AdType t, const std::string& unit, std::string detail) {
    lines.push_back({std::move(event), t, unit, std::move(detail)});
  }
};

// An ad the scripted server hands out for a request. The latency is waterfall time on the virtual
// clock, so `scriptedAd(3)` arrives 3 s after the request. The reward takes 5 s of watching, which
// the countdown test brackets with 6 s and 2 s. Display succeeds unless a test sets `displayError`
// on its copy.
sdk::Ad scriptedAd(double latencySeconds = 0, double revenue = 0.02) {
  sdk::Ad ad;
  ad.networkName = "LocalNetwork";
  ad.revenue = revenue;
  ad.revenuePrecision = "exact";
  ad.waterfall.latencySeconds = latencySeconds;
  ad.rewardSeconds = 5;
  return ad;
}

// Several entries exist for one test each. Two phone banner names share the ad unit
// "banner-phone", so that calls under different names meet in one banner. "QRZ_banner_pad_only" is
// missing from the phone map, so listing the banner names has to merge both maps. Three retries
// limit a failing load to four requests. The rewarded time limit is not set and stays at its
// default.
AppLovinConfiguration adapterTestConfiguration() {
  AppLovinConfiguration c;
  c.maxRetry = 3;
  c.interstitialsIDs = {{"QRZ_interstitial_a", "inter-a"}, {"QRZ_interstitial_b", "inter-b"}};
  c.rewardedVideoIDs = {{"QRZ_rewarded", "rv-1"}, {"QRZ_rewarded_other", "rv-2"}};
  c.appOpenIDs = {{"QRZ_app_open", "ao-1"}};
  c.iPhoneBannerIDs = {{"QRZ_banner", "banner-phone"}, {"QRZ_banner_shared", "banner-phone"}};
  c.iPadBannerIDs = {{"QRZ_banner", "banner-pad"}, {"QRZ_banner_pad_only", "banner-pad-2"}};
  c.nativeAdIDs = {{"QRZ_native", "native-1"}};
  return c;
}

// Gives each test an adapter that has been through initialisation, a server to script and an
// observer that records. Time passes on the test loop's virtual clock, so waits of seconds or
// minutes cost no real time.
class AppLovinAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The SDK objects are shared by the whole process and would carry state over from an earlier
    // test. They are reset before the configuration is set on the new instance, and the adapter is
    // built last, when the scripted server is already in place.
    sdk::MediationSdk::resetShared();
    sdk::RewardedAd::resetShared();
    sdk::MediationSdk::shared().setConfiguration({.adServer = server, .bannerRefreshInterval = 30s});
    adapter = std::make_shared<AppLovinAdapter>(adapterTestConfiguration(), "test-key");
    adapter->initialize("installation-1", lifecycle, [this] { ++initialized; });
    // Lets the work queued by `initialize` finish, so that a test body does not start in the
    // middle of it.
    t.runUntilIdle();
  }
  void TearDown() override {
    // The adapter is released first, while the shared SDK objects its handlers work with still
    // exist.
    adapter.reset();
    sdk::RewardedAd::resetShared();
    sdk::MediationSdk::resetShared();
    platform::ui::WindowStack::resetShared();
  }

  // Loads and waits for the answer. The outer optional says whether the completion has run, the
  // inner one whether it brought an error; a single optional could not tell a success from an
  // answer still to come. The completion writes to a local by reference, so the helper must not
  // return before it has run.
  std::optional<AdsMediationError> loadRewarded(const std::string& name, std::optional<double> timeout = std::nullopt) {
    std::optional<std::optional<AdsMediationError>> result;
    adapter->loadRewardedVideo(name, timeout, [&](std::optional<AdsMediationError> e) { result = e; });
    t.runUntil([&] { return result.has_value(); }, true);
    return *result;
  }
  // Works like the rewarded helper, but there is no time limit to pass. A placement that keeps
  // failing is answered only after its last retry, which is 14 s of virtual time with three
  // retries.
  std::optional<AdsMediationError> loadInterstitial(const std::string& name) {
    std::optional<std::optional<AdsMediationError>> result;
    adapter->loadInterstitial(name, [&](std::optional<AdsMediationError> e) { result = e; });
    t.runUntil([&] { return result.has_value(); }, true);
    return *result;
  }

  // Declared first, hence built before the other members and destroyed after them, so the clock
  // and the loop are there for as long as anything that may use them.
  platform::test::TestLoop t;
  std::shared_ptr<sdk::ScriptedAdServer> server = std::make_shared<sdk::ScriptedAdServer>();
  std::shared_ptr<RecordingLifecycle> lifecycle = std::make_shared<RecordingLifecycle>();
  std::shared_ptr<AppLovinAdapter> adapter;
  // A count and not a flag, so that a completion called twice would show.
  int initialized = 0;
};

// Covers a plain word and a text with quotes, which JSON has to escape before the encoding. An
// absent origin is a case of its own: it gives no custom data at all, where a present one gives a
// string.
TEST(AppLovinValues, CustomDataIsBase64OfTheOriginJson) {
  struct Case {
    std::string origin;
    std::string customData;
  };
  const Case cases[] = {{"game", "eyJvcmlnaW4iOiJnYW1lIn0="},
                        {"say \"hi\"", "eyJvcmlnaW4iOiJzYXkgXCJoaVwiIn0="},
                        {"", "eyJvcmlnaW4iOiIifQ=="}};
  AppLovinCustomDataSerializerImpl serializer;
  for (const auto& c : cases) EXPECT_EQ(serializer.customData(c.origin), c.customData) << c.origin;
  EXPECT_EQ(serializer.customDataFor(std::nullopt), std::nullopt);
  // Text the JSON encoder refuses gives no custom data rather than an error.
  EXPECT_EQ(serializer.customData(std::string("\xff\xfe")), std::nullopt);
}

TEST(AppLovinValues, PayloadsAndRevenueRecord) {
  // The latency is chosen to show the change of unit: 0.25 s in the ad must come out as 250 ms in
  // the payload.
  auto ad = std::make_shared<sdk::Ad>(scriptedAd(0.25, 0.5));
  ad->adUnitId = "rv-1";
  ad->format = sdk::AdFormat::rewarded;
  // With no network responses the key is still there and holds an empty array, so a reader of the
  // payload need not test for it.
  const auto empty = AppLovinAdPayload(ad).payload();
  EXPECT_EQ(empty.at("network_responses"), nlohmann::json::array());
  EXPECT_DOUBLE_EQ(empty.at("latency").get<double>(), 250);
  EXPECT_EQ(empty.at("value"), (nlohmann::json{{"revenue", 0.5}, {"revenue_precision", "exact"}}));

  // One response without an error and one with it. The first must leave out "ad_error" altogether
  // instead of writing null, and the second must carry both code and message. Latency is converted
  // here too, 0.1 s to 100 ms.
  ad->waterfall.networkResponses = {{.adLoadState = 2,
                                     .latencySeconds = 0.1,
                                     .credentials = {{"placement_id", "p"}},
                                     .mediatedNetwork = {"Net", "NetAdapter", "1.0", "2.0"},
                                     .error = std::nullopt},
                                    {.adLoadState = 3,
                                     .latencySeconds = 0,
                                     .credentials = {},
                                     .mediatedNetwork = {"Other", "", "", ""},
                                     .error = sdk::AdError{204, "No Fill"}}};
  const auto responses = AppLovinAdPayload(ad).payload().at("network_responses");
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_FALSE(responses[0].contains("ad_error"));
  EXPECT_DOUBLE_EQ(responses[0].at("latency").get<double>(), 100);
  EXPECT_EQ(responses[0].at("mediated_network").at("adapter_class_name"), "NetAdapter");
  EXPECT_EQ(responses[1].at("ad_error"), (nlohmann::json{{"code", 204}, {"message", "No Fill"}}));

  // The record has two kinds of type: `adType` follows the argument, while `adformat` follows the
  // ad's own format. The same rewarded ad passed with `AdType::appOpen` therefore reports
  // "APP_OPEN".
  const auto revenue = makeAppLovinRevenueInfo(*ad, AdType::reward);
  EXPECT_EQ(revenue.adType, "REWARD");
  EXPECT_EQ(revenue.currencyIso4217Code, "USD");
  EXPECT_EQ(revenue.adPlatform, "AppLovin");
  EXPECT_EQ(revenue.adformat, "REWARDED");
  EXPECT_EQ(makeAppLovinRevenueInfo(*ad, AdType::appOpen).adType, "APP_OPEN");
  // Pins the defaults. The time-out test relies on the 4 s, which the test configuration leaves
  // alone; the 15 retries are replaced by 3 there.
  EXPECT_EQ(AppLovinConfiguration{}.rewardedVideoTimeout, 4);
  EXPECT_EQ(AppLovinConfiguration{}.maxRetry, 15);
}

TEST_F(AppLovinAdapterTest, PlacementNamesAndUnconfiguredNames) {
  // The phone and pad maps hold four entries between them but only three names, because
  // "QRZ_banner" is in both and must be listed once. The result does not depend on the device the
  // test runs as.
  EXPECT_THAT(adapter->placementNames(AdType::banner),
              ::testing::UnorderedElementsAre("QRZ_banner", "QRZ_banner_shared", "QRZ_banner_pad_only"));
  EXPECT_THAT(adapter->placementNames(AdType::reward),
              ::testing::UnorderedElementsAre("QRZ_rewarded", "QRZ_rewarded_other"));

  EXPECT_EQ(loadInterstitial("QRZ_unknown"), AdsMediationError::of(Code::interstitialPlacementNotFound));
  // The name is remembered even though the load was refused: it is the last one asked for, not the
  // last one that filled.
  EXPECT_EQ(adapter->lastLoadedInterstitialPlacementName(), "QRZ_unknown");
  EXPECT_EQ(loadRewarded("QRZ_unknown"), AdsMediationError::of(Code::rewardedVideoPlacementNotFound));
  // A plain optional is enough from here on, because an error is expected. The loop is not run
  // either, so these refusals have to arrive before the call returns.
  std::optional<AdsMediationError> appOpen;
  adapter->loadAppOpen("QRZ_unknown", std::nullopt, [&](auto e) { appOpen = e; });
  EXPECT_EQ(appOpen, AdsMediationError::of(Code::appOpenPlacementNotFound));
  std::optional<AdsMediationError> banner;
  adapter->showBanner("QRZ_unknown", std::nullopt, platform::ui::View::make<platform::ui::View>(), false,
                      [&](auto e) { banner = e; });
  EXPECT_EQ(banner, AdsMediationError::of(Code::bannerPlacementNotFound));
  EXPECT_FALSE(adapter->isInterstitialReady("QRZ_interstitial_a"));
  EXPECT_FALSE(adapter->isAppOpenReady());
  // Unknown names are turned away before anything is asked of the ad server.
  EXPECT_TRUE(server->requests().empty());
}

// The timeline: the request goes out at 0 s, the third caller's limit passes at 1 s, and the ad
// arrives at 3 s for the two callers whose limit is 10 s. A caller that times out must neither end
// the load nor change the result of the others.
TEST_F(AppLovinAdapterTest, RewardedLoadsOfOnePlacementShareOneSdkLoadAndEachKeepsItsOwnLimit) {
  server->script("rv-1", {scriptedAd(3)});  // the ad arrives after 3 s of waterfall
  std::vector<std::optional<AdsMediationError>> results(3);
  // Separate flags are needed because an empty entry in `results` means success as well as no
  // answer yet.
  std::vector<bool> done(3, false);
  adapter->loadRewardedVideo("QRZ_rewarded", 10.0, [&](auto e) { results[0] = e, done[0] = true; });
  adapter->loadRewardedVideo("QRZ_rewarded", 10.0, [&](auto e) { results[1] = e, done[1] = true; });
  adapter->loadRewardedVideo("QRZ_rewarded", 1.0, [&](auto e) { results[2] = e, done[2] = true; });
  // Joining a running load works for the same placement only. Another rewarded placement is
  // refused at once, and the running load goes on untouched.
  std::optional<AdsMediationError> other;
  adapter->loadRewardedVideo("QRZ_rewarded_other", std::nullopt, [&](auto e) { other = e; });
  EXPECT_EQ(other, AdsMediationError::of(Code::rewardedVideoAlreadyLoading));

  t.advance(1s);
  EXPECT_TRUE(done[2]);
  EXPECT_EQ(results[2], AdsMediationError::timedOut(Code::rewardedVideoPlacementTimedOut, 1.0));
  EXPECT_FALSE(done[0]);
  // Together with the second already passed this reaches 3 s, the moment the scripted ad arrives.
  t.advance(2s);
  EXPECT_TRUE(done[0] && done[1]);
  EXPECT_EQ(results[0], std::nullopt);
  EXPECT_EQ(results[1], std::nullopt);
  EXPECT_EQ(server->requests().size(), 1u);
  // Ready now: a further load completes at once without asking the SDK.
  EXPECT_EQ(loadRewarded("QRZ_rewarded"), std::nullopt);
  EXPECT_EQ(server->requests().size(), 1u);
  // The observer hears about the SDK's load, not about the callers: the time-out, the refused
  // placement and the load answered from the ready ad add no events.
  EXPECT_EQ(lifecycle->events(), (std::vector<std::string>{"request", "loaded"}));
}

TEST_F(AppLovinAdapterTest, RewardedLoadWithoutLimitTimesOutAfterTheConfiguredOne) {
  // The ad would take 9 s, well past the default limit of 4 s, so the wait has to end first. The
  // error carries the limit that was applied, here 4.0.
  server->script("rv-1", {scriptedAd(9)});
  EXPECT_EQ(loadRewarded("QRZ_rewarded"), AdsMediationError::timedOut(Code::rewardedVideoPlacementTimedOut, 4.0));
}

// Watches the same ad for 6 s and for 2 s against a countdown of 5 s. The dismiss callback must
// come in both rounds and only its argument may differ.
TEST_F(AppLovinAdapterTest, RewardIsGrantedOnlyAfterTheCountdown) {
  struct Case {
    std::chrono::seconds watched;
    bool rewarded;
  };
  for (const auto& c : {Case{6s, true}, Case{2s, false}}) {
    server->script("rv-1", {scriptedAd()});
    ASSERT_EQ(loadRewarded("QRZ_rewarded"), std::nullopt);
    // Drops the events of the load, so that the list checked below belongs to the show alone.
    lifecycle->lines.clear();
    std::optional<std::optional<AdsMediationError>> presented;
    std::optional<bool> dismissed;
    adapter->showRewardedVideo(
        "booster", [&](auto e) { presented = e; }, [&](bool r) { dismissed = r; });
    t.runUntilIdle();
    ASSERT_TRUE(presented.has_value());
    EXPECT_EQ(*presented, std::nullopt);
    auto shown = sdk::MediationSdk::shared().presentedAd();
    ASSERT_TRUE(shown);
    // The ad's window has to lie above alerts, or an alert could cover a running ad.
    EXPECT_TRUE(shown->window()->windowLevel() > platform::ui::WindowLevel::alert);
    // The ad carries the placement name. The origin "booster" takes another way, as custom data,
    // and is checked after the loop.
    EXPECT_EQ(shown->ad()->placement, "QRZ_rewarded");
    t.advance(c.watched);
    // Closing comes after the clock has moved, so the time watched is exactly that of the case.
    shown->close();
    t.runUntilIdle();
    EXPECT_EQ(dismissed, c.rewarded) << c.watched.count();
    EXPECT_EQ(lifecycle->events(), (std::vector<std::string>{"try_display", "impression", "revenue"}));
    EXPECT_EQ(lifecycle->revenues.back().adType, "REWARD");
    // The shown ad is used up.
    std::optional<AdsMediationError> again;
    // A show with no ad ready is refused with the still-loading code, before the call returns.
    // That is why the next round has to load again.
    adapter->showRewardedVideo(
        std::nullopt, [&](auto e) { again = e; }, [](bool) {});
    EXPECT_EQ(again, AdsMediationError::of(Code::rewardedVideoStillLoading));
  }
  // Rewarded objects are shared per ad unit, so the one used by the adapter can be inspected here.
  // It still holds the data for "booster" although a refused show without an origin came later, so
  // that refusal never reached the SDK's show.
  EXPECT_EQ(sdk::RewardedAd::shared("rv-1")->lastCustomData(),
            AppLovinCustomDataSerializerImpl().customData("booster"));
}

// The SDK may grant the reward as the ad closes, in one turn of the loop, before any task runs.
TEST_F(AppLovinAdapterTest, ARewardGrantedAsTheAdClosesReachesTheDismissCallback) {
  server->script("rv-1", {scriptedAd()});
  // The handler is built directly, without an adapter, because the test has to call its
  // `didRewardUser` callback itself.
  const auto handler = std::make_shared<AdvertisingRewardedAdHandler>(
      adapterTestConfiguration(), std::make_shared<AppLovinLifecycleObserver>(),
      std::make_shared<AppLovinCustomDataSerializerImpl>());
  std::optional<std::optional<AdsMediationError>> loaded;
  handler->load("QRZ_rewarded", std::nullopt, [&](auto e) { loaded = e; });
  t.runUntil([&] { return loaded.has_value(); }, true);
  ASSERT_EQ(*loaded, std::nullopt);
  std::optional<bool> dismissed;
  handler->show(
      std::nullopt, [](auto) {}, [&](bool r) { dismissed = r; });
  t.runUntilIdle();
  const auto shown = sdk::MediationSdk::shared().presentedAd();
  ASSERT_TRUE(shown);
  // The grant and the close follow each other with no loop turn between them, and the result is
  // read right after. A reward noted in a posted task would come too late and the callback would
  // get false. No time is advanced after the show, so the countdown cannot be the source of the
  // reward.
  handler->didRewardUser(shown->ad());
  shown->close();
  EXPECT_EQ(dismissed, true);
}

TEST_F(AppLovinAdapterTest, FailedLoadsAreRetriedWithBackOffThenFail) {
  // This single scripted answer serves all four requests, so the placement never fills.
  server->script("inter-a", {sdk::AdError{-1009, "offline"}});
  std::optional<std::optional<AdsMediationError>> result;
  // Taken before the load starts, so that the first request counts as 0 s.
  const auto start = t.clock().monotonicNow();
  std::vector<double> requestTimes;
  adapter->loadInterstitial("QRZ_interstitial_a", [&](auto e) { result = e; });
  t.runUntil(
      [&] {
        // Runs each time the loop checks its condition and stamps requests not seen before with
        // the current virtual time. The inner loop also copes with several new requests between
        // two checks.
        while (requestTimes.size() < server->requests().size())
          requestTimes.push_back(std::chrono::duration<double>(t.clock().monotonicNow() - start).count());
        return result.has_value();
      },
      true);
  // maxRetry 3: four loads, after 0, 2, 2 + 4 and 2 + 4 + 8 seconds.
  EXPECT_EQ(requestTimes, (std::vector<double>{0, 2, 6, 14}));
  // The caller gets one answer, after the last attempt, with the SDK's message. The failures in
  // between stay hidden from it.
  EXPECT_EQ(*result, AdsMediationError::sdk("offline"));
  std::optional<AdsMediationError> shown;
  adapter->showInterstitial(
      "QRZ_interstitial_a", std::nullopt, [&](auto e) { shown = e; }, [] {});
  // The handler remembers why the placement has no ad, and a later show reports it. An ordinary
  // SDK code is passed on as a number, here -1009.
  EXPECT_EQ(shown, AdsMediationError::withLoadingError(Code::interstitialNotLoaded,
                                                       AdsMediationError::InternalError::other(-1009)));

  // The same path with code 204, which must come back from the show as `noFill` and not as
  // `other(204)`.
  server->script("inter-b", {sdk::AdError{204, "No Fill"}});
  EXPECT_EQ(loadInterstitial("QRZ_interstitial_b"), AdsMediationError::sdk("No Fill"));
  adapter->showInterstitial(
      "QRZ_interstitial_b", std::nullopt, [&](auto e) { shown = e; }, [] {});
  EXPECT_EQ(shown, AdsMediationError::withLoadingError(Code::interstitialNotLoaded,
                                                       AdsMediationError::InternalError::noFill()));
  // The observer's second line is the first failure, named by ad unit id and SDK message and not
  // by placement name.
  EXPECT_EQ(lifecycle->lines[1], (LifecycleLine{"load_failed", AdType::interstitial, "inter-a", "offline"}));
}

TEST_F(AppLovinAdapterTest, ARetryWhoseWaitIsCancelledStartsNoLoad) {
  server->script("inter-a", {sdk::AdError{-1, "boom"}});
  adapter->loadInterstitial("QRZ_interstitial_a", [](auto) {});
  // Runs what is due but does not move the clock, so the first load has failed and the 2 s wait
  // before the retry is still armed.
  t.runUntilIdle();
  ASSERT_EQ(server->requests().size(), 1u);
  adapter.reset();  // the handlers, and their waits, go with the adapter
  // Far longer than all the waits of this configuration together (2 + 4 + 8 s), so a retry that
  // had survived would have sent its request by now.
  t.advance(5min);
  EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(AppLovinAdapterTest, InterstitialShowRefusalsAndDisplayFailure) {
  std::optional<AdsMediationError> shown;
  // Nothing has been loaded yet, so a show without a name finds no candidate and no earlier error
  // to report.
  adapter->showInterstitial(
      std::nullopt, std::nullopt, [&](auto e) { shown = e; }, [] {});
  EXPECT_EQ(shown, AdsMediationError::withLoadingError(Code::interstitialNotLoaded, std::nullopt));

  // The display error leaves the load alone: the ad arrives and counts as loaded, and only showing
  // it fails.
  auto failing = scriptedAd();
  failing.displayError = sdk::AdError{-23, "display failed"};
  server->script("inter-a", {failing});
  // The 5 s of latency keep this placement loading for the checks below, which do not advance the
  // clock that far.
  server->script("inter-b", {scriptedAd(5)});
  ASSERT_EQ(loadInterstitial("QRZ_interstitial_a"), std::nullopt);
  std::optional<AdsMediationError> second;
  adapter->loadInterstitial("QRZ_interstitial_b", [](auto) {});
  // A second load of an interstitial that is still loading is refused, whereas a rewarded load of
  // the same placement would join the running one.
  adapter->loadInterstitial("QRZ_interstitial_b", [&](auto e) { second = e; });
  EXPECT_EQ(second, AdsMediationError::of(Code::interstitialAlreadyLoading));
  // Now one placement is loaded and another is loading, so a show without a name is refused
  // instead of picking one of them.
  adapter->showInterstitial(
      std::nullopt, std::nullopt, [&](auto e) { shown = e; }, [] {});
  EXPECT_EQ(shown, AdsMediationError::of(Code::interstitialPlacementNameNotProvided));
  adapter->showInterstitial(
      "QRZ_interstitial_b", std::nullopt, [&](auto e) { shown = e; }, [] {});
  EXPECT_EQ(shown, AdsMediationError::withLoadingError(Code::interstitialStillLoading, std::nullopt));

  bool dismissed = false;
  // Clears the refusal left by the show before, so that the check below can only see the result of
  // this one.
  shown.reset();
  adapter->showInterstitial(
      "QRZ_interstitial_a", "result", [&](auto e) { shown = e; }, [&] { dismissed = true; });
  t.runUntilIdle();
  EXPECT_EQ(shown, AdsMediationError::sdk("display failed"));
  // A failed display is reported through the first callback. The dismiss callback stays silent
  // because the ad was never on screen.
  EXPECT_FALSE(dismissed);
  EXPECT_FALSE(sdk::MediationSdk::shared().presentedAd());
}

TEST_F(AppLovinAdapterTest, AppOpenWaitsWithoutLimitAndUsesAFreshObjectPerLoad) {
  // The first request fails and the second fills, so the load must survive one retry to succeed.
  server->script("ao-1", {sdk::AdError{-1, "later"}, scriptedAd()});
  std::optional<std::optional<AdsMediationError>> result;
  adapter->loadAppOpen("QRZ_app_open", std::nullopt, [&](auto e) { result = e; });
  t.advance(1s);
  // At 1 s the first attempt has failed and the retry is still waiting. The caller must not hear
  // of a failure while retries remain.
  EXPECT_FALSE(result.has_value());
  t.advance(2s);  // the retry after 2 s fills
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_TRUE(adapter->isAppOpenReady());
  EXPECT_EQ(adapter->loadedAppOpenPlacementName(), "QRZ_app_open");
  bool dismissed = false;
  adapter->showAppOpen(
      std::nullopt, [](auto) {}, [&] { dismissed = true; });
  t.runUntilIdle();
  sdk::MediationSdk::shared().presentedAd()->close();
  // Checked straight after `close`, with no loop turn, so the dismissal has to arrive within that
  // call.
  EXPECT_TRUE(dismissed);
}

// A phone uses the phone map and the banner format, a pad the pad map and the leaderboard format.
// The adaptive setting changes the default height on the phone from 50 to 59 while the ad unit and
// format stay the same.
TEST_F(AppLovinAdapterTest, BannerFormatAndMapFollowTheIdiom) {
  struct Case {
    platform::DeviceProfile::Idiom idiom;
    bool adaptive;
    std::string adUnitId;
    sdk::AdFormat format;
    double height;
  };
  const auto saved = platform::DeviceProfile::current();
  const Case cases[] = {{platform::DeviceProfile::Idiom::Phone, false, "banner-phone", sdk::AdFormat::banner, 50},
                        {platform::DeviceProfile::Idiom::Phone, true, "banner-phone", sdk::AdFormat::banner, 59},
                        {platform::DeviceProfile::Idiom::Pad, false, "banner-pad", sdk::AdFormat::leaderboard, 90}};
  for (const auto& c : cases) {
    auto profile = saved;
    profile.idiom = c.idiom;
    platform::DeviceProfile::setCurrent(profile);
    // A new adapter for each case, built after the profile is set. A banner is kept per ad unit
    // once made, so a reused adapter could hand the second phone case the view of the first.
    AppLovinAdapter fresh(adapterTestConfiguration(), "k");
    auto banner = fresh.bannerHandler().banner("QRZ_banner", std::nullopt, c.adaptive);
    EXPECT_EQ(banner->adUnitId, c.adUnitId);
    EXPECT_EQ(banner->view->format(), c.format);
    EXPECT_EQ(banner->view->extraParameter("adaptive_banner"), c.adaptive ? "true" : "false");
    EXPECT_DOUBLE_EQ(banner->defaultAdSize.height, c.height);
  }
  // The device profile is shared by the whole process and `TearDown` does not restore it. The
  // checks above use EXPECT and not ASSERT, so a failed one still reaches this line.
  platform::DeviceProfile::setCurrent(saved);
}

TEST_F(AppLovinAdapterTest, BannerRefreshesResizesHidesAndCancelsAnEarlierCaller) {
  auto tall = scriptedAd();
  tall.size = {320, 100};
  auto normal = scriptedAd();
  normal.size = {320, 50};
  // One answer per load: the first show, the refresh at 30 s and the refresh at 60 s, which brings
  // the taller ad.
  server->script("banner-phone", {normal, normal, tall});
  auto container = platform::ui::View::make<platform::ui::View>();
  // Starts with an unrelated error, so that both a success and a callback that never ran would
  // fail the check below.
  std::optional<AdsMediationError> first = AdsMediationError::of(Code::mediationError);
  std::optional<std::optional<AdsMediationError>> second;
  adapter->showBanner("QRZ_banner", "catalog", container, false, [&](auto e) { first = e; });
  // Another name but the same ad unit, so this call takes over the load. The earlier caller is
  // told before the call returns.
  adapter->showBanner("QRZ_banner_shared", "catalog", container, false, [&](auto e) { second = e; });
  EXPECT_EQ(first, AdsMediationError::of(Code::bannerLoadCanceledBySubsequentLoadRequest));
  t.runUntil([&] { return second.has_value(); });
  EXPECT_EQ(*second, std::nullopt);

  auto banner = adapter->bannerHandler().banner("QRZ_banner", std::nullopt, false);
  EXPECT_EQ(banner->placementName, "QRZ_banner");  // the shared ad unit keeps the first name
  // Looked up by ad unit id, not by placement name. The test keeps this one object through the
  // refreshes, so a new size has to change its constant; replacing the constraint would leave the
  // old value here.
  auto height = adapter->bannerHandler().heightConstraint("banner-phone");
  ASSERT_TRUE(height);
  EXPECT_EQ(banner->view->customData(), AppLovinCustomDataSerializerImpl().customData("catalog"));

  t.advance(30s);  // same size: the constraint stays
  EXPECT_DOUBLE_EQ(height->constant(), 50);
  t.advance(30s);  // a taller ad
  EXPECT_DOUBLE_EQ(height->constant(), 100);
  EXPECT_EQ(banner->view->loadCount(), 3);

  adapter->setBannerVisibility("QRZ_banner", false);
  // Hiding twice must have the same effect as hiding once, so that a single later show brings the
  // banner back.
  adapter->setBannerVisibility("QRZ_banner", false);
  EXPECT_TRUE(banner->view->isHidden());
  EXPECT_FALSE(banner->view->isAutoRefreshing());
  // Four refresh intervals of 30 s pass, and the count must stay at 3.
  t.advance(2min);
  EXPECT_EQ(banner->view->loadCount(), 3);
  adapter->setBannerVisibility("QRZ_banner", true);
  EXPECT_FALSE(banner->view->isHidden());
  // Showing the banner starts the refresh again, and one interval later the fourth load has run.
  t.advance(30s);
  EXPECT_EQ(banner->view->loadCount(), 4);
  adapter->setBannerVisibility("QRZ_unknown", false);  // ignored
}

TEST_F(AppLovinAdapterTest, NativeAdsReplaceAndDestroyTheirPredecessor) {
  // An unknown name throws here, because the method has a loader to return; the other loads report
  // it through their completion.
  EXPECT_THROW(adapter->nativeAdLoader(nullptr, 0, "QRZ_unknown", std::nullopt, [](auto, auto) {}),
               AdsMediationException);
  server->script("native-1", {scriptedAd()});
  auto view = std::make_shared<sdk::NativeAdView>();
  std::shared_ptr<sdk::NativeAdView> filled;
  int completions = 0;
  auto loader = adapter->nativeAdLoader(view, 7, "QRZ_native", "feed", [&](auto v, auto e) {
    // Counted because a later load on the same SDK loader must not call the completion again.
    ++completions;
    EXPECT_EQ(e, std::nullopt);
    filled = v;
  });
  t.runUntilIdle();
  EXPECT_EQ(filled, view);
  // Copied before the second load, after which `loadedNativeAd` gives the new ad.
  const auto firstId = loader->loadedNativeAd()->id;
  // The test holds its own reference to the SDK loader, so the list of destroyed ads can still be
  // read once `loader` is gone.
  auto sdkLoader = loader->nativeAdLoader();
  sdkLoader->loadAd(view);  // a second ad replaces the first
  t.runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sdkLoader->destroyedAds(), std::vector<std::uint64_t>{firstId});
  const auto secondId = loader->loadedNativeAd()->id;
  loader.reset();  // releasing destroys the held ad later
  // The destruction is queued and not done inside `reset`, so the loop has to run before the
  // second id shows up.
  t.runUntilIdle();
  EXPECT_EQ(sdkLoader->destroyedAds(), (std::vector<std::uint64_t>{firstId, secondId}));
}

TEST_F(AppLovinAdapterTest, ConsentReachesOnlyDecidedSettings) {
  struct Case {
    UserConsent gdpr;
    UserConsent att;
    std::optional<bool> consent;
    std::optional<bool> tracking;
  };
  // The order of the rows matters, as the settings carry over from one to the next. Rows two and
  // four hold only undetermined and not-applicable answers and must leave the values of the row
  // before: true and false after the first row, false and true after the third.
  const Case cases[] = {{UserConsent::granted, UserConsent::denied, true, false},
                        {UserConsent::undetermined, UserConsent::notApplicable, true, false},
                        {UserConsent::denied, UserConsent::granted, false, true},
                        {UserConsent::notApplicable, UserConsent::undetermined, false, true}};
  auto& mediationSdk = sdk::MediationSdk::shared();
  for (const auto& c : cases) {
    adapter->setConsent(c.gdpr, c.att);
    EXPECT_EQ(mediationSdk.privacySettings().hasUserConsent, c.consent);
    EXPECT_EQ(mediationSdk.facebookAdSettings().advertiserTrackingEnabled, c.tracking);
  }
  EXPECT_EQ(mediationSdk.facebookAdSettings().dataProcessingOptions, std::vector<std::string>{});
}

TEST_F(AppLovinAdapterTest, InitialisationSetsTheUserAndAnsweredEvenWhenTheSdkFails) {
  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(adapter->isInitialized());
  EXPECT_EQ(sdk::MediationSdk::shared().settings().userIdentifier, "installation-1");

  // The fixture has already initialised the shared SDK, so a fresh instance is needed to see a
  // failing start. The reset also makes it necessary to set the server again.
  sdk::MediationSdk::resetShared();
  sdk::MediationSdk::shared().setConfiguration({.adServer = server});
  AppLovinAdapter keyless(adapterTestConfiguration(), "");
  int answered = 0;
  keyless.initialize("u", lifecycle, [&] { ++answered; });
  t.runUntilIdle();
  // The completion means that initialisation has ended, not that it worked. An app waiting for it
  // can go on either way and asks `isInitialized` for the outcome.
  EXPECT_EQ(answered, 1);
  EXPECT_FALSE(keyless.isInitialized());
}

TEST_F(AppLovinAdapterTest, EventsBeforeInitialisationReachNoObserver) {
  // This adapter is never initialised and so has no observer. Loading must work all the same, and
  // nothing may reach the observer that was given to the fixture's own adapter.
  AppLovinAdapter early(adapterTestConfiguration(), "k");
  server->script("inter-a", {scriptedAd()});
  std::optional<std::optional<AdsMediationError>> result;
  early.loadInterstitial("QRZ_interstitial_a", [&](auto e) { result = e; });
  t.runUntil([&] { return result.has_value(); });
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_TRUE(lifecycle->lines.empty());
}

}  // namespace
}  // namespace orvik
