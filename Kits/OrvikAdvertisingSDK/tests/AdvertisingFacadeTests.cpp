// The advertising facade: its configuration file, its errors and their texts, the error mapping,
// initialisation over a scripted mediation and consent SDK, the consent publishers that open the
// core's gate, and the launch steps.
#include <AppLovinMediationAdapter/AdvertisingBannerHandler.h>
#include <AppLovinMediationAdapter/AppLovinAdapter.h>
#include <OrvikAdvertisingSDK/AdPresentationModifiers.h>
#include <OrvikAdvertisingSDK/AdvertisingAdapters.h>
#include <OrvikAdvertisingSDK/AdvertisingLaunchSteps.h>
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/MediationAds.h>
#include <Platform/Vendors/MediationSdk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using C = OrvikAdvertisingError::Code;

// An empty object must decode to the same value as a default-constructed configuration, so the
// four numbers below pin the defaults in both places at once.
TEST(AdvertisingConfigurationFile, DefaultsNullsAndWrongTypes) {
  const auto empty = AdvertisingConfiguration::decode("{}");
  EXPECT_EQ(empty, AdvertisingConfiguration{});
  EXPECT_EQ(empty.minDelayBetweenInterstitials, 30.0);
  EXPECT_EQ(empty.minDaysBeforeAppOpen, 7);
  EXPECT_EQ(empty.rewardedVideoTimeout, 4.0);
  EXPECT_EQ(empty.maxRetry, 15);

  // A null counts as a missing key: maxRetry falls back to 15, while the other keys of the same
  // object are still read.
  const auto nulls = AdvertisingConfiguration::decode(
      R"({"maxRetry": null, "rewardedVideoIDs": {"QRZ_rewarded_regular": "u1"}})");
  EXPECT_EQ(nulls.maxRetry, 15);
  EXPECT_EQ(nulls.rewardedVideoIDs.at("QRZ_rewarded_regular"), "u1");

  // Wrong types are refused, not converted: the text "15" is no number, true is no delay, and an
  // array cannot stand in for a map. A root that is not an object and a cut-off text fail with the
  // same exception type.
  for (const char* bad : {R"({"maxRetry": "15"})", R"({"interstitialsIDs": ["a"]})", R"({"iPadBannerIDs": {"b": 3}})",
                          "[]", "null", "{", R"({"minDelayBetweenInterstitials": true})"}) {
    EXPECT_THROW(AdvertisingConfiguration::decode(bad), std::runtime_error) << bad;
  }
  // One byte past the size limit ends in the same exception type as malformed text, so a caller
  // needs one handler for both.
  EXPECT_THROW(AdvertisingConfiguration::decode(std::string(AdvertisingConfiguration::kMaxFileBytes + 1, ' ')),
               std::runtime_error);
}

TEST(OrvikAdvertisingErrors, DescriptionsAndMapping) {
  struct Case {
    OrvikAdvertisingError error;
    const char* text;
  };
  // The loading error decides the end of the text: absent gives "nil", {true, 0} gives "noFill",
  // and {false, -1009} gives "other(rawErrorCode: -1009)". The last two texts carry no such
  // suffix.
  const Case cases[] = {
      {OrvikAdvertisingError(C::interstitialNotLoaded), "Interstitial not loaded.\n Last loading error code: nil"},
      {OrvikAdvertisingError(C::interstitialStillLoading, {},
                             OrvikAdvertisingError::InternalMediationError{false, -1009}),
       "Interstitial still loading.\n Last loading error code: other(rawErrorCode: -1009)"},
      {OrvikAdvertisingError(C::interstitialNotLoaded, {}, OrvikAdvertisingError::InternalMediationError{true, 0}),
       "Interstitial not loaded.\n Last loading error code: noFill"},
      {OrvikAdvertisingError(C::adsConfigFileIncorrect, "bad"),
       "AdsConfig.json is incorrect. Please refer to the AdvertisingSDK documentation.\n Error: bad"},
      {OrvikAdvertisingError(C::sdkNotInitialized), "Advertising SDK not initialized"},
      {OrvikAdvertisingError(C::advertisingDisabled),
       "Advertising is disabled by main SDK, app should not load or display ads"},
  };
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
  // addresses.
  for (const auto& c : cases) EXPECT_STREQ(c.error.what(), c.text);

  // The mediation error sits two layers deep, in an exception that AdsKitError carries as an
  // exception_ptr. The mapping has to unpack both to recover the specific code.
  const auto timedOut = OrvikAdvertisingError::from(
      AdsKitError::mediation(std::make_exception_ptr(AdsMediationException(
          AdsMediationError::timedOut(AdsMediationError::Code::rewardedVideoPlacementTimedOut, 4.0)))));
  EXPECT_EQ(timedOut.code(), C::rewardedVideoPlacementTimedOut);
  // An error reported by the mediation SDK keeps its text as the detail under one general code.
  const auto sdk = OrvikAdvertisingError::from(
      AdsKitError::mediation(std::make_exception_ptr(AdsMediationException(AdsMediationError::sdk("No fill")))));
  EXPECT_EQ(sdk, OrvikAdvertisingError(C::appLovinError, "No fill"));
  // An exception of an unrelated type is not lost either: its what() text becomes the detail,
  // under the same code as an SDK error.
  const auto other = OrvikAdvertisingError::from(
      AdsKitError::mediation(std::make_exception_ptr(std::runtime_error("odd"))));
  EXPECT_EQ(other, OrvikAdvertisingError(C::appLovinError, "odd"));
  // Errors raised by the core itself hold no mediation exception and map to the facade code of the
  // same name.
  EXPECT_EQ(OrvikAdvertisingError::from(AdsKitError::of(AdsKitError::Code::interstitialDelayNotRespected)).code(),
            C::interstitialDelayNotRespected);
}

TEST(MediationWrapper, PresentationFailureReasons) {
  using M = AdsMediationError;
  using R = PresentationFailure::Reason;
  struct Case {
    AdType format;
    M error;
    R reason;
  };
  // A known loading error outranks the loading state: "still loading" alone gives loading, but
  // with other(7) attached it gives loadErrorOther. For rewarded videos, "already loading" is
  // undetermined while "still loading" is loading.
  const Case cases[] = {
      {AdType::interstitial, M::of(M::Code::interstitialNotLoaded), R::notLoaded},
      {AdType::interstitial, M::of(M::Code::interstitialStillLoading), R::loading},
      {AdType::interstitial, M::withLoadingError(M::Code::interstitialNotLoaded, M::InternalError::noFill()),
       R::loadErrorNoFill},
      {AdType::interstitial, M::withLoadingError(M::Code::interstitialStillLoading, M::InternalError::other(7)),
       R::loadErrorOther},
      {AdType::interstitial, M::of(M::Code::interstitialAlreadyPresenting), R::presenting},
      {AdType::reward, M::of(M::Code::rewardedVideoAlreadyLoading), R::undetermined},
      {AdType::reward, M::of(M::Code::rewardedVideoStillLoading), R::loading},
      {AdType::appOpen, M::of(M::Code::appOpenNotLoaded), R::notLoaded},
      {AdType::appOpen, M::sdk("x"), R::undetermined},
  };
  for (const auto& c : cases) EXPECT_EQ(MediationAdapter::presentationFailure(c.format, c.error).reason, c.reason);
}

// The comparison is on the whole JSON object, so an unset field that showed up as a null entry
// would fail the test just like a wrong value.
TEST(AdvertisingEvents, ConsentEventParametersHoldOnlyTheSetFields) {
  CMPEvent event{CMPEventType::gdprGoogleUMPInfoUpdateFailure};
  event.attemptId = "A";
  event.errorMessage = "manual_timeout_triggered";
  EXPECT_EQ(AdvertisingEventHandler::parameters(event),
            (nlohmann::json{{"attempt_id", "A"}, {"message", "manual_timeout_triggered"}}));
}

// A mediation that starts at once and records consent.
class InstantMediation final : public AdsMediation {
 public:
  std::string mediationId() const override { return "max"; }
  // True even before initialize has been called, so this mediation never keeps the core waiting.
  bool isInitialized() const override { return true; }
  std::optional<std::string> loadedAppOpenPlacementName() const override { return std::nullopt; }
  bool isAppOpenReady() const override { return false; }
  std::optional<std::string> lastLoadedInterstitialPlacementName() const override { return std::nullopt; }
  std::vector<std::string> placementNames(AdType) const override { return {}; }
  // An empty optional means success. The completion runs inside the call, so the caller has its
  // answer before loadInterstitial returns.
  void loadInterstitial(const std::string&, MediationCompletion completion) override { completion(std::nullopt); }
  bool isInterstitialReady(const std::string&) const override { return false; }
  void showInterstitial(const std::optional<std::string>&, const std::optional<std::string>&, MediationPresentation p,
                        std::function<void()>) override {
    // Interstitials always refuse to show while rewarded videos always succeed, which gives the
    // tests one failing and one succeeding path from the same object.
    p(AdsMediationError::of(AdsMediationError::Code::interstitialNotLoaded));
  }
  void loadRewardedVideo(const std::string& name, std::optional<double>, MediationCompletion completion) override {
    // The name is recorded before the answer is decided, so a load that is being held also appears
    // in `loads`.
    loads.push_back(name);
    if (holdLoads)
      held.push_back(std::move(completion));
    else
      completion(std::nullopt);
  }
  void showRewardedVideo(const std::optional<std::string>&, MediationPresentation p,
                         std::function<void(bool)> d) override {
    // The presentation is reported first and the end second, both before the call returns; true
    // means the reward was earned.
    p(std::nullopt);
    d(true);
  }
  void loadAppOpen(const std::string&, std::optional<double>, MediationCompletion completion) override {
    completion(std::nullopt);
  }
  void showAppOpen(const std::optional<std::string>&, MediationPresentation p, std::function<void()>) override {
    // Only the presentation is reported. The dismissal callback is dropped, so whoever waits for
    // the ad to close keeps waiting; the app-open launch step test relies on this.
    p(std::nullopt);
  }
  void showBanner(const std::string&, const std::optional<std::string>&, std::shared_ptr<platform::ui::View>, bool,
                  MediationCompletion completion) override {
    completion(std::nullopt);
  }
  void setBannerVisibility(const std::string&, bool) override {}
  void initialize(const std::string& userId, std::shared_ptr<AdLifecycleObserver>,
                  std::function<void()> completion) override {
    // The parameter hides the member of the same name, hence the explicit this.
    this->userId = userId;
    completion();
  }
  // Each call adds an entry, so the size of the list also shows how often consent was passed on,
  // not just its last value.
  void setConsent(UserConsent gdpr, UserConsent att) override { consents.emplace_back(gdpr, att); }

  std::string userId;
  std::vector<std::string> loads;
  bool holdLoads = false;  // rewarded loads wait in `held` for the test to answer them
  std::vector<MediationCompletion> held;
  std::vector<std::pair<UserConsent, UserConsent>> consents;
};

class FacadeRecordingSink final : public AdvertisingEventSink {
 public:
  // Keeps the event names in order of arrival and drops their parameters.
  void forwardAdvertisingEvent(const std::string& name, const nlohmann::json&) override { names.push_back(name); }
  AdvertisingEventDelegate* adEventsForwarder() override { return nullptr; }
  std::vector<std::string> names;
};

// Counts its starts and finishes at once, so the counter shows whether a launch sequence got as
// far as the tracking step.
class StubTrackingStep final : public LaunchSequence {
 public:
  explicit StubTrackingStep(int& runs) : runs_(runs) {}
  void startOn(std::shared_ptr<platform::ui::ViewController>, std::function<void()> done) override {
    ++runs_;
    done();
  }

 private:
  // A reference, because the step is created inside a factory where the test cannot reach it. The
  // counter must outlive the step.
  int& runs_;
};

// Member order matters: `defaults` is built from the path of `dir`, and since destruction runs in
// reverse, the defaults go before the directory they were given.
struct FacadeFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"facade", dir.path()};
  std::shared_ptr<InstantMediation> mediation = std::make_shared<InstantMediation>();
  std::shared_ptr<platform::vendors::ScriptedConsentPlatform> consent;
  // An empty optional stands for a configuration file that does not exist, which is a different
  // failure from one with bad content.
  std::optional<std::string> config = std::string(R"({"rewardedVideoIDs": {"QRZ_rewarded_regular": "u"}})");
  bool attDetermined = false;
  int attStatus = 0;
  int observersAdded = 0;
  int readyCalls = 0;

  explicit FacadeFixture(platform::vendors::ConsentPlatformConfiguration consentConfiguration = {}) {
    consent = std::make_shared<platform::vendors::ScriptedConsentPlatform>(defaults, consentConfiguration);
    // The shared facade is process-wide and a second initialisation is refused, so each fixture
    // starts by clearing what an earlier test may have left.
    OrvikAdvertising::setShared(nullptr);
  }
  // The environment's functions capture this fixture and hold a plain pointer to `defaults`, so
  // the shared facade is let go before the members are destroyed. A test that keeps its own facade
  // pointer must declare it after the fixture.
  ~FacadeFixture() { OrvikAdvertising::setShared(nullptr); }

  AdvertisingEnvironment environment() {
    AdvertisingEnvironment e;
    // The functions read the fixture's fields when they are called, not when the environment is
    // built. A test can therefore change `config` or `attStatus` later and the facade sees the new
    // value.
    e.readConfiguration = [this] { return config; };
    e.makeMediation = [this](const AdvertisingConfiguration&) { return mediation; };
    e.eventSink = std::make_shared<FacadeRecordingSink>();
    e.userDefaults = &defaults;
    e.consentPlatform = consent;
    e.isAttDetermined = [this] { return attDetermined; };
    e.attAuthorizationStatus = [this] { return attStatus; };
    // The observer is counted but not kept, so no tracking answer arrives through it; a test has
    // to report the answer to the facade itself.
    e.addAttObserver = [this](std::shared_ptr<OrvikAttObserver>) { ++observersAdded; };
    e.removeAttObserver = [](std::shared_ptr<OrvikAttObserver>) {};
    e.installationId = [] { return std::string("install"); };
    e.appId = [] { return std::string("app"); };
    return e;
  }
  void initialize() {
    OrvikAdvertising::initialize(
        std::nullopt, [this] { ++readyCalls; }, environment());
  }
};

TEST(AdvertisingRevenue, EachReportBecomesTheHostsRecordAndTheAttributionRecord) {
  struct Case {
    const char* name;
    std::optional<std::string> placement;
    std::optional<std::string> reported;
  };
  // An empty placement text must turn into no placement, and that result has to hold in both
  // records.
  const Case cases[] = {
      {"placement", "level_end", "level_end"},
      {"none", std::nullopt, std::nullopt},
      {"empty text counts as none", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdRevenue revenue;
    revenue.monetizationNetwork = "network";
    revenue.adPlatform = "platform";
    revenue.placement = c.placement;
    revenue.currencyIso4217Code = "USD";
    revenue.eventRevenue = 0.0125;
    revenue.adType = "REWARDED";
    revenue.adUnitId = "unit";
    const AdRevenueEvent event = adRevenueEvent(revenue);
    EXPECT_EQ(event, (AdRevenueEvent{"network", AdRevenueEvent::AdMediation::appLovinMax, "USD", 0.0125, "REWARDED",
                                     c.reported, "unit"}));
    // The second record is made from the first, not from the raw report, so the empty placement
    // has already been normalised when it gets here.
    const auto attribution = attributionRevenueEvent(event);
    EXPECT_EQ(attribution, (AttributionServiceAdRevenueEvent{
                               "network", AttributionServiceAdRevenueEvent::MediationNetwork::appLovinMax, "USD",
                               0.0125, "REWARDED", c.reported, "unit"}));
  }
}

TEST(OrvikAdvertisingFacade, InitializationFailures) {
  FacadeFixture f;
  // With no configuration text, initialisation fails as "not found"; the text set next exists but
  // does not decode, which gives "incorrect".
  f.config.reset();
  try {
    f.initialize();
    FAIL();
  } catch (const OrvikAdvertisingError& e) {
    EXPECT_EQ(e.code(), C::adsConfigFileNotFound);
  }
  f.config = R"({"maxRetry": "15"})";
  try {
    f.initialize();
    FAIL();
  } catch (const OrvikAdvertisingError& e) {
    EXPECT_EQ(e.code(), C::adsConfigFileIncorrect);
  }
  // A failed attempt must leave no shared facade behind, or the valid attempt below would be
  // refused as a second initialisation.
  EXPECT_FALSE(OrvikAdvertising::isInitialized());
  f.config = "{}";
  f.initialize();
  auto first = OrvikAdvertising::shared();
  try {
    f.initialize();
    FAIL();
  } catch (const OrvikAdvertisingError& e) {
    EXPECT_EQ(e.code(), C::sdkAlreadyInitialized);
  }
  // The refused second call leaves the first facade in place instead of replacing it.
  EXPECT_EQ(OrvikAdvertising::shared(), first);
  // The mediation's user id is the installation id, not the app id.
  EXPECT_EQ(f.mediation->userId, "install");
}

// The launch steps settle the consent questions; the gate opens only with a tracking answer. A
// user to whom GDPR applies and who did not grant every purpose is never asked for tracking: the
// answer stays undetermined, nothing is loaded and the app is never told that ads are ready.
TEST(OrvikAdvertisingFacade, LaunchStepsOpenTheGateOnlyWithATrackingAnswer) {
  struct Case {
    const char* name;
    platform::vendors::ConsentChoice choice;
    bool gdprApplies;
    int trackingRuns;
    std::optional<std::pair<UserConsent, UserConsent>> consent;  // none: the gate stays closed
  };
  // The tracking step runs only where every purpose was accepted or GDPR does not apply. In the
  // last row the choice is rejectAll, yet it has no effect because gdprApplies is false, and the
  // consent is passed on as notApplicable.
  const Case cases[] = {
      {"accepted", platform::vendors::ConsentChoice::acceptAll, true, 1,
       std::make_pair(UserConsent::granted, UserConsent::granted)},
      {"rejected", platform::vendors::ConsentChoice::rejectAll, true, 0, std::nullopt},
      {"some purposes", platform::vendors::ConsentChoice::choosePurposes, true, 0, std::nullopt},
      {"not applicable", platform::vendors::ConsentChoice::rejectAll, false, 1,
       std::make_pair(UserConsent::notApplicable, UserConsent::granted)},
  };
  for (const auto& c : cases) {
    platform::vendors::ConsentPlatformConfiguration consent;
    consent.choice = c.choice;
    consent.gdprApplies = c.gdprApplies;
    FacadeFixture f(consent);
    f.initialize();
    // The tracking answer is still undetermined here, so the facade registers for it; with an
    // answer already known it registers no observer.
    EXPECT_EQ(f.observersAdded, 1) << c.name;
    auto ads = OrvikAdvertising::shared();
    EXPECT_FALSE(ads->isReady());

    int trackingRuns = 0;
    // The factory reports the tracking answer as a side effect, so it must run only when the
    // tracking question is really due. Were it run for a user who rejected, the facade would
    // receive an answer that nobody gave.
    auto tracking = std::make_shared<PostGDPRAttConsentLaunchStep>([&f, &trackingRuns] {
      // The stub answers "authorised" as the platform's permission prompt would.
      f.attStatus = 1;
      // The status was set just before this call, so a facade that reads the status in response
      // finds the new answer.
      OrvikAdvertising::shared()->attRequestTrackingAuthorizationCompleted(true);
      return std::make_shared<StubTrackingStep>(trackingRuns);
    });
    auto step = std::make_shared<GDPRLaunchStep>()->then(tracking);
    f.loop.await(startAndWait(step, nullptr));
    // The steps being done does not mean the facade has reacted yet; work they left on the loop
    // still has to run before the results are checked.
    f.loop.runUntilIdle();
    EXPECT_EQ(trackingRuns, c.trackingRuns) << c.name;
    // An hour of test time shows that no timer opens a closed gate later, and that an open one
    // does not announce readiness twice.
    f.loop.advance(std::chrono::hours(1));
    EXPECT_EQ(ads->isReady(), c.consent.has_value()) << c.name;
    EXPECT_EQ(f.readyCalls, c.consent ? 1 : 0) << c.name;
    if (c.consent) {
      // A fatal check, because the next line reads element 0.
      ASSERT_EQ(f.mediation->consents.size(), 1u) << c.name;
      EXPECT_EQ(f.mediation->consents[0], *c.consent) << c.name;
    } else {
      EXPECT_TRUE(f.mediation->consents.empty()) << c.name;
      // With the gate closed a load neither succeeds nor fails: its callback stays silent and the
      // mediation never hears of the request.
      bool loaded = false;
      ads->loadRewardedVideoPlacement("QRZ_rewarded_regular", [&](auto) { loaded = true; });
      f.loop.runUntilIdle();
      EXPECT_FALSE(loaded) << c.name << ": a load waits for the gate";
      EXPECT_TRUE(f.mediation->loads.empty()) << c.name;
    }
  }
}

TEST(OrvikAdvertisingFacade, WithoutAFacadeLaunchStepsCompleteAtOnce) {
  platform::test::TestLoop loop;
  OrvikAdvertising::setShared(nullptr);
  // The tracking step is given no factory here. Both steps must still call their completion, or
  // the await below would never end.
  auto step = std::make_shared<GDPRLaunchStep>()->then(std::make_shared<PostGDPRAttConsentLaunchStep>());
  loop.await(startAndWait(step, nullptr));
}

TEST(OrvikAdvertisingFacade, ShowsReportMappedErrorsAndRewards) {
  FacadeFixture f;
  // The tracking answer is known before initialisation, so the gate opens without any launch step
  // and no observer is added.
  f.attDetermined = true;
  f.attStatus = 2;
  f.initialize();
  auto ads = OrvikAdvertising::shared();
  // Readiness arrives through the loop, not inside initialize, so the loop has to run before
  // isReady is checked.
  f.loop.runUntilIdle();
  EXPECT_TRUE(ads->isReady());
  EXPECT_EQ(f.observersAdded, 0);
  f.loop.await(ads->loadRewardedVideoPlacement("QRZ_rewarded_regular"));
  EXPECT_EQ(f.mediation->loads, std::vector<std::string>{"QRZ_rewarded_regular"});
  std::optional<bool> rewarded;
  ads->showRewardedVideoPlacement(
      "unlock_drawing", [](auto error) { EXPECT_FALSE(error); }, [&](bool r) { rewarded = r; });
  // The loop has not run since the show call, so the reward must have been delivered within it.
  EXPECT_EQ(rewarded, true);
  std::optional<OrvikAdvertisingError> error;
  ads->showInterstitialPlacement(
      std::nullopt, std::nullopt, [&](auto e) { error = e; }, [] {});
  ASSERT_TRUE(error);
  // The mediation reported its own error type; the caller receives the facade's error with the
  // matching code.
  EXPECT_EQ(error->code(), C::interstitialNotLoaded);
}

// The native ad loader's checks, in their order: a placement to load (before anything else, even
// before the core is ready), the core's readiness, the advertising switch, then the adapter's own
// placement table.
TEST(OrvikAdvertisingFacade, NativeAdLoaderChecksPlacementReadinessAndTheSwitch) {
  struct Case {
    const char* name;
    const char* config;
    bool ready;
    bool nativeAllowed;
    bool appLovin;
    std::optional<std::string> placement;
    C expected;
  };
  // Each row is refused by one check, and the first also proves the order: the core is not ready
  // there either, yet the error is the missing placement. In the third row the placement is known
  // and the core is ready, which leaves only the switch to refuse.
  const Case cases[] = {
      {"no placement and none configured", "{}", false, true, false, std::nullopt, C::nativePlacementNotFound},
      {"core not ready", R"({"nativeAdIDs": {"QRZ_native": "n"}})", false, true, false, std::nullopt,
       C::sdkNotInitialized},
      {"native ads switched off", R"({"nativeAdIDs": {"QRZ_native": "n"}})", true, false, false, "QRZ_native",
       C::advertisingDisabled},
      {"placement the adapter does not know", R"({"nativeAdIDs": {"QRZ_native": "n"}})", true, true, true, "QRZ_other",
       C::nativePlacementNotFound},
  };
  for (const auto& c : cases) {
    // The SDK object is shared across the process, so it is reset before and after each row to
    // keep one row's state out of the next.
    platform::vendors::mediation::MediationSdk::resetShared();
    FacadeFixture f;
    f.config = c.config;
    f.attDetermined = c.ready;
    f.attStatus = 2;
    auto environment = f.environment();
    // Only the last row gets as far as the adapter's own placement table, so only that row needs a
    // real AppLovinAdapter.
    if (c.appLovin) {
      environment.makeMediation = [](const AdvertisingConfiguration& configuration) -> std::shared_ptr<AdsMediation> {
        AppLovinConfiguration appLovin;
        appLovin.nativeAdIDs = configuration.nativeAdIDs;
        return std::make_shared<AppLovinAdapter>(appLovin, "native-key");
      };
    }
    const bool allowed = c.nativeAllowed;
    // Only native ads can be switched off here. With `allowed` false, the native type gives false
    // and every other type still gives true.
    OrvikAdvertising::initialize([allowed](AdsKitAdType type) { return type != AdsKitAdType::native || allowed; },
                                 [] {}, environment);
    auto ads = OrvikAdvertising::shared();
    // The loop is left alone in the rows that need an unready core.
    if (c.ready) f.loop.runUntilIdle();
    ASSERT_EQ(ads->isReady(), c.ready) << c.name;
    bool completed = false;
    try {
      (void)ads->appLovinMaxNativeAdLoader(platform::ui::View::make<platform::vendors::mediation::NativeAdView>(), 0,
                                           c.placement, std::nullopt, [&](auto, auto) { completed = true; });
      ADD_FAILURE() << c.name << ": no error";
    } catch (const OrvikAdvertisingError& e) {
      EXPECT_EQ(e.code(), c.expected) << c.name;
    }
    // A request that had been started by mistake could complete later, so the loop runs once more
    // before the callback is checked.
    f.loop.runUntilIdle();
    EXPECT_FALSE(completed) << c.name << ": a refused request starts nothing";
    platform::vendors::mediation::MediationSdk::resetShared();
  }
}

// A task waiting on a load must not keep the facade alive: once its last owner lets go, the facade
// goes, a late answer of the mediation still ends the task, and a task started after the facade
// went fails as not initialised.
TEST(OrvikAdvertisingFacade, TaskLoadsDoNotHoldTheFacadeWhileTheyWait) {
  FacadeFixture f;
  f.attDetermined = true;
  f.attStatus = 2;
  f.mediation->holdLoads = true;
  f.initialize();
  f.loop.runUntilIdle();
  auto ads = OrvikAdvertising::shared();
  ASSERT_TRUE(ads->isReady());
  std::weak_ptr<OrvikAdvertising> weak = ads;
  // Spawning starts this task, so its load reaches the mediation and waits there.
  auto waiting = platform::spawn(f.loop.executor(), ads->loadRewardedVideoPlacement("QRZ_rewarded_regular"));
  // This task is only created. It does nothing until it is awaited, which is why just one load is
  // held below.
  auto notStarted = ads->loadRewardedVideoPlacement("QRZ_rewarded_regular");
  f.loop.runUntilIdle();
  ASSERT_EQ(f.mediation->held.size(), 1u);
  EXPECT_FALSE(waiting.isDone());

  // The facade has two strong owners, this local pointer and the shared slot. Both must go before
  // the weak pointer can show whether the waiting task holds a third.
  ads.reset();
  OrvikAdvertising::setShared(nullptr);
  EXPECT_TRUE(weak.expired());

  // The answer comes after the facade has been destroyed, so the completion must not depend on it
  // and must still end the task.
  f.mediation->held.front()(std::nullopt);
  f.mediation->held.clear();
  f.loop.runUntil([&] { return waiting.isDone(); });
  try {
    // The second task takes its first step here, with the facade already gone, and has to notice
    // that instead of using it.
    f.loop.await(std::move(notStarted));
    ADD_FAILURE() << "a load started after the facade went succeeded";
  } catch (const OrvikAdvertisingError& error) {
    EXPECT_EQ(error.code(), C::sdkNotInitialized);
  }
}

TEST(OrvikAdvertisingFacade, PresentationModifiersShowOnATurnToTrueAndEndOnce) {
  namespace decl = platform::ui::decl;
  FacadeFixture f;
  f.attDetermined = true;
  f.initialize();
  f.loop.runUntilIdle();

  bool rewardedShown = true;  // already true when first shown: nothing happens
  bool interstitialShown = false;
  std::vector<std::string> outcomes;
  // Builds a fresh view tree on each call. The bindings read and write the test's variables
  // directly, so a modifier that resets its flag changes the variable checked below.
  const auto screen = [&] {
    decl::Binding<bool> rewardedBinding([&] { return rewardedShown; }, [&](bool v) { rewardedShown = v; });
    decl::Binding<bool> interstitialBinding([&] { return interstitialShown; }, [&](bool v) { interstitialShown = v; });
    auto withRewarded = rewardedVideo(
        decl::Text("screen"), rewardedBinding, std::string("booster"), [&](RewardedVideoResult r) {
          // The result holds either a bool, telling whether the reward was earned, or the error
          // that prevented the show.
          outcomes.push_back(std::holds_alternative<bool>(r)
                                 ? (std::get<bool>(r) ? "rewarded" : "not rewarded")
                                 : std::string("failed ") + std::get<OrvikAdvertisingError>(r).what());
          // The flag must already be back to false when the callback runs, so that the callback
          // may set it to true for another show.
          EXPECT_FALSE(rewardedShown);
        });
    return interstitial(withRewarded, interstitialBinding, std::nullopt, [&](InterstitialResult r) {
      outcomes.push_back(r ? std::string("failed ") + r->what() : "dismissed");
      EXPECT_FALSE(interstitialShown);
    });
  };
  auto host = std::make_shared<decl::HostingView>(screen());
  host->updateNow();
  EXPECT_TRUE(outcomes.empty());

  // The false state has to be rendered in its own update. The modifier reacts to a change between
  // updates, so setting the flag to true again without this pass would not count as a turn.
  rewardedShown = false;
  host->setRootView(screen());
  host->updateNow();
  rewardedShown = true;
  interstitialShown = true;
  host->setRootView(screen());
  host->updateNow();
  f.loop.runUntilIdle();
  // Both shows were triggered by the same update and their relative order is not part of the
  // contract, so the outcomes are compared without order.
  EXPECT_THAT(outcomes, ::testing::UnorderedElementsAre(
                            "rewarded", "failed Interstitial not loaded.\n Last loading error code: nil"));
  EXPECT_FALSE(rewardedShown);
  EXPECT_FALSE(interstitialShown);

  // Without a facade the show fails at once.
  OrvikAdvertising::setShared(nullptr);
  outcomes.clear();
  // Both flags are false by now; this pass renders that state so that the next true is a change
  // again.
  host->setRootView(screen());
  host->updateNow();
  rewardedShown = true;
  host->setRootView(screen());
  host->updateNow();
  // The loop is not run before this check: without a facade the failure is delivered during the
  // update itself.
  EXPECT_EQ(outcomes, std::vector<std::string>{"failed Advertising SDK not initialized"});
  EXPECT_FALSE(rewardedShown);
}

TEST(OrvikAdvertisingFacade, AppOpenLaunchStepEndsOnFailureOrOnDismissal) {
  {
    platform::test::TestLoop loop;
    OrvikAdvertising::setShared(nullptr);
    loop.await(startAndWait(std::make_shared<AppOpenLaunchStep>(), nullptr));  // no facade: at once
  }
  {
    FacadeFixture f;  // no app-open placement configured: the wait fails and the step ends
    f.attDetermined = true;
    f.initialize();
    f.loop.await(startAndWait(std::make_shared<AppOpenLaunchStep>(), nullptr));
  }
  FacadeFixture f;
  // Zero overrides the default of 7 days, and an app-open placement is configured this time, so
  // the step can reach the point of showing the ad.
  f.config = R"({"minDaysBeforeAppOpen": 0, "appOpenIDs": {"QRZ_app_open": "ao"}})";
  f.attDetermined = true;
  f.initialize();
  auto step = std::make_shared<AppOpenLaunchStep>();
  step->placementName = "QRZ_app_open";
  bool done = false;
  // Started directly instead of awaited, because this step is expected not to finish and an await
  // would never return.
  step->startOn(nullptr, [&] { done = true; });
  f.loop.advance(std::chrono::seconds(5));
  // The scripted ad is on screen and never dismissed: the step waits for it.
  EXPECT_FALSE(done);
}

}  // namespace
}  // namespace orvik
