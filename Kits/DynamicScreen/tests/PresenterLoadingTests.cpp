// A screen from placement request to first display: events in order, metric samples, loader and
// view calls and log lines, for a held configuration, a fetch, its failures, a failing step, a
// released screen and a failed inflation; then retry, and the bounded waits.
#include "PresenterFixture.h"

#include <DynamicScreenCore/DynamicScreenError.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace screen_test;
using namespace std::chrono_literals;

using PresenterLoadingTest = ScreenFixture;

// One row of the outcome table: how to prepare the harness, and what must then be seen in the
// events and the log.
struct LoadingCase {
  const char* label;
  // Runs before the screen is made, so it can change any double or add loading steps.
  std::function<void(ScreenHarness&)> script;
  // True hands the configuration to the screen directly; false makes it go through the
  // synchroniser.
  bool holdConfiguration = false;
  std::vector<std::string> events;
  // Empty for a request that succeeds, in which case no failure event is looked up.
  std::optional<std::string> failureReason;
  std::string logFragment;
};

// Compares whole event lists, so an extra, missing or swapped event fails the case. Both ways of
// getting a configuration must give the same list.
TEST_F(PresenterLoadingTest, OutcomesAsEventsInOrder) {
  const std::vector<std::string> shown{"ds3_pl_placement_requested", "ds3_nfl_navigation_flow_started",
                                       "ds3_pl_placement_request_succeeded"};
  // A failed request ends with its failure event: the navigation flow must not be reported as
  // started.
  const std::vector<std::string> failed{"ds3_pl_placement_requested", "ds3_pl_placement_request_failed"};
  const std::vector<LoadingCase> cases{
      {"held configuration", [](ScreenHarness&) {}, true, shown, std::nullopt, "Page container successfully extracted"},
      {"fetched configuration", [](ScreenHarness&) {}, false, shown, std::nullopt,
       "Page container successfully extracted"},
      {"fetch error of the kit",
       [](ScreenHarness& f) {
         // An error of the kit and any other exception give the same reason, "no_configuration";
         // the two rows differ in the log text they look for.
         f.synchronizer->failure = std::make_exception_ptr(
             DynamicScreenError(DynamicScreenError::ErrorType::invalidConfiguration, std::string("bad archive")));
       },
       false, failed, "no_configuration", "error Error during DynamicConfiguration fetching [error]"},
      {"other fetch error",
       [](ScreenHarness& f) { f.synchronizer->failure = std::make_exception_ptr(std::runtime_error("socket closed")); },
       false, failed, "no_configuration", "Error during DynamicConfiguration fetching"},
      {"no container for the placement",
       [](ScreenHarness& f) {
         // The fetch succeeds but the pack has no graph for "onboarding", so the reason is
         // "invalid_configuration" and not "no_configuration".
         f.synchronizer->configuration = DynamicConfiguration(
             fixedUuid(3),
             std::make_shared<NavigationPack>(fixedUuid(1),
                                              std::map<std::string, std::shared_ptr<const NavigationGraph>>{}),
             {}, {});
       },
       false, failed, "invalid_configuration",
       "Cannot retrieve root page container in configuration for placement onboarding."},
      {"failing step",
       [](ScreenHarness& f) { f.steps.push_back(std::make_shared<RecordingStep>("a", f.stepRuns, true)); }, false,
       failed, "other", "Dynamic screen additional loading steps failure"},
      {"failed inflation", [](ScreenHarness& f) { f.inflater->fails = true; }, false, failed, "invalid_configuration",
       "critical Page Container Inflater could not allocate view controller, possibly empty - page container id: N/A - "
       "placement key: onboarding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new harness for each case, so events, log lines and step runs start empty. It is declared
    // before the screen and therefore outlives it, as the host closure requires.
    ScreenHarness f;
    c.script(f);
    auto screen = f.makeScreen(c.holdConfiguration ? std::optional(makeScreenConfiguration()) : std::nullopt);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.events->names(), c.events);
    if (c.failureReason) {
      EXPECT_EQ(f.events->named("ds3_pl_placement_request_failed").payload["failure_reason"], *c.failureReason);
    }
    EXPECT_TRUE(f.scopedLog.log->contains(c.logFragment)) << c.logFragment;
    // makeScreen passes this text as the app token. Searching all lines in each case covers the
    // error paths too, where parameters could easily slip into a message.
    for (const auto& line : f.scopedLog.log->lines) EXPECT_EQ(line.find("secret-app-token"), std::string::npos);
  }
}

TEST_F(PresenterLoadingTest, FetchedScreenRecordsEverySampleAndShowsTheContainerBehindTheLoader) {
  auto screen = makeScreen();
  loop.runUntilIdle();
  // Eight samples in total and eight different kinds found below mean that each was recorded
  // exactly once. Their order is not checked.
  ASSERT_EQ(metrics->samples.size(), 8u);
  const std::vector<std::string> kinds{
      "event:display_loading_screen@dynamic_screen", "start:request_configuration@dynamic_screen",
      "end:request_configuration@dynamic_screen",    "start:additional_loading_steps@dynamic_screen",
      "end:additional_loading_steps@dynamic_screen", "start:user_registration_status@dynamic_screen",
      "end:user_registration_status@dynamic_screen", "event:display_page_container@dynamic_screen"};
  for (const auto& kind : kinds) {
    EXPECT_NE(std::find(metrics->samples.begin(), metrics->samples.end(), kind), metrics->samples.end()) << kind;
  }
  ASSERT_TRUE(screen->pageContainerViewController());
  EXPECT_FALSE(screen->pageContainerViewContainer()->isHidden());
  EXPECT_TRUE(screen->loader()->viewController()->view()->isHidden()) << "hidden one turn after the loader's success";
  // Taken from container 10, which is portrait; the root container decides the orientations of the
  // screen.
  EXPECT_EQ(screen->supportedInterfaceOrientations(), platform::ui::interface_orientation_mask::portrait);
  EXPECT_EQ(inflater->inflated, std::vector<platform::Uuid>{fixedUuid(10)});
  // The screen's page container reaches the trackers and the event fields.
  const auto started = events->named("ds3_nfl_navigation_flow_started").payload;
  EXPECT_EQ(started["navigation_pack_id"], fixedUuid(1).uppercased());
  EXPECT_EQ(started["navigation_graph_id"], fixedUuid(2).uppercased());
  EXPECT_EQ(started["placement_request_id"], fixedUuid(91).lowercased());
  // The flow starts here, so there is no container it came from, and the field is left out rather
  // than sent empty.
  EXPECT_FALSE(started.contains("from_page_container_id"));
}

TEST_F(PresenterLoadingTest, HeldConfigurationShowsNoLoaderAndAsksNoOne) {
  // The network stays blocked for the whole test. A held configuration must get through without
  // waiting for it.
  network->block();
  auto screen = makeScreen(makeScreenConfiguration());
  loop.runUntilIdle();
  EXPECT_EQ(synchronizer->loads, 0);
  EXPECT_EQ(network->waits, 0);
  // Neither the loading screen nor the request may leave a sample, because neither takes place.
  for (const auto& sample : metrics->samples) {
    EXPECT_EQ(sample.find("display_loading_screen"), std::string::npos);
    EXPECT_EQ(sample.find("request_configuration"), std::string::npos);
  }
  EXPECT_TRUE(screen->pageContainerViewController());
}

TEST_F(PresenterLoadingTest, ErrorsReachTheLoaderAndRetryContinuesBehindTheFailedStep) {
  // Step "b" fails whenever it runs, so the retry can succeed only by going on with "c".
  steps = {std::make_shared<RecordingStep>("a", stepRuns), std::make_shared<RecordingStep>("b", stepRuns, true),
           std::make_shared<RecordingStep>("c", stepRuns)};
  // The registration check stays open, so the retry stops short of the display and the loader can
  // be examined in between.
  userStatus->checked = false;
  auto screen = makeScreen(std::nullopt, true);
  loop.runUntilIdle();
  auto loader = defaultLoader(*screen);
  ASSERT_TRUE(loader);
  EXPECT_TRUE(loader->didShowRetryButton());
  EXPECT_TRUE(loader->didShowCloseButton()) << "allowDismiss offers closing";
  EXPECT_EQ(loader->errorLabel()->text(), "An error occurred during additional loading step step b failed");
  // "c" is missing: the first failure stops the steps behind it.
  EXPECT_EQ(stepRuns, (std::vector<std::string>{"a", "b"}));

  // Retry clears the cached configuration, loads a second time, repeats the user status check and
  // hides its button. The steps are the exception: they continue where they stopped.
  loader->retryAction();
  loop.runUntilIdle();
  EXPECT_EQ(stepRuns, (std::vector<std::string>{"a", "b", "c"})) << "a failed step is not run again";
  EXPECT_EQ(synchronizer->clears, 1);
  EXPECT_EQ(synchronizer->loads, 2) << "retry fetches anew";
  EXPECT_EQ(userStatus->retries, 1);
  EXPECT_TRUE(loader->retryButton()->isHidden());

  // Ends the last wait, so the page container can now be displayed.
  userStatus->finishCheck();
  loop.runUntilIdle();
  // The retry has its own event and does not send the placement request a second time; the success
  // closes the same request that failed before.
  EXPECT_EQ(events->names(), (std::vector<std::string>{"ds3_pl_placement_requested", "ds3_pl_placement_request_failed",
                                                       "ds3_pl_retry_btn_clicked", "ds3_nfl_navigation_flow_started",
                                                       "ds3_pl_placement_request_succeeded"}));
  ASSERT_TRUE(screen->pageContainerViewController());
}

TEST_F(PresenterLoadingTest, ReleasedScreenReportsCancelledThroughTheCapturedClosure) {
  // Set before the screen is made, so the fetch stops at the gate and the screen can be released
  // while it is under way.
  synchronizer->gate = platform::detail::makeEvent();
  auto screen = makeScreen();
  loop.runUntilIdle();
  screen.reset();
  loop.runUntilIdle();
  // Lets the fetch finish after its screen has gone. The late result must end in a report, not in
  // a display.
  platform::detail::setEvent(synchronizer->gate);
  loop.runUntilIdle();
  EXPECT_EQ(events->names(),
            (std::vector<std::string>{"ds3_pl_placement_requested", "ds3_pl_placement_request_failed"}));
  // Sent although no screen is left to send it. The last log line checked below shows that the
  // event handler was nevertheless freed afterwards.
  EXPECT_EQ(events->named("ds3_pl_placement_request_failed").payload["failure_reason"], "cancelled");
  EXPECT_TRUE(scopedLog.log->contains("warning Placement 'onboarding' has been dismissed out-of-band."));
  EXPECT_TRUE(scopedLog.log->contains("DynamicScreenEventHandler has been deinitialized"));
}

TEST_F(PresenterLoadingTest, FailedInflationDismissesOnceThroughTheHost) {
  // Without a controller there is nothing to show, so the screen closes itself through the host
  // instead of staying on the loader.
  inflater->fails = true;
  auto screen = makeScreen(std::nullopt, true);
  loop.runUntilIdle();
  ASSERT_EQ(closureCalls.size(), 1u);
  EXPECT_EQ(closureCalls[0].screen, screen.get());
  EXPECT_TRUE(closureCalls[0].didDisplay) << "the context holds the page container by then";
  EXPECT_TRUE(closureCalls[0].animated);
  EXPECT_FALSE(screen->pageContainerViewController());
  // A close request after the automatic dismissal must not reach the host again.
  screen->presenter()->onCloseRequested();
  EXPECT_EQ(closureCalls.size(), 1u) << "the host's closure runs at most once";
}

// There are two waits, one after the other, each with its own limit. When a limit runs out, a
// warning is logged and loading goes on.
TEST_F(PresenterLoadingTest, NetworkAndRegistrationWaitsAreBounded) {
  network->block();
  userStatus->checked = false;
  auto screen = makeScreen();
  // Turning the loop until idle does not use up the limit, so the screen is still waiting and the
  // loader visible.
  loop.runUntilIdle();
  EXPECT_EQ(synchronizer->loads, 0) << "the request waits for the network access request";
  EXPECT_FALSE(screen->loader()->viewController()->view()->isHidden());

  // The first limit ends the wait for network access, and the fetch starts although access is
  // still blocked.
  loop.advance(DynamicScreenPresenter::kDefaultWaitLimit);
  EXPECT_EQ(synchronizer->loads, 1);
  EXPECT_TRUE(scopedLog.log->contains("warning The network access request is still not done"));
  EXPECT_FALSE(screen->pageContainerViewController()) << "still waiting for the registration check";

  // The second limit covers the registration check and starts after the first has ended, so a full
  // limit has to pass again.
  loop.advance(DynamicScreenPresenter::kDefaultWaitLimit);
  EXPECT_TRUE(scopedLog.log->contains("warning The user's registration check is still not done"));
  EXPECT_TRUE(screen->pageContainerViewController());
  // The check finishes after the container is already shown. It must have no effect, or the
  // container would be inflated a second time.
  userStatus->finishCheck();
  loop.runUntilIdle();
  EXPECT_EQ(inflater->inflated.size(), 1u) << "a late check does not display twice";
}

TEST_F(PresenterLoadingTest, NetworkAccessDoneBeforeTheLimitStartsTheRequestAtOnce) {
  network->block();
  auto screen = makeScreen();
  // One second is too short to reach the limit, so the request must still be waiting.
  loop.advance(1s);
  EXPECT_EQ(synchronizer->loads, 0);
  // Opening the network ends the wait by itself: the loop turns but time is not advanced, so the
  // load cannot come from the limit.
  network->open();
  loop.runUntilIdle();
  EXPECT_EQ(synchronizer->loads, 1);
  // The missing warning confirms that the wait ended through network access and not through the
  // limit.
  EXPECT_FALSE(scopedLog.log->contains("network access request is still not done"));
  EXPECT_TRUE(screen->pageContainerViewController());
}

}  // namespace
}  // namespace orvik
