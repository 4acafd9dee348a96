// Tracking consent: status questions, a request with and without the prompt, the check of the
// platform's answer against what it records, the wait for an active app, and the status stream.
#include <Platform/Core/Json.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "TrackingFixture.h"

namespace orvik::test {
namespace {

using namespace std::chrono_literals;
using platform::system::ApplicationLifecycle;
using platform::system::ApplicationState;
using platform::system::TrackingAuthorization;
using platform::system::TrackingPromptScript;
using Status = platform::system::TrackingAuthorizationStatus;

// Parsing the value makes the comparisons independent of key order and spacing.
nlohmann::json valueOf(const RecordedEvent& event) { return platform::json::parse(event.value); }

class TrackingPermissionTest : public TrackingFixture {
 protected:
  // The token's own flow is covered elsewhere; here it is already sent, so requests post nothing.
  TrackingPermissionTest() { defaults->setBool("OrvikAttributionTokenSent", true); }
};

// One kit serves all the cases, so a status cached at construction or at the first question would
// fail from the second case on. The value 7 lies outside the enumerators: it counts as determined
// but not as authorized.
TEST_F(TrackingPermissionTest, StatusQuestionsReadThePlatformEachTime) {
  struct Case {
    Status status;
    bool determined;
    bool authorized;
    const char* name;
  };
  const Case cases[] = {{Status::NotDetermined, false, false, "not_determined"},
                        {Status::Restricted, true, false, "restricted"},
                        {Status::Denied, true, false, "denied"},
                        {Status::Authorized, true, true, "authorized"},
                        {static_cast<Status>(7), true, false, "unknown"}};
  auto kit = makeKit(false);
  for (const auto& c : cases) {
    TrackingAuthorization::shared().setStatus(c.status);
    EXPECT_EQ(kit->permission().isDetermined(), c.determined) << c.name;
    EXPECT_EQ(kit->permission().isAuthorized(), c.authorized) << c.name;
    EXPECT_EQ(kit->permission().authorizationStatusName(), c.name);
  }
}

TEST_F(TrackingPermissionTest, KitSeedsItsStreamFromThePlatformAndSetsTheLogger) {
  TrackingAuthorization::shared().setStatus(Status::Restricted);
  auto kit = makeKit(false);
  // Building the kit installs the logger process-wide; no request is needed for that.
  EXPECT_EQ(tracking::Logger::delegate(), logger);
  auto stream = kit->permission().statusStream();
  EXPECT_EQ(loop.await(stream.next()), TrackingPermissionStatus::denied);
  // Changes made outside a request are not observed.
  TrackingAuthorization::shared().setStatus(Status::Authorized);
  // A new stream starts with the subject's latest value. That is still the one seeded at
  // construction, although the platform now says authorized.
  EXPECT_EQ(loop.await(kit->permission().statusStream().next()), TrackingPermissionStatus::denied);
}

TEST_F(TrackingPermissionTest, DeterminedStatusShowsNoPrompt) {
  struct Case {
    Status status;
    bool firstLaunch;
    bool expectRestrictedEvent;
  };
  // The restricted event needs both a first launch and a determined status other than authorized.
  // The value 9 meets the second condition, so it is reported, under the name "unknown".
  const Case cases[] = {{Status::Authorized, true, false}, {Status::Authorized, false, false},
                        {Status::Denied, true, true},      {Status::Restricted, true, true},
                        {Status::Denied, false, false},    {static_cast<Status>(9), true, true}};
  for (const auto& c : cases) {
    const auto name = std::string(authorizationStatusName(c.status)) + (c.firstLaunch ? ", first launch" : "");
    TrackingAuthorization::shared().reset();
    // The executor is set again after each reset, as in the fixture's constructor, so that prompt
    // answers keep arriving on the test's loop.
    TrackingAuthorization::shared().setCompletionExecutor(loop.executor());
    TrackingAuthorization::shared().setStatus(c.status);
    auto caseEvents = std::make_shared<RecordingEvents>();
    // Built after the status is set, because the kit seeds its stream from the platform at
    // construction.
    TrackingKitImpl kit("install-1", "app-1", c.firstLaunch, caseEvents, logger, defaults, settings);
    auto stream = kit.permission().statusStream();

    EXPECT_EQ(loop.await(kit.permission().requestAuthorization()), c.status == Status::Authorized) << name;
    EXPECT_EQ(TrackingAuthorization::shared().promptCount(), 0u) << name;
    const auto sent = caseEvents->events();
    if (c.expectRestrictedEvent) {
      ASSERT_EQ(sent.size(), 1u) << name;
      EXPECT_EQ(sent[0].name, "att_tracking_authorization_restricted") << name;
      EXPECT_EQ(valueOf(sent[0]), (nlohmann::json{{"authorization_status", authorizationStatusName(c.status)}}))
          << name;
    } else {
      EXPECT_TRUE(sent.empty()) << name;
    }
    EXPECT_EQ(loop.await(stream.next()), permissionStatus(c.status)) << name << ": subject untouched";
  }
}

TEST_F(TrackingPermissionTest, PromptAndTheCheckOfWhatThePlatformRecords) {
  struct Case {
    const char* name;
    TrackingPromptScript script;
    bool result;
    const char* completedStatus;
    nlohmann::json extras;
    platform::Nanoseconds completedAfterAnswer;
    TrackingPermissionStatus streamed;
  };
  // A script holds the platform's answer, the delay before it, the status it records (nothing: the
  // answer itself) and how late it records it. In the "two seconds late" case the 0.5 s steps find
  // the status at the fourth step, hence `retry` and 2 s; in "never recorded" all 30 steps pass,
  // hence 15 s and no `retry`.
  const Case cases[] = {
      {"consent recorded at once",
       {Status::Authorized, 1s, std::nullopt, 0s},
       true,
       "authorized",
       nlohmann::json::object(),
       0s,
       TrackingPermissionStatus::granted},
      {"denied, recorded two seconds late",
       {Status::Denied, 1s, std::nullopt, 2s},
       false,
       "denied",
       {{"iosAttBug_detected", true}, {"iosAttBug_resolved", false}, {"retry", true}},
       2s,
       TrackingPermissionStatus::denied},
      {"authorized answered, denied recorded",
       {Status::Authorized, 1s, Status::Denied, 0s},
       false,
       "denied",
       {{"iosAttBug_detected", true}, {"iosAttBug_resolved", true}},
       0s,
       TrackingPermissionStatus::denied},
      {"never recorded",
       {Status::Denied, 1s, Status::NotDetermined, 0s},
       false,
       "not_determined",
       {{"iosAttBug_detected", true}, {"iosAttBug_resolved", false}},
       15s,
       TrackingPermissionStatus::notDetermined},
  };
  for (const auto& c : cases) {
    TrackingAuthorization::shared().reset();
    TrackingAuthorization::shared().setCompletionExecutor(loop.executor());
    TrackingAuthorization::shared().setPromptScript(c.script);
    auto caseEvents = std::make_shared<RecordingEvents>();
    // All cases are first launches, and still no restricted event is expected even when the user
    // denies: that event belongs to a status determined before the request.
    TrackingKitImpl kit("install-1", "app-1", true, caseEvents, logger, defaults, settings);
    auto stream = kit.permission().statusStream();
    // Takes the seeded value off the stream, so that the next one read is what the request
    // published.
    EXPECT_EQ(loop.await(stream.next()), TrackingPermissionStatus::notDetermined) << c.name;
    const auto start = loop.clock().now();

    EXPECT_EQ(loop.await(kit.permission().requestAuthorization()), c.result) << c.name;
    EXPECT_EQ(TrackingAuthorization::shared().promptCount(), 1u) << c.name;
    const auto sent = caseEvents->events();
    ASSERT_EQ(sent.size(), 2u) << c.name;
    EXPECT_EQ(sent[0].name, "att_tracking_authorization_requested") << c.name;
    EXPECT_EQ(valueOf(sent[0]), (nlohmann::json{{"authorization_status", "not_determined"}})) << c.name;
    EXPECT_EQ(sent[1].name, "att_tracking_authorization_completed") << c.name;
    auto expected = c.extras;
    expected["authorization_status"] = c.completedStatus;
    EXPECT_EQ(valueOf(sent[1]), expected) << c.name;
    // Exact equality works because both times come from the virtual clock. A denial recorded late
    // completes at 1 + 2 = 3 s, one never recorded at 1 + 15 = 16 s.
    EXPECT_EQ(sent[1].at - start, c.script.delay + c.completedAfterAnswer) << c.name;
    // Where nothing was recorded the status is still the seeded one, so there is no change to wait
    // for.
    if (c.streamed != TrackingPermissionStatus::notDetermined) {
      EXPECT_EQ(loop.await(stream.next()), c.streamed) << c.name;
    }
  }
  // The logger is shared by the four cases, and each one logs this line once.
  EXPECT_EQ(logger->count("ATT - Request tracking"), 4u);
}

TEST_F(TrackingPermissionTest, InactiveAppDelaysTheRequestUntilActive) {
  // The answer comes without delay, so only the inactive app can hold the request back.
  TrackingAuthorization::shared().setPromptScript({Status::Authorized, 0s, std::nullopt, 0s});
  ApplicationLifecycle::shared().setState(ApplicationState::Inactive);
  auto kit = makeKit(true);
  // Spawned instead of awaited: the request cannot finish until the state changes further down, so
  // awaiting it here would never return.
  auto request = platform::spawn(loop.executor(), kit->permission().requestAuthorization());
  // Twice the 15 s the check after a prompt may take: the wait for an active app does not give up
  // on such a limit, and even the requested event is held back.
  loop.advance(30s);
  EXPECT_FALSE(request.isDone());
  EXPECT_TRUE(events->events().empty());
  EXPECT_EQ(TrackingAuthorization::shared().promptCount(), 0u);

  ApplicationLifecycle::shared().setState(ApplicationState::Active);
  loop.runUntil([&] { return request.isDone(); }, true);
  EXPECT_TRUE(loop.await(request.value()));
  // The requested and the completed event, both sent only after the app became active.
  EXPECT_EQ(events->events().size(), 2u);
}

}  // namespace
}  // namespace orvik::test
