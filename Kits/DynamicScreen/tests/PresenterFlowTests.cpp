// A shown screen answering the renderer: operations and their chains, page reports, image
// requests, navigation to a pushed screen, closing and returning to the app.
#include "PresenterFixture.h"

#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace screen_test;

// Starts each test from a screen that is installed on a window and has finished loading. It holds
// the presenter strongly, so tests about a presenter's release use ScreenFixture with a weak
// pointer instead.
struct ShownScreenFixture : ScreenFixture {
  ShownScreenFixture() {
    screen = makeScreen();
    driver.install(screen);
    loop.runUntilIdle();
    presenter = screen->presenter();
    // Cleared after the loop is idle, so the loading events are gone and a test sees just what it
    // triggers itself.
    events->events.clear();
  }
  // Needs at least one recorded event. It returns a copy, which stays valid when later events make
  // the vector grow.
  nlohmann::json lastPayload() const { return events->events.back().payload; }

  platform::ui::TestDriver driver{loop};
  std::shared_ptr<DynamicScreenViewController> screen;
  std::shared_ptr<DynamicScreenPresenter> presenter;
};

// The cases run in order on one screen and depend on each other. A request opens a new chain at
// index 0, and a result advances the running chain by one.
TEST_F(ShownScreenFixture, OperationsOpenAndAdvanceChains) {
  struct OperationCase {
    const char* label;
    std::function<void(DynamicScreenViewController&)> call;
    const char* event;
    std::int64_t index;
    nlohmann::json extra;  // key → expected value; null value: the key is absent
  };
  // A failure does not end its chain: sign-in gives 0, its failure 1, the later success 2. The
  // next request starts again at 0. The speech result continues the chain that the camera request
  // opened, so a result is not matched to its request by type.
  const std::vector<OperationCase> cases{
      {"one-time-code sign-in",
       [](auto& s) { s.onLoginOperationRequest(5, "p1"); },
       "ds3_operation_login_started",
       0,
       {{"auth_provider", "orvik-one-time-code"}}},
      {"its failure",
       [](auto& s) { s.onLoginOperationFailed(5); },
       "ds3_operation_login_failed",
       1,
       {{"auth_provider", "orvik-one-time-code"}}},
      {"then success",
       [](auto& s) { s.onLoginOperationSucceeded(5); },
       "ds3_operation_login_succeeded",
       2,
       {{"auth_provider", "orvik-one-time-code"}}},
      {"registration with apple",
       [](auto& s) { s.onRegisterOperationRequest(1, "p2"); },
       "ds3_operation_register_started",
       0,
       {{"auth_provider", "apple"}}},
      {"empty survey answer",
       [](auto& s) { s.onSurveyAnswerOperationForSurveyId("q1", {}, "p3"); },
       "ds3_operation_survey_answered",
       0,
       {{"survey_choice_question_id", "q1"}, {"survey_choice_selected_answer_ids", nlohmann::json::array()}}},
      {"camera permission",
       [](auto& s) { s.onPermissionRequestOperationStarted(2, "p4"); },
       "ds3_operation_permission_request_started",
       0,
       {{"permission_ids", {"camera"}}}},
      {"speech permission result",
       [](auto& s) { s.onPermissionRequestOperationSucceeded(5); },
       "ds3_operation_permission_request_succeeded",
       1,
       {{"permission_ids", {"speechRecognition"}}}},
      {"rating started",
       [](auto& s) { s.onRatingRequestOperationStartedFromPageId("p5"); },
       "ds3_operation_rating_request_started",
       0,
       {{"elapsed_ms_since_started", nullptr}, {"error_message", nullptr}}},
      {"rating failed",
       [](auto& s) { s.onRatingRequestOperationFailed(1500, "declined"); },
       "ds3_operation_rating_request_failed",
       1,
       {{"elapsed_ms_since_started", 1500}, {"error_message", "declined"}}},
  };
  std::set<std::string> operationIds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Counting before and after shows that each call sends exactly one event, so back() below is
    // the event of this case.
    const auto before = events->events.size();
    c.call(*screen);
    ASSERT_EQ(events->events.size(), before + 1);
    EXPECT_EQ(events->events.back().name, c.event);
    const auto payload = lastPayload();
    EXPECT_EQ(payload["operation_chain_index"], c.index);
    EXPECT_EQ(payload["operation_chain_origin"], "user");
    // Container 10 is the root of the "onboarding" graph, and ids of containers are reported in
    // upper case.
    EXPECT_EQ(payload["operation_chain_origin_page_container_id"], fixedUuid(10).uppercased());
    for (const auto& [key, value] : c.extra.items()) {
      if (value.is_null()) {
        EXPECT_FALSE(payload.contains(key)) << key;
      } else {
        EXPECT_EQ(payload[key], value) << key;
      }
    }
    operationIds.insert(payload["operation_id"].get<std::string>());
  }
  // Nine calls must leave nine different ids in the set: events in one chain share the chain, not
  // the operation id.
  EXPECT_EQ(operationIds.size(), cases.size()) << "one operation id per event";
}

// Checks that a bad call leaves no trace but its log line, and that a call which sends nothing can
// still change the chain.
TEST_F(ShownScreenFixture, BadOperationCallsAreLoggedAndDropped) {
  screen->onLoginOperationSucceeded(0);  // no chain yet
  screen->onLoginOperationRequest(6, "p");
  screen->onPermissionRequestOperationStarted(-1, "p");
  // Leaving takes index 0 of a new chain without an event, so the next result has index 1 and
  // still names page "p9" as its origin.
  screen->onLeaveOperationFromPageId("p9");  // starts a chain, sends nothing
  EXPECT_TRUE(events->events.empty());
  EXPECT_TRUE(scopedLog.log->contains("error An operation result without a started operation chain was dropped"));
  EXPECT_TRUE(scopedLog.log->contains("error Unhandeled account provider value 6"));
  EXPECT_TRUE(scopedLog.log->contains("error Unhandeled permission request type -1"));
  // This result has no rating request before it; it is accepted because it advances whichever
  // chain is running.
  screen->onRatingRequestOperationSucceeded(10);
  EXPECT_EQ(lastPayload()["operation_chain_origin_page_id"], "p9") << "the leave chain was advanced";
  EXPECT_EQ(lastPayload()["operation_chain_index"], 1);
}

TEST_F(ShownScreenFixture, PageReportsCarryTheFlowAndTheirOwnFields) {
  // The loop has not been advanced since the flow started, hence 0 milliseconds elapsed below.
  presenter->onPageContainerDisplayed();
  EXPECT_EQ(events->events.back().name, "ds3_pcl_page_container_displayed");
  EXPECT_EQ(lastPayload()["elapsed_ms_since_flow_started"], 0);
  EXPECT_EQ(lastPayload()["page_container_type"], "sp_container");
  // Layer type 0 is reported as "static"; 1 and the unlisted value 7 both come out as "moving".
  for (auto [layerType, text] : {std::pair{0, "static"}, std::pair{1, "moving"}, std::pair{7, "moving"}}) {
    // The elapsed time is given in seconds and reported in whole milliseconds: 2.0005 s is 2000.5
    // ms and is sent as 2000.
    presenter->onPageChanged(1, 3, "a", "b", layerType, 2.0005);
    EXPECT_EQ(lastPayload()["layer"], text);
    EXPECT_EQ(lastPayload()["elapsed_ms_since_flow_started"], 2000);
  }
  // An empty action type is passed on as an empty string, not left out.
  presenter->onEmbeddedUIViewActionType("", "", "p1", "e1", 0.5);
  EXPECT_EQ(lastPayload()["action_type"], "");
  // The action type becomes part of the event name, here "ds3_wpl_action_done". The retry count
  // belongs to the retry event alone, so it must be absent here.
  presenter->onWebPageActionType("done", "1", "p1", "https://w.example/x", 0.25);
  EXPECT_EQ(events->events.back().name, "ds3_wpl_action_done");
  EXPECT_FALSE(lastPayload().contains("retries"));
  presenter->onWebPageRetryClicked(*platform::net::URL::parse("https://w.example/x"), 3, "p1");
  EXPECT_EQ(lastPayload()["retries"], 3);
  presenter->onPageDidAppear("p1", {"cap"});
  EXPECT_EQ(lastPayload()["page_capabilities"], nlohmann::json::array({"cap"}));
}

TEST_F(ScreenFixture, PageAppearanceBeforeTheFirstDisplayIsNotReported) {
  auto screen = makeScreen();  // never shown on a window: no navigation start date
  loop.runUntilIdle();
  events->events.clear();
  // Page appearance depends on the navigation start date, which this screen lacks, so the call is
  // dropped. The container report below goes out even without it.
  screen->presenter()->onPageDidAppear("p1", {});
  EXPECT_TRUE(events->events.empty());
  screen->presenter()->onPageContainerDisplayed();
  EXPECT_EQ(events->names(), std::vector<std::string>{"ds3_pcl_page_container_displayed"});
}

// Two equal requests must lead to two loads: the second is neither merged with the first nor
// answered from its result.
TEST_F(ShownScreenFixture, ImageRequestsGoThroughTheAssetLoaderEachWithItsOwnAttempt) {
  images->network["https://img.example/a@3.png"] = true;
  // Shared and atomic, since a completion may run on another thread or later than the frame that
  // made the request.
  auto done = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 2; ++i) {
    // The addresses arrive as JSON, with the image scale as a string key.
    presenter->loadImageWithiPhoneURLs(nlohmann::json{{"3", "https://img.example/a@3.png"}}, nullptr, nullptr, "page",
                                       [done](std::optional<platform::ui::Image> image) {
                                         if (image) ++*done;
                                       });
  }
  loop.runUntil([&] { return *done == 2; });
  // The double guards its records with this mutex, so the list is read under it.
  std::lock_guard lock(images->mutex);
  EXPECT_EQ(images->loads.size(), 2u);
}

// The presenter owns the renderer's image loads: a screen going away with a load still on the
// network ends it before the presenter is gone, its completion called once with no image.
TEST_F(ScreenFixture, AScreenGoingAwayEndsItsImageLoadsUnderWay) {
  auto screen = makeScreen();
  loop.runUntilIdle();
  // Weak, so the test itself does not keep the presenter alive. The lock() in the request below
  // lasts for that one statement.
  std::weak_ptr<DynamicScreenPresenter> presenter = screen->presenter();
  images->network["https://img.example/a@3.png"] = true;
  // Makes the provider hold the load open, so the screen can go away in the middle of it.
  images->holdLoads = true;
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto gotImage = std::make_shared<std::atomic<bool>>(false);
  presenter.lock()->loadImageWithiPhoneURLs(nlohmann::json{{"3", "https://img.example/a@3.png"}}, nullptr, nullptr,
                                            "page", [calls, gotImage](std::optional<platform::ui::Image> image) {
                                              *gotImage = image.has_value();
                                              ++*calls;
                                            });
  // Waits until the load is really at the provider; releasing the screen earlier would test the
  // case of a load not yet begun.
  loop.runUntil([&] { return images->loadsHeld.load() == 1; });

  // Drops the test's reference, after which nothing else may hold the screen or its presenter.
  screen.reset();
  loop.runUntilIdle();
  ASSERT_TRUE(presenter.expired());
  EXPECT_EQ(images->loadsHeld.load(), 0) << "a load outlived its presenter";
  EXPECT_EQ(calls->load(), 1);
  EXPECT_FALSE(gotImage->load());
  // Two hours of loop time let any timeout or retry left behind fire. A second call of the
  // completion would then show in the count.
  loop.advance(std::chrono::hours(2));
  EXPECT_EQ(calls->load(), 1);
}

// A request made just before its screen goes away, whose load has not begun: its block is still
// called once.
TEST_F(ScreenFixture, AnImageRequestNotBegunWhenItsScreenGoesIsStillAnsweredOnce) {
  auto screen = makeScreen();
  loop.runUntilIdle();
  std::weak_ptr<DynamicScreenPresenter> presenter = screen->presenter();
  images->network["https://img.example/a@3.png"] = true;
  auto calls = std::make_shared<std::atomic<int>>(0);
  presenter.lock()->loadImageWithiPhoneURLs(nlohmann::json{{"3", "https://img.example/a@3.png"}}, nullptr, nullptr,
                                            "page", [calls](std::optional<platform::ui::Image>) { ++*calls; });
  screen.reset();
  loop.runUntilIdle();
  ASSERT_TRUE(presenter.expired());
  // Time passes here as well, so that a late second answer would be noticed.
  loop.advance(std::chrono::hours(2));
  EXPECT_EQ(calls->load(), 1);
}

// The page container's preload is the presenter's too: a screen going away while its images still
// preload ends the preload, and no preload holds the image provider afterwards.
TEST_F(ScreenFixture, AScreenGoingAwayEndsItsPreloadUnderWay) {
  // Has to be set before the screen is made, as the preload takes its addresses from the page in
  // this configuration.
  synchronizer->configuration = makeScreenConfiguration("https://img.example/p@3.png");
  images->holdPreloads = true;
  auto screen = makeScreen();
  loop.runUntil([&] { return images->preloadsHeld.load() == 1; });
  std::weak_ptr<DynamicScreenPresenter> presenter = screen->presenter();
  // The page's one image, under scale 3, must be the sole content of the sole preload.
  ASSERT_EQ(images->preloads, (std::vector<std::vector<std::string>>{{"https://img.example/p@3.png"}}));

  screen.reset();
  loop.runUntilIdle();
  ASSERT_TRUE(presenter.expired());
  EXPECT_EQ(images->preloadsHeld.load(), 0) << "a preload outlived its presenter";
  const std::weak_ptr<ScriptedImageProvider> provider = images;
  // Gives up the fixture's own reference. With the screen gone too, the weak pointer expires
  // unless a forgotten task still owns the provider.
  images.reset();
  EXPECT_TRUE(provider.expired()) << "a preload still holds the image provider";
}

TEST_F(ShownScreenFixture, NavigationPushesAScreenAndReportsTheAction) {
  // An unknown target is logged and otherwise ignored: no screen is presented.
  presenter->didTriggerNavigationTarget("nowhere", 0);
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_TRUE(scopedLog.log->contains("Error can't navigate to target nowhere"));

  presenter->didTriggerNavigationTarget("next", 1);
  loop.runUntilIdle();
  // A borrowed pointer, valid while the screen is presented. It must not be used after the close
  // below.
  auto* pushed = dynamic_cast<DynamicScreenViewController*>(screen->presentedViewController());
  ASSERT_TRUE(pushed);
  EXPECT_EQ(inflater->inflated.back(), fixedUuid(11)) << "the first action with the key decides";
  // A pushed screen is addressed by its container and has no placement of its own, so its key
  // reads "N/A".
  EXPECT_EQ(pushed->presenter()->placementKey(), "N/A");
  EXPECT_EQ(pushed->presenter()->pageContainerId(), fixedUuid(11).uppercased());
  const auto action = events->named("ds3_nfl_navigation_action_done").payload;
  // The request id of the first screen follows the flow into the pushed one. It is reported in
  // lower case, the container ids in upper case.
  EXPECT_EQ(action["placement_request_id"], fixedUuid(91).lowercased());
  EXPECT_EQ(action["from_page_container_id"], fixedUuid(10).uppercased());
  EXPECT_EQ(action["to_page_container_id"], fixedUuid(11).uppercased());
  EXPECT_EQ(synchronizer->loads, 1) << "the pushed screen inherits the configuration";

  // Closing the pushed screen removes only it; the host hears nothing.
  pushed->presenter()->onPageContainerRequestClosingWithTransitionStyle(1, "p");
  loop.runUntilIdle();
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_TRUE(closureCalls.empty());
}

TEST_F(ShownScreenFixture, ReturnFromTheThirdScreenEndsTheFlowOnceWithTheOnboardingReport) {
  exitStatus = DynamicScreenExitStatus::finishedOnboarding();
  // Builds a stack of containers 10, 11 and 12. The loop has to become idle after each step, so
  // that the new screen is there to navigate further.
  presenter->didTriggerNavigationTarget("next", 1);
  loop.runUntilIdle();
  auto* second = dynamic_cast<DynamicScreenViewController*>(screen->presentedViewController());
  ASSERT_TRUE(second);
  second->presenter()->didTriggerNavigationTarget("third", 1);
  loop.runUntilIdle();
  auto* third = dynamic_cast<DynamicScreenViewController*>(second->presentedViewController());
  ASSERT_TRUE(third);
  events->events.clear();

  // Called on the topmost screen. The host closure and the report are checked without turning the
  // loop, so both must happen within this call.
  third->presenter()->onPageContainerRequestReturnToAppWithTransitionStyle(0, "last-page");
  ASSERT_EQ(closureCalls.size(), 1u);
  EXPECT_EQ(closureCalls[0].screen, screen.get()) << "the first screen of the stack goes to the host";
  EXPECT_TRUE(closureCalls[0].animated);
  ASSERT_EQ(events->names(), std::vector<std::string>{"ds3_operation_onboarding_completed"});
  // No operation ran on the third screen, so the report opens a new chain at 0, with that screen's
  // container 12 and page as its origin.
  EXPECT_EQ(events->events[0].payload["operation_chain_index"], 0);
  EXPECT_EQ(events->events[0].payload["operation_chain_origin_page_id"], "last-page");
  EXPECT_EQ(events->events[0].payload["operation_chain_origin_page_container_id"], fixedUuid(12).uppercased());

  third->presenter()->onPageContainerRequestReturnToAppWithTransitionStyle(0, "last-page");
  EXPECT_EQ(closureCalls.size(), 1u) << "each wireframe calls the host once";
}

TEST_F(ShownScreenFixture, ClosingTheFirstScreenReportsAgainstTheRunningChain) {
  exitStatus = DynamicScreenExitStatus::finishedOnboarding();
  // Registration request and success take indexes 0 and 1 of the chain, so the onboarding report
  // sent on closing gets 2 instead of opening a chain of its own.
  screen->onRegisterOperationRequest(0, "p");
  screen->onRegisterOperationSucceeded(0);
  presenter->onPageContainerRequestClosingWithTransitionStyle(0, "p");
  ASSERT_EQ(closureCalls.size(), 1u);
  EXPECT_EQ(events->events.back().name, "ds3_operation_onboarding_completed");
  EXPECT_EQ(lastPayload()["operation_chain_index"], 2);
  exitStatus = {};
}

// The host is still called once; it is the status it returns that decides whether an onboarding
// report follows.
TEST_F(ShownScreenFixture, AnEmptyExitStatusReportsNothing) {
  presenter->onPageContainerRequestClosingWithTransitionStyle(0, "p");
  ASSERT_EQ(closureCalls.size(), 1u);
  EXPECT_TRUE(events->events.empty());
}

}  // namespace
}  // namespace orvik
