// The application object: delegate callbacks in the phone's order, launch URLs, scenes, the
// notice board, the review request and the system snapshot.
#include <Platform/System/Application.h>
#include <Platform/System/UserActivity.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/System/StoreReview.h>
#include <Platform/System/SystemSnapshot.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <thread>

namespace platform::system {
namespace {

// Writes every callback into one list in call order, so a test can compare a whole sequence and
// catch missing, extra or misplaced calls. Launch options are noted only as present or absent, not
// by content.
class CallRecordingDelegate : public ApplicationDelegate {
 public:
  bool didFinishLaunching(const std::optional<LaunchOptions>& options) override {
    calls.push_back(options ? "launch(options)" : "launch");
    return acceptLaunch;
  }
  void willResignActive() override { calls.push_back("willResignActive"); }
  void didEnterBackground() override { calls.push_back("didEnterBackground"); }
  void willEnterForeground() override { calls.push_back("willEnterForeground"); }
  void didBecomeActive() override { calls.push_back("didBecomeActive"); }
  void didReceiveMemoryWarning() override { calls.push_back("memoryWarning"); }
  bool openURL(const std::string& url, const OpenURLOptions&) override {
    calls.push_back("open " + url);
    // The answer depends on the scheme, which lets a test see that openURL on the application
    // returns the delegate's own result.
    return url.starts_with("dotwell:");
  }
  bool continueUserActivity(const UserActivity& activity) override {
    // An activity without a page leaves an empty string here, so its entry ends in a space, as in
    // "continue handoff ".
    calls.push_back("continue " + activity.activityType + " " + activity.webpageURL.value_or(""));
    return activity.webpageURL.has_value();
  }
  bool acceptLaunch = true;
  std::vector<std::string> calls;
};

// A launch URL reaches the delegate twice: within the launch options, then through openURL.
// didBecomeActive comes last, and is called although the lifecycle was Active from the start and
// never changed.
TEST(ApplicationTest, LaunchHandsOnTheURLThenBecomesActive) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  Application application(lifecycle);
  auto delegate = std::make_shared<CallRecordingDelegate>();
  application.setDelegate(delegate);
  EXPECT_TRUE(application.finishLaunching(LaunchOptions{.url = "dotwell://daily", .remoteNotification = std::nullopt}));
  // The refused second launch must also make no callbacks: the list compared below is read after
  // both calls and holds only those of the first.
  EXPECT_FALSE(application.finishLaunching(std::nullopt));  // once per process
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch(options)", "open dotwell://daily", "didBecomeActive"}));
  EXPECT_TRUE(application.openURL("dotwell://catalog"));
  EXPECT_FALSE(application.openURL("https://elsewhere"));
}

// A jump over Inactive must not drop a callback. Active to Background in a single setState still
// gives willResignActive before didEnterBackground, and Background to Active gives
// willEnterForeground before didBecomeActive.
TEST(ApplicationTest, StateChangesCallTheDelegateInThePhonesOrder) {
  struct Case {
    ApplicationState from;
    ApplicationState to;
    std::vector<std::string> calls;
  };
  using S = ApplicationState;
  const Case cases[] = {
      {S::Active, S::Inactive, {"willResignActive"}},
      {S::Inactive, S::Background, {"didEnterBackground"}},
      {S::Active, S::Background, {"willResignActive", "didEnterBackground"}},
      {S::Background, S::Inactive, {"willEnterForeground"}},
      {S::Background, S::Active, {"willEnterForeground", "didBecomeActive"}},
      {S::Inactive, S::Active, {"didBecomeActive"}},
      {S::Inactive, S::Inactive, {}},
  };
  for (const auto& c : cases) {
    test::TestLoop loop;
    ApplicationLifecycle lifecycle;
    // Done before the application and its delegate exist, so reaching the starting state leaves
    // nothing in the recorded calls.
    lifecycle.setState(c.from);
    Application application(lifecycle);
    auto delegate = std::make_shared<CallRecordingDelegate>();
    application.setDelegate(delegate);
    lifecycle.setState(c.to);
    EXPECT_EQ(delegate->calls, c.calls) << toString(c.from) << " -> " << toString(c.to);
  }
}

// The first row sets the state the lifecycle already has, so it checks the scene's initial
// activation; the other two check that it follows later changes.
TEST(ApplicationTest, SceneActivationFollowsTheLifecycle) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  Application application(lifecycle);
  const std::pair<ApplicationState, SceneActivationState> cases[] = {
      {ApplicationState::Active, SceneActivationState::ForegroundActive},
      {ApplicationState::Inactive, SceneActivationState::ForegroundInactive},
      {ApplicationState::Background, SceneActivationState::Background},
  };
  for (const auto& [state, activation] : cases) {
    lifecycle.setState(state);
    // Checked with ASSERT because the next line indexes the first scene.
    ASSERT_EQ(application.connectedScenes().size(), 1u);
    EXPECT_EQ(application.connectedScenes()[0].activationState, activation);
  }
}

TEST(ApplicationTest, MemoryWarningsReachTheDelegate) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  Application application(lifecycle);
  auto delegate = std::make_shared<CallRecordingDelegate>();
  application.setDelegate(delegate);
  application.receiveMemoryWarning();
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"memoryWarning"});
}

TEST(ApplicationTest, ContinuedUserActivitiesReachTheDelegateWithItsAnswer) {
  test::TestLoop loop;
  ApplicationLifecycle lifecycle;
  Application application(lifecycle);
  const UserActivity link{.activityType = UserActivity::browsingWebType, .webpageURL = "https://dotwell.example/p/1"};
  // With no delegate there is nobody to take the activity, so the answer is false rather than a
  // failure.
  EXPECT_FALSE(application.continueUserActivity(link));  // no delegate yet
  auto delegate = std::make_shared<CallRecordingDelegate>();
  application.setDelegate(delegate);
  EXPECT_TRUE(application.continueUserActivity(link));
  EXPECT_FALSE(application.continueUserActivity({.activityType = "handoff", .webpageURL = std::nullopt}));
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"continue NSUserActivityTypeBrowsingWeb https://dotwell.example/p/1",
                                      "continue handoff "}));
}

// Delivery depends on where the post is made. On the main loop the observers run inside post(), in
// the order they were added; from another thread their calls wait for the loop.
TEST(NotificationCenterTest, ObserversOfANameAreToldOnTheMainLoop) {
  test::TestLoop loop;
  NotificationCenter center;
  std::vector<std::string> told;
  auto first = center.addObserver("did_change",
                                  [&](const Notification& n) { told.push_back("first " + n.userInfo.at("k")); });
  auto other = center.addObserver("other", [&](const Notification&) { told.push_back("other"); });
  auto second = center.addObserver("did_change", [&](const Notification&) { told.push_back("second"); });

  center.post({"did_change", {{"k", "v"}}});  // on the main loop: told before post returns
  EXPECT_EQ(told, (std::vector<std::string>{"first v", "second"}));

  told.clear();
  // Joining first means post() has returned before the list is read, so an empty list shows that
  // the notice is queued and not merely late.
  std::thread([&] { center.post({"did_change", {{"k", "w"}}}); }).join();
  EXPECT_TRUE(told.empty());
  // The notice was posted while this observer was still registered, so cancelling has to be
  // checked at delivery, not only at posting. "first" is still told.
  second.cancel();  // removed before the post reaches the loop: not told
  loop.runUntilIdle();
  EXPECT_EQ(told, std::vector<std::string>{"first w"});
}

TEST(StoreReviewTest, RecordsEachRequestWithItsScene) {
  StoreReview review;
  review.requestReview({.identifier = 1, .activationState = SceneActivationState::ForegroundActive});
  ASSERT_EQ(review.requestCount(), 1u);
  EXPECT_EQ(review.requests()[0].activationState, SceneActivationState::ForegroundActive);
}

TEST(SystemSnapshotTest, DesktopReportsNoPowerSavingNominalHeatAndRealFreeSpace) {
  test::TempDir dir;
  const auto snapshot = currentSystemSnapshot(dir.path());
  EXPECT_FALSE(snapshot.lowPowerModeEnabled);
  EXPECT_EQ(toString(snapshot.thermalState), "nominal");
  // Stops the test here if there is no value, since the next line dereferences it.
  ASSERT_TRUE(snapshot.availableCapacityForImportantUsage.has_value());
  EXPECT_GT(*snapshot.availableCapacityForImportantUsage, 0);
  // A folder that does not exist gives no value, which callers can tell apart from a full disk.
  EXPECT_FALSE(currentSystemSnapshot(dir / "missing").availableCapacityForImportantUsage.has_value());
}

}  // namespace
}  // namespace platform::system

namespace platform::system {
namespace {

// FocusLost only takes Active to Inactive, and Restored only leaves Background; in other states
// they change nothing. Restoring a window therefore stops at Inactive until focus arrives.
TEST(ApplicationLifecycleWindowTest, WindowFocusAndMinimisingDriveTheState) {
  using S = ApplicationState;
  using W = WindowActivity;
  struct Step {
    W activity;
    S expected;
  };
  const Step steps[] = {
      {W::FocusLost, S::Inactive},   {W::FocusGained, S::Active}, {W::Minimized, S::Background},
      {W::FocusLost, S::Background},  // a minimised window losing focus stays in the background
      {W::Restored, S::Inactive},    {W::FocusGained, S::Active}, {W::Restored, S::Active},
  };
  ApplicationLifecycle lifecycle;
  std::vector<std::pair<S, S>> changes;
  auto observation = lifecycle.addObserver([&](S from, S to) { changes.emplace_back(from, to); });
  for (const auto& step : steps) {
    lifecycle.apply(step.activity);
    EXPECT_EQ(lifecycle.state(), step.expected);
  }
  // Seven steps, two of them without effect: FocusLost while minimised and the final Restored
  // while Active. Minimized goes from Active to Background as one change; passing through Inactive
  // would make the count six.
  EXPECT_EQ(changes.size(), 5u);  // only real changes are told
}

}  // namespace
}  // namespace platform::system
