// The launch callback's order, with and without launch options and with advertising failing, and
// the activity callbacks.
#include "ShellStateFixture.h"

#include <Platform/BuildInfo.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/System/UserActivity.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/SourcePath.h>
#include <AppContext/AppInfo.h>
#include <Shell/AppDelegate.h>
#include <Shell/AppPreloader.h>
#include <Shell/LocalNotifications.h>

namespace dotwell::test {
namespace {

using platform::system::LaunchOptions;
using platform::system::UserNotificationCenter;

// Runs the app delegate's launch and activity callbacks with recording services and checks the
// order in which it calls them. Each service appends a text to one shared list, some with a value
// read at that moment, so a single comparison covers both the order and the state at each step.
// The crash reporter's keys and log lines show the rest. The advertising service either keeps its
// ready callback, which a test calls later by hand, or throws.
class AppDelegateTest : public ShellStateFixture {
 protected:
  void SetUp() override {
    ShellStateFixture::SetUp();
    AppPreloader::resetForTesting();
    LocalNotifications::resetShared();
    // The centre keeps its files in the fixture's own folder and is made the current one, so that
    // the delegate's reminders and the ones a test adds meet in the same place.
    center = std::make_shared<UserNotificationCenter>(dir / "notifications");
    UserNotificationCenter::setCurrent(center);
  }
  void TearDown() override {
    AppPreloader::resetForTesting();
    LocalNotifications::resetShared();
    // The current centre is taken away before the base fixture tears down; the member still holds
    // the object until the fixture itself is destroyed.
    UserNotificationCenter::setCurrent(nullptr);
    ShellStateFixture::TearDown();
  }

  // The services capture the fixture, so a delegate built with them must not be used after it.
  // Services that return something also give a fixed answer, which the tests look for further on.
  StartupServices recordingServices(bool advertisingFails) {
    StartupServices s;
    s.runMigrationPhaseOne = [this] { calls.push_back("migration phase one"); };
    s.initializePublishingFacade = [this](const std::optional<LaunchOptions>& o) {
      calls.push_back(std::string("facade ") + (o ? "with options" : "without options"));
      // The bookkeeping ran before the facade.
      calls.push_back("launch count " + std::to_string(defaults().integer("app_launch_count")));
    };
    s.setUpDependencies = [this](const std::optional<LaunchOptions>& o) {
      calls.push_back(std::string("dependencies ") + (o ? "with options" : "without options"));
    };
    // This id has to turn up twice later: in the sessions call and as the crash reporter's user
    // id.
    s.coreInstallationId = [this] {
      calls.push_back("core identity");
      return std::optional<std::string>("core-id");
    };
    s.flushMigrationTelemetry = [this] { calls.push_back("telemetry"); };
    s.setUpSessions = [this](const std::string& version, const std::string& id) {
      calls.push_back("sessions " + version + " " + id);
      // Counted while the sessions are being set up: a reminder added before the launch must still
      // be pending here, though none is left after the launch. That places the clearing after this
      // step.
      calls.push_back("pending reminders " + std::to_string(center->pendingNotificationRequests().size()));
    };
    s.resetInterstitialClock = [this] { calls.push_back("interstitial clock"); };
    s.initializeAdvertising = [this, advertisingFails](std::function<bool(AdType)> allowed,
                                                       std::function<void()> ready) {
      calls.push_back("advertising");
      // The three formats are joined so that each has to be allowed, and the two below so that
      // each has to be refused.
      EXPECT_TRUE(allowed(AdType::interstitial) && allowed(AdType::reward) && allowed(AdType::banner));
      EXPECT_FALSE(allowed(AdType::native) || allowed(AdType::appOpen));
      // Thrown before the callback is kept, so in the failing case readyToPreload stays empty and
      // nothing can report the ads as ready.
      if (advertisingFails)
        throw ReportedErrorException({.domain = "AdsKit", .code = 7, .description = "no mediation"});
      readyToPreload = std::move(ready);
    };
    s.adsReady = [this] { calls.push_back("ads ready"); };
    s.openURL = [this](const std::string& url) {
      calls.push_back("open " + url);
      return true;
    };
    s.continueUserActivity = [this](const platform::UserActivity& activity) {
      calls.push_back("continue " + activity.webpageURL.value_or(""));
      return activity.webpageURL.has_value();
    };
    return s;
  }

  std::shared_ptr<UserNotificationCenter> center;
  std::vector<std::string> calls;
  std::function<void()> readyToPreload;
};

TEST_F(AppDelegateTest, StartUpRunsInItsFixedOrder) {
  // Two launches against the same defaults: the list is cleared between them but the settings are
  // not, so the launch count goes from 1 to 2.
  for (const bool withOptions : {false, true}) {
    calls.clear();
    // The started flag outlives a delegate. Left set by the first pass, it would make the check
    // after the second one hold without a preload.
    AppPreloader::resetForTesting();
    setAppVersion("4.2");
    // Gives the launch something to clear; without it the empty list at the end would prove
    // nothing.
    center->add({.identifier = "stale", .content = {}, .trigger = {60}});
    AppDelegate delegate(recordingServices(false));
    std::optional<LaunchOptions> options;
    if (withOptions) options = LaunchOptions{.url = "dotwell://x", .remoteNotification = std::nullopt};
    EXPECT_TRUE(delegate.didFinishLaunching(options));
    const std::string with = withOptions ? "with options" : "without options";
    std::vector<std::string> expected = {
        "migration phase one",  "facade " + with,      "launch count " + std::to_string(withOptions ? 2 : 1),
        "dependencies " + with, "core identity",       "telemetry",
        "sessions 4.2 core-id", "pending reminders 1", "advertising"};
    // Inserting at end() - 1 puts the entry just before "advertising", so the first pass expects
    // ten entries and the second nine.
    if (!withOptions) expected.insert(expected.end() - 1, "interstitial clock");  // once per process
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
    EXPECT_TRUE(AppPreloader::isPreloadStarted());
    EXPECT_EQ(reporter->userId(), "core-id");
    // Advertising was started but its ready callback has not been called, so the phase stays at
    // its first value.
    EXPECT_EQ(reporter->customValue("ad_phase"), platform::vendors::CrashValue(std::string("initializing")));
  }
}

// The sessions service, the community library and the content requests read the version from
// the app package's Info.plist: it must be the version the build itself reports.
TEST_F(AppDelegateTest, TheShippedPackageCarriesTheBuildsVersion) {
  // Shell/tests/state -> the repository's Resources.
  platform::Bundle::setMainRoot(platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / ".." / "Resources");
  // The package's version is read in two ways, and both have to agree with the build's.
  EXPECT_EQ(bundleShortVersion(), std::string(platform::build::kVersion));
  EXPECT_EQ(sessionsAppVersion(), platform::build::kVersion);
}

TEST_F(AppDelegateTest, ReadyToPreloadWritesTheReadyKeysThenStartsAds) {
  AppDelegate delegate(recordingServices(false));
  delegate.didFinishLaunching(std::nullopt);
  // Calling an empty std::function throws, so the test stops here if the launch did not hand over
  // a callback.
  ASSERT_TRUE(readyToPreload);
  readyToPreload();
  // The callback may leave work on the loop, so the loop runs before the last call is read.
  loop.runUntilIdle();
  EXPECT_EQ(calls.back(), "ads ready");
  EXPECT_EQ(reporter->customValue("ad_phase"), platform::vendors::CrashValue(std::string("ready")));
  // The line is for the ads as a whole, not for one advert, so its placement and origin are empty.
  EXPECT_EQ(reporter->logLines().back(), "[Ads] format=sdk phase=ready placement= origin= error=none");
}

TEST_F(AppDelegateTest, FailingAdvertisingIsRecordedAndTheLaunchGoesOn) {
  AppDelegate delegate(recordingServices(true));
  // The exception must not leave the launch callback: it still returns true and goes on to the
  // preload.
  EXPECT_TRUE(delegate.didFinishLaunching(std::nullopt));
  EXPECT_TRUE(AppPreloader::isPreloadStarted());
  EXPECT_EQ(reporter->customValue("ad_phase"), platform::vendors::CrashValue(std::string("initialization_failed")));
  // The domain and the code come unchanged from the thrown error, "AdsKit" and 7, each under a key
  // of its own; the error is also recorded once, with the component that failed.
  EXPECT_EQ(reporter->customValue("ad_error_domain"), platform::vendors::CrashValue(std::string("AdsKit")));
  EXPECT_EQ(reporter->customValue("ad_error_code"), platform::vendors::CrashValue(std::int64_t{7}));
  ASSERT_EQ(reporter->errors().size(), 1u);
  EXPECT_EQ(reporter->errors()[0].userInfo.at("component"), "AdvertisingInit");
  for (const auto& line : reporter->logLines()) EXPECT_EQ(line.find("phase=ready"), std::string::npos);
}

TEST_F(AppDelegateTest, WithoutTheNeighboursTheLaunchStillReachesThePreload) {
  // Each service is an empty function here, so the delegate has to check before it calls one. Its
  // own bookkeeping needs none of them: the launch is still counted.
  AppDelegate delegate(StartupServices{});
  EXPECT_TRUE(delegate.didFinishLaunching(std::nullopt));
  EXPECT_TRUE(AppPreloader::isPreloadStarted());
  EXPECT_EQ(defaults().integer("app_launch_count"), 1);
}

TEST_F(AppDelegateTest, ActivityCallbacksFeedTheCrashContext) {
  AppDelegate delegate(recordingServices(false));
  // The callbacks are sent without a launch before them, so the log holds their lines and nothing
  // else.
  delegate.willResignActive();
  delegate.didEnterBackground();
  delegate.willEnterForeground();
  delegate.didBecomeActive();
  delegate.didReceiveMemoryWarning();
  delegate.didReceiveMemoryWarning();
  // Six callbacks make nine lines: becoming active and each memory warning add a snapshot after
  // their own line. The warnings are numbered 1 and 2, so the count carries over from one call to
  // the next.
  const std::vector<std::string> expected = {
      "[Lifecycle] state=inactive",
      "[Lifecycle] state=background",
      "[Lifecycle] state=foreground_transition",
      "[Lifecycle] state=active",
      "[System] snapshot reason=became_active",
      "[Memory] warning count=1",
      "[System] snapshot reason=memory_warning",
      "[Memory] warning count=2",
      "[System] snapshot reason=memory_warning",
  };
  EXPECT_EQ(reporter->logLines(), expected);
  // The answer is the service's own: it returns true, and the URL reaches it unchanged.
  EXPECT_TRUE(delegate.openURL("dotwell://daily", {}));
  EXPECT_EQ(calls.back(), "open dotwell://daily");
  // A continued activity goes to the kits and their answer comes back; without them it is refused.
  const platform::UserActivity link{.activityType = platform::UserActivity::browsingWebType,
                                    .webpageURL = "https://dotwell.example/p/1"};
  EXPECT_TRUE(delegate.continueUserActivity(link));
  EXPECT_EQ(calls.back(), "continue https://dotwell.example/p/1");
  EXPECT_FALSE(AppDelegate(StartupServices{}).continueUserActivity(link));
}

}  // namespace
}  // namespace dotwell::test
