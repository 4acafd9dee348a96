// `Orvik::initialize` with doubles for every kit: the order in which it builds and starts them,
// the "application_start" value per launch options and tracking status, what the runtime injects
// into and observes of every event, the events endpoint override, the entries that need the
// runtime, and the launch views.
#include "FacadeTestSupport.h"

#include <OrvikPublishingSDK/OrvikStartupParameter.h>

#include <DynamicScreen/DynamicScreenWireframe.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

namespace orvik {
namespace {

using namespace orvik::facadetest;

/// A presenter that has no page to show: it runs the screen's extra loading steps on the screen,
/// then ends it without a page container.
class PagelessPresenter {
 public:
  // The factory is process-wide state. It returns the screen to the caller while the steps run in
  // a separate task on the main executor, which shares ownership of the screen and has taken over
  // the request.
  PagelessPresenter() {
    DynamicScreenWireframe::setModuleFactory([](DynamicScreenModuleRequest request) {
      auto screen = std::make_shared<platform::ui::ViewController>();
      platform::spawn(platform::mainExecutor(), run(screen, std::move(request)));
      return screen;
    });
  }
  // Takes the factory out again so that later tests do not get this presenter's screens.
  ~PagelessPresenter() { DynamicScreenWireframe::setModuleFactory(nullptr); }

 private:
  // Both parameters are taken by value: they live in the coroutine's frame and stay valid across
  // each suspension, after the factory has returned.
  static platform::Task<void> run(std::shared_ptr<platform::ui::ViewController> screen,
                                  DynamicScreenModuleRequest request) {
    // Steps run one after another on the same screen, and the dismissal waits for the last one.
    for (auto& step : request.additionalLoadingSteps) {
      auto stepRun = step->run(screen);
      co_await std::move(stepRun);
    }
    // The handler may be empty, and calling an empty function would throw.
    if (request.dismissHandler) request.dismissHandler(screen, false, false);
  }
};

TEST_F(FacadeInitializationTests, BuildsAndStartsTheKitsInTheirOrder) {
  initializeWithDoubles("not_determined");
  // Waits for the setup flow, since the account calls checked at the end are made there and not by
  // initialize itself.
  ASSERT_TRUE(OrvikApp::shared().setupTask().join(std::chrono::seconds(10)));
  const std::string services = "http://127.0.0.1:8931";
  const std::string project = OrvikCore::shared()->gcpID();
  // The versions, ids and addresses come from the core and from the local services base, so the
  // list fixes the sequence of steps and not the values of one build.
  const std::vector<std::string> expected = {
      "log 2 [com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] Init Orvik SDK: version " +
          OrvikCore::shared()->publishingSDKVersion() + ", environment: DEV",
      "log 2 [com.orvik.OrvikPublishingSDK - OrvikPublishingSDK] " + OrvikCore::shared()->description(),
      "event sender " + services + "/analytics/" + project + "/ios",
      "backend " + services + "/account " + services + "/ledger",
      "ab test " + services + "/abtest",
      "network access checker",
      "tracking kit first=1",
      "metrics " + services + "/metrics/" + project + "/ios",
      "synchronizer " + services + "/dynamic-screen",
      "attribution configure wait=60.000000 debug=1 key=" + defaultAttributionDevKey(),
      "attribution start",
      "event application_start",
      "device_info 00000000-0000-0000-0000-000000000000",
  };
  auto entries = recorder_->entries();
  // The setup flow runs in its own task: its steps may come between the last two.
  std::vector<std::string> initialization;
  // Drops the two entries of the concurrent setup flow, whose position may vary. The rest is
  // compared as a whole, so a missing, repeated or additional step fails as well as a wrong order.
  for (const auto& entry : entries) {
    if (entry != "configuration observed" && entry != "first synchronisation") initialization.push_back(entry);
  }
  EXPECT_EQ(initialization, expected);
  EXPECT_EQ(defaultAttributionDevKey().size(), 22U);
  // The description is written to the log, as the second expected entry shows, so the app token
  // must not occur in it.
  EXPECT_EQ(OrvikCore::shared()->description().find("dev-app-token-not-a-secret"), std::string::npos);
  // The setup flow: the account refreshed, then the inventory for the app start.
  EXPECT_TRUE(OrvikApp::shared().isUserRegistrationInitialStatusChecked());
  const auto accountCalls = accountKit_->calls();
  EXPECT_NE(std::find(accountCalls.begin(), accountCalls.end(), "refreshAccountInfo"), accountCalls.end());
}

TEST_F(FacadeInitializationTests, AnEventsOverrideThatMakesAURLBecomesTheEndpoint) {
  initializeWithDoubles("not_determined");
  struct Case {
    const char* name;
    std::optional<std::string> override;  // none: no override in the file
    // None means that configureEventSender must not set an endpoint, either because there is no
    // override or because its text makes no URL.
    std::optional<std::string> endpoint;
  };
  const Case cases[] = {
      {"https", "https://events.example/v1/insert", "https://events.example/v1/insert"},
      {"plain http on another host", "http://events.example/insert", "http://events.example/insert"},
      {"not a URL", "not a url", std::nullopt},
      {"no override", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The override is pasted into the JSON without escaping, so the case values must not contain
    // quotes or backslashes. It sits under "dev" to match the environment given to the parser.
    const std::string text =
        c.override ? R"({"version": 1, "parameters": {"urlOverride": {"default": {"eventOverride": {"dev": ")" +
                         *c.override + R"("}}}}})"
                   : std::string(R"({"version": 1, "parameters": {}})");
    // Works on a copy of the shared runtime's fields with another startup parameter, which makes a
    // second runtime and leaves the shared one as it was.
    OrvikApp::Fields fields = OrvikApp::shared().fields();
    fields.startupParameter = StartupParameterParser::parseStartupParameterText(text, OrvikCoreEnvironment::dev,
                                                                                nullptr);
    auto runtime = OrvikApp::make(std::move(fields));
    // The recorder also holds entries from the initialization and from earlier cases, so just
    // those added after this point are examined.
    const auto before = recorder_->entries().size();
    runtime->configureEventSender();
    std::vector<std::string> overrides;
    const auto entries = recorder_->entries();
    for (std::size_t i = before; i < entries.size(); ++i) {
      // rfind with position 0 tests for a prefix: it can match at the start of the entry and
      // nowhere else.
      if (entries[i].rfind("override ", 0) == 0) overrides.push_back(entries[i]);
    }
    EXPECT_EQ(overrides, c.endpoint ? std::vector<std::string>{"override " + *c.endpoint} : std::vector<std::string>{});
  }
}

TEST_F(FacadeInitializationTests, ShutdownEndsTheRuntimesTasksAndStopsTheEventSender) {
  initializeWithDoubles("not_determined");
  OrvikApp::shared().retryUserRegistrationCheck();
  Orvik::shutdown();
  // Checked without a join or a turn of the loop, so the task has to be over by the time shutdown
  // returns.
  EXPECT_TRUE(OrvikApp::shared().setupTask().isDone());
  const auto entries = recorder_->entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "event sender shut down"), 1);
}

// The facade's own requests run among the runtime's tasks: the quit ends one still waiting, so its
// completion never runs after the quit (nor reaches a runtime, kits or pools that are going).
TEST_F(FacadeInitializationTests, ShutdownEndsTheFacadesRequestUnderWay) {
  // Set before the request is made, so that the tracking request stays pending until the quit.
  InitPermission::holdRequests = true;
  initializeWithDoubles("not_determined");
  std::atomic<int> done{0};
  Orvik::requestTrackingPermission([&] { ++done; });
  // Without this wait the quit could come before the request had started, and the test would pass
  // without having ended anything.
  loop_.runUntil([] { return InitPermission::requestsHeld.load() > 0; });
  Orvik::shutdown();
  // The flag is static, so it is cleared here to keep it from holding the requests of later tests.
  InitPermission::holdRequests = false;
  EXPECT_EQ(InitPermission::requestsHeld.load(), 0) << "a request outlived the quit";
  // Moves the loop two hours on and drains it, giving a request that survived the quit its chance
  // to run the completion.
  loop_.advance(std::chrono::hours(2));
  loop_.runUntilIdle();
  EXPECT_EQ(done.load(), 0) << "the request's completion ran after the quit";
}

TEST_F(FacadeInitializationTests, ApplicationStartCarriesTrackingStatusAndPushOrigin) {
  struct Case {
    std::optional<OrvikLaunchOptions> launchOptions;
    const char* status;
    nlohmann::json expected;
  };
  // The second row has launch options but no notification and expects no origin, so the mere
  // presence of options does not count as a push. The last two show that the origin does not
  // depend on the tracking status.
  const Case cases[] = {
      {std::nullopt, "not_determined", {{"authorization_status", "not_determined"}}},
      {OrvikLaunchOptions{.remoteNotification = false}, "restricted", {{"authorization_status", "restricted"}}},
      {OrvikLaunchOptions{.remoteNotification = true},
       "authorized",
       {{"authorization_status", "authorized"}, {"origin", "push"}}},
      {OrvikLaunchOptions{.remoteNotification = true},
       "denied",
       {{"authorization_status", "denied"}, {"origin", "push"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    initializeWithDoubles(c.status, c.launchOptions);
    std::optional<nlohmann::json> start;
    for (const auto& [type, value] : events_->events()) {
      if (type == "application_start") start = nlohmann::json::parse(value);
    }
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, c.expected);
    // Each case needs its own initialization, so the fixture is taken down and set up again by
    // hand. Ending on SetUp leaves a live fixture for the TearDown that GoogleTest calls after the
    // test.
    TearDown();
    SetUp();
    // A new sender starts without the previous case's application_start, which the search above
    // could otherwise take for the current one.
    events_ = std::make_shared<InitEventSender>(recorder_);
  }
}

class InitObserver final : public OrvikEventObserver {
 public:
  void onEventWillBeSent(const OrvikEventPayload& payload) override { seen.push_back(payload.event_type()); }
  std::vector<std::string> seen;
};

TEST_F(FacadeInitializationTests, EventsCarryTheAttributionAndInstallationIdsAndReachObservers) {
  initializeWithDoubles("authorized");
  auto observer = std::make_shared<InitObserver>();
  Orvik::addEventObserver(observer);
  Orvik::addEventObserver(observer);  // kept once
  analytics::Event event;
  event.eventType = "activity_report";
  // stamp runs an event through what the runtime added to the sender: it returns the merged fields
  // and notifies the observers on the way.
  const auto merged = events_->stamp(event);
  EXPECT_EQ(merged.at("apps_flyer_id"), "AF-1");
  EXPECT_EQ(merged.at("installation_id"), OrvikCore::shared()->installationId());
  // One entry after two registrations shows that the second was ignored.
  EXPECT_EQ(observer->seen, std::vector<std::string>{"activity_report"});
  Orvik::removeEventObserver(observer);
  events_->stamp(event);
  // The size stays at 1, so a single removal is enough even after adding the observer twice.
  EXPECT_EQ(observer->seen.size(), 1U);
}

TEST_F(FacadeInitializationTests, ReportsAndAdvertisingEventsGoToTheEventSender) {
  initializeWithDoubles("denied");
  Orvik::sendActivityReport("picture_opened", "{\"id\":\"a\\\"b\"}\n");
  // A lone FF byte is not UTF-8, so the report cannot be encoded and nothing is sent. Three calls
  // therefore give two events.
  Orvik::sendActivityReport("broken", "\xFF");
  Orvik::forwardAdvertisingEvent("ads_kit#interstitial#shown", {{"placement", "level_end"}, {"value", 2}});
  std::vector<std::pair<std::string, std::string>> sent;
  for (const auto& event : events_->events()) {
    // Leaves out the event that initialization itself sends.
    if (event.first != "application_start") sent.push_back(event);
  }
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].first, "activity_report");
  EXPECT_EQ(nlohmann::json::parse(sent[0].second).at("activity_report_content"), "{\"id\":\"a\\\"b\"}\n");
  EXPECT_EQ(sent[1].first, "ads_kit#interstitial#shown");
  // Compared as parsed JSON, so neither the order of the keys nor the spacing matters, but 2 must
  // remain a number.
  EXPECT_EQ(nlohmann::json::parse(sent[1].second), (nlohmann::json{{"placement", "level_end"}, {"value", 2}}));
  EXPECT_EQ(Orvik::attAuthorizationStatus(), OrvikATTAuthorizationStatus::denied);
  EXPECT_TRUE(Orvik::isAttRequestTrackingAuthorizationDetermined());
  EXPECT_EQ(Orvik::accountManager(), Orvik::accountProvider());
}

TEST_F(FacadeInitializationTests, EveryActivationStartsTheAttributionServiceAgain) {
  initializeWithDoubles("authorized");
  center_.post(std::string(platform::system::kApplicationDidBecomeActiveNotification));
  // Lets the reaction to the notification run before the entries are read.
  loop_.runUntilIdle();
  auto entries = recorder_->entries();
  // One start comes from initialize and the second from the activation.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "attribution start"), 2);
}

TEST_F(FacadeInitializationTests, LaunchViewChoosesItsPhaseAndTellsTheContentWhichRan) {
  struct Case {
    std::optional<std::string> placementKey;
    bool onboardingShown;
    bool withSequence;
    OrvikLaunchScheme expected;
    int expectedRuns;
  };
  // The rows follow one precedence: onboarding when there is a key and it has not been shown,
  // otherwise the launch sequence if one is given, otherwise the app's content. In the first row
  // the sequence runs once although the phase is onboarding, because the presenter runs the
  // screen's loading steps.
  const Case cases[] = {
      {"onboarding_phone", false, true, OrvikLaunchScheme::onboarding, 1},
      {"onboarding_phone", false, false, OrvikLaunchScheme::onboarding, 0},
      {"onboarding_phone", true, true, OrvikLaunchScheme::launchSequence, 1},
      {std::nullopt, false, true, OrvikLaunchScheme::launchSequence, 1},
      {std::nullopt, false, false, OrvikLaunchScheme::appContent, 0},
      {"onboarding_phone", true, false, OrvikLaunchScheme::appContent, 0},
  };
  initializeWithDoubles("authorized");
  Orvik::setRemoteImageLoader(std::make_shared<LaunchImageLoader>());
  PagelessPresenter presenter;
  const std::string flagKey(StorageKeys::rawValue(StorageKeys::AppState::onboardingShown));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(launchSchemeText(c.expected)) + " key=" + c.placementKey.value_or("none") +
                 " shown=" + std::to_string(c.onboardingShown) + " sequence=" + std::to_string(c.withSequence));
    // Written before the view is built, because the store is shared by the rows and the view picks
    // its phase from this flag.
    store_->setBool(flagKey, c.onboardingShown);
    auto sequence = c.withSequence ? std::make_shared<LaunchRecordingSequence>() : nullptr;
    platform::ui::TestDriver driver(loop_);
    auto root = std::make_shared<platform::ui::decl::HostingController>(
        platform::ui::decl::AnyView(OrvikLaunchView(c.placementKey, sequence, true, [](OrvikLaunchScheme scheme) {
          return platform::ui::decl::AnyView(platform::ui::decl::Text(launchSchemeText(scheme)));
        })));
    driver.install(root);
    auto shows = [&] { return root->hostingView().findText(launchSchemeText(c.expected)) != nullptr; };
    // Polls in steps of 0.1 s for at most 2 s and stops as soon as the text shows, so quick phases
    // do not wait for the slowest.
    for (int i = 0; i < 20 && !shows(); ++i) driver.advance(0.1);
    EXPECT_TRUE(shows());
    EXPECT_EQ(sequence ? sequence->runs : 0, c.expectedRuns);
    if (sequence && sequence->runs) {
      EXPECT_TRUE(sequence->sawController);
    }
    // A screen that shows no page does not record the onboarding as shown.
    EXPECT_EQ(store_->boolValue(flagKey), c.onboardingShown);
  }
}

TEST_F(FacadeInitializationTests, SplashIsBlackUntilTheSequenceCompletes) {
  initializeWithDoubles("authorized");
  // This sequence does not complete by itself; the test finishes it later by calling pending.
  auto sequence = std::make_shared<LaunchRecordingSequence>(/*completes=*/false);
  platform::ui::TestDriver driver(loop_);
  auto root = std::make_shared<platform::ui::decl::HostingController>(
      platform::ui::decl::AnyView(OrvikLaunchView(std::nullopt, sequence, true, [](OrvikLaunchScheme scheme) {
        return platform::ui::decl::AnyView(platform::ui::decl::Text(launchSchemeText(scheme)));
      })));
  driver.install(root);
  driver.advance(0.5);
  // An assertion that ends the test, since the later call of pending makes sense only after the
  // sequence has run.
  ASSERT_EQ(sequence->runs, 1);
  EXPECT_EQ(driver.pixel(2, 2), (platform::ui::Bitmap::RGBA{0, 0, 0, 255}));  // under the status bar too
  // The content must stay out of the tree while the sequence is unfinished, not merely be covered
  // by the splash.
  EXPECT_FALSE(root->hostingView().findText(launchSchemeText(OrvikLaunchScheme::launchSequence)));
  driver.advance(1.0);  // rebuilds do not start the sequence again
  EXPECT_EQ(sequence->runs, 1);
  sequence->pending();
  driver.advance(0.2);
  EXPECT_TRUE(root->hostingView().findText(launchSchemeText(OrvikLaunchScheme::launchSequence)));
}

TEST_F(FacadeInitializationTests, DefaultLoaderHidesItsSpinnerThenCompletes) {
  platform::ui::TestDriver driver(loop_);
  auto loader = std::make_shared<DefaultLoaderViewController>();
  driver.install(loader);
  driver.advance(0.1);
  EXPECT_TRUE(loader->isLoading());
  int completions = 0;
  loader->onLoadSuccessWithCompletion([&] {
    // Checked inside the completion, which proves that the spinner is already off when the
    // completion runs.
    EXPECT_FALSE(loader->isLoading());
    ++completions;
  });
  // The clock has not moved since the call, so the completion ran before
  // onLoadSuccessWithCompletion returned.
  EXPECT_EQ(completions, 1);
  // A loader that has completed can be started again and shows its spinner once more.
  loader->onLoadStarted();
  EXPECT_TRUE(loader->isLoading());
}

TEST(FacadeInitializationDeathTest, RuntimeEntriesBeforeInitializationStop) {
  // Clears a runtime that an earlier test in the same process may have left, with which the calls
  // below would not stop.
  OrvikApp::resetSharedForTesting();
  EXPECT_DEATH(Orvik::sendActivityReport("kind", "content"),
               "Trying to access uninitialized OrvikApp. OrvikApp should not be accessed before `Orvik.initialize`");
  EXPECT_DEATH(Orvik::walletManager(), "Trying to access uninitialized OrvikApp");
}

}  // namespace
}  // namespace orvik
