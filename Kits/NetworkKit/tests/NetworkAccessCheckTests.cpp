// The one-time network access check: one probe per installation shared by concurrent callers,
// the activity wait after a probe that cannot leave, the timeout that completes at once, and the
// flag and event that record completion.
#include <NetworkKit/NetworkAccessCheckerImpl.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackUDPListener.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using platform::system::ApplicationLifecycle;
using platform::system::ApplicationState;

// Keeps the checker's events in the order they were sent. Both methods take the lock, so the test
// may read the record while a check is still running on another thread.
class RecordingEventSender final : public NetworkAccessCheckerEventSender {
 public:
  void sendEvent(std::string_view name, std::string_view value) override {
    std::lock_guard lock(mutex_);
    // The pair builds its own strings from the two views, so the record stays readable after the
    // sender's buffers are gone.
    events_.emplace_back(name, value);
  }
  std::vector<std::pair<std::string, std::string>> events() const {
    // The copy is made under the lock; a returned reference would be read after the lock was
    // released.
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// Never reports a state: the probe can only time out.
class SilentConnection final : public UDPConnection {
 public:
  SilentConnection() : UDPConnection("192.0.2.1", 9) {}
  void start(platform::Executor) override {}
  void cancel() override {}
};

// Wires a checker to a loopback listener, a temporary store and a recording sender, all driven by
// one virtual clock. The member order matters: later members are built from earlier ones, and the
// loop, declared first, is destroyed last.
class NetworkAccessCheckTest : public ::testing::Test {
 protected:
  NetworkAccessCheckTest() {
    // The lifecycle object is shared by the whole process, so a state set by one test would carry
    // over to the next. It is reset before and after each test.
    ApplicationLifecycle::shared().reset();
    probe.host = "127.0.0.1";
    // The constructor body runs after all members are built, so the listener already has its port
    // here.
    probe.port = listener.port();
  }
  ~NetworkAccessCheckTest() override { ApplicationLifecycle::shared().reset(); }

  // Checkers made here share one store and one event record but each has its own launch date. A
  // test can thus stand in for a second process by calling this twice.
  std::unique_ptr<NetworkAccessCheckerImpl> makeChecker(platform::WallTime launchDate) {
    return std::make_unique<NetworkAccessCheckerImpl>(defaults, events, launchDate, probe);
  }

  // The activity wait's first sleep is the only timer left once the probe's outcome arrived.
  void waitForActivitySleep() {
    loop.runUntil(
        [&] { return loop.clock().pendingTimers() == 1 && loop.clock().timeToNextTimer() == std::optional(100ms); });
  }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  // Reads `dir.path()` in its initializer, so `dir` must stay declared above it. The same order
  // destroys the store before its directory.
  std::shared_ptr<platform::UserDefaults> defaults = std::make_shared<platform::UserDefaults>("checker", dir.path());
  std::shared_ptr<RecordingEventSender> events = std::make_shared<RecordingEventSender>();
  test::LoopbackUDPListener listener;
  NetworkAccessProbe probe;
};

TEST_F(NetworkAccessCheckTest, DoneFlagMeansNoProbeAndNoEvent) {
  // The flag is written before the checker is built, as if an earlier run had finished the check.
  defaults->setBool(NetworkAccessCheckerImpl::kRequestDoneKey, true);
  auto checker = makeChecker(loop.clock().now());
  EXPECT_TRUE(checker->isNetworkAccessRequestDone());
  auto check = platform::spawn(loop.executor(), checker->checkNetworkAccess());
  loop.runUntil([&] { return check.isDone(); });
  // Looked at only after the check is done, so a probe made on the way would have had its chance
  // to show up.
  EXPECT_TRUE(listener.datagrams().empty());
  EXPECT_TRUE(events->events().empty());
}

TEST_F(NetworkAccessCheckTest, ConcurrentCallersShareOneProbeAndOneEvent) {
  // Taken before the clock moves, so the check begins exactly 1.5 s after launch.
  const auto launch = loop.clock().now();
  loop.advance(1500ms);  // the SDK started a while before the check
  auto checker = makeChecker(launch);
  EXPECT_FALSE(checker->isNetworkAccessRequestDone());

  // Both calls are spawned before the loop is run to their end, so they overlap instead of
  // following one another.
  auto first = platform::spawn(loop.executor(), checker->checkNetworkAccess());
  auto second = platform::spawn(loop.executor(), checker->checkNetworkAccess());
  loop.runUntil([&] { return first.isDone() && second.isDone(); });

  // The probe's payload is a single zero byte. It is written as `std::string(1, '\0')` because the
  // literal "\0" would convert to an empty string. Comparing the whole vector checks both the
  // content and that only one datagram came.
  EXPECT_EQ(listener.datagrams(), std::vector<std::string>{std::string(1, '\0')});
  EXPECT_TRUE(checker->isNetworkAccessRequestDone());
  // The clock is virtual, so real time spent on the loopback exchange adds nothing: 1500 ms after
  // launch gives "1.5".
  EXPECT_EQ(events->events(), (std::vector<std::pair<std::string, std::string>>{
                                  {"launch_process_network_access_check_done", R"({"timeFromLaunch": "1.5"})"}}));

  // Done for good: another process (another checker over the same store) probes no more.
  auto later = makeChecker(loop.clock().now());
  loop.await(later->checkNetworkAccess());
  EXPECT_EQ(listener.datagrams().size(), 1u);
  EXPECT_EQ(events->events().size(), 1u);
}

// When the probe is refused, the check completes only after the app was seen active for three
// sleeps of 100 ms. Starting active, that takes 300 ms; starting away, the time before activation
// does not count towards the three.
TEST_F(NetworkAccessCheckTest, ProbeThatCannotLeaveWaitsForThreeActiveLooks) {
  struct Case {
    const char* name;
    ApplicationState stateAtStart;
  };
  const Case cases[] = {{"active", ApplicationState::Active},
                        {"background", ApplicationState::Background},
                        {"inactive", ApplicationState::Inactive}};
  for (const auto& c : cases) {
    // Every case gets its own loop, store and sender. With a shared store, the flag set by the
    // first case would make the next one skip its probe.
    platform::test::TestLoop caseLoop;
    ApplicationLifecycle::shared().reset();
    ApplicationLifecycle::shared().setState(c.stateAtStart);
    platform::test::TempDir caseDir;
    auto caseDefaults = std::make_shared<platform::UserDefaults>("checker", caseDir.path());
    auto caseEvents = std::make_shared<RecordingEventSender>();
    NetworkAccessProbe refused;
    refused.host = "255.255.255.255";  // refused at connect: nothing leaves the machine
    refused.port = 53;
    NetworkAccessCheckerImpl checker(caseDefaults, caseEvents, caseLoop.clock().now(), refused);

    auto check = platform::spawn(caseLoop.executor(), checker.checkNetworkAccess());
    caseLoop.runUntil([&] {
      // One timer, due in 100 ms, means the probe's outcome is in and the first sleep has begun.
      // The probe's own 2 s limit would not match.
      return caseLoop.clock().pendingTimers() == 1 && caseLoop.clock().timeToNextTimer() == std::optional(100ms);
    });
    // Summed in whole milliseconds and turned into seconds once at the end, so no rounding error
    // builds up before the comparison.
    auto elapsed = 0ms;
    if (c.stateAtStart != ApplicationState::Active) {
      // Lets the first sleep run out while the app is away. The 5 s that follow must bring the
      // check no closer to its end.
      caseLoop.advance(100ms);
      caseLoop.advance(5s);  // nothing moves while the app is away
      elapsed += 5100ms;
      EXPECT_FALSE(check.isDone()) << c.name;
      EXPECT_FALSE(checker.isNetworkAccessRequestDone()) << c.name;
      ApplicationLifecycle::shared().setState(ApplicationState::Active);
      // A sleep has to be armed before the clock moves again, otherwise the 299 ms below would not
      // be measured from its start.
      caseLoop.runUntil([&] { return caseLoop.clock().pendingTimers() == 1; });
    }
    // Stopping 1 ms short of 300 ms shows that two looks are not enough; the last millisecond
    // brings the third.
    caseLoop.advance(299ms);
    EXPECT_FALSE(check.isDone()) << c.name;
    caseLoop.advance(1ms);
    caseLoop.runUntil([&] { return check.isDone(); });
    elapsed += 300ms;

    EXPECT_TRUE(checker.isNetworkAccessRequestDone()) << c.name;
    // An assertion that stops the test, because the next check reads element 0.
    ASSERT_EQ(caseEvents->events().size(), 1u) << c.name;
    // The event reports time since launch, waiting included: 300 ms gives 0.3 for the active case,
    // and 5100 + 300 = 5400 ms gives 5.4 for the other two.
    EXPECT_EQ(caseEvents->events()[0].second,
              NetworkAccessCheckerImpl::eventValue(std::chrono::duration<double>(elapsed).count()))
        << c.name;
  }
}

TEST_F(NetworkAccessCheckTest, TimeoutCompletesAtOnceWithoutTheActivityWait) {
  // With the app in the background an activity wait could not finish, so a check that completes
  // here must have skipped it.
  ApplicationLifecycle::shared().setState(ApplicationState::Background);
  probe.connectionFactory = [](const std::string&, std::uint16_t) { return std::make_shared<SilentConnection>(); };
  auto checker = makeChecker(loop.clock().now());
  auto check = platform::spawn(loop.executor(), checker->checkNetworkAccess());
  // The only timer is the probe's time limit. Advancing before it is armed would leave it still to
  // run.
  loop.runUntil([&] { return loop.clock().pendingTimers() == 1; });
  loop.advance(2s);
  loop.runUntil([&] { return check.isDone(); });
  EXPECT_TRUE(checker->isNetworkAccessRequestDone());
  // `at(0)` throws if no event was sent, so a missing event fails the test cleanly. Launch and
  // check start together, so the value is the 2 s limit itself.
  EXPECT_EQ(events->events().at(0).second, R"({"timeFromLaunch": "2.0"})");
}

TEST_F(NetworkAccessCheckTest, ACheckerGoingAwayEndsItsCheckWithNothingRecorded) {
  // The probe cannot leave, so the check waits on the main loop for the app to become active.
  // Whether or not the app comes back, the cancelled wait ends: it must not look again and again.
  for (const bool appComesBack : {true, false}) {
    SCOPED_TRACE(appComesBack);
    platform::test::TestLoop caseLoop;
    ApplicationLifecycle::shared().reset();
    ApplicationLifecycle::shared().setState(ApplicationState::Background);
    platform::test::TempDir caseDir;
    auto caseDefaults = std::make_shared<platform::UserDefaults>("checker", caseDir.path());
    auto caseEvents = std::make_shared<RecordingEventSender>();
    NetworkAccessProbe refused;
    refused.host = "255.255.255.255";
    refused.port = 53;
    auto checker = std::make_unique<NetworkAccessCheckerImpl>(caseDefaults, caseEvents, caseLoop.clock().now(),
                                                              refused);
    auto check = platform::spawn(caseLoop.executor(), checker->checkNetworkAccess());
    caseLoop.runUntil([&] {
      return caseLoop.clock().pendingTimers() == 1 && caseLoop.clock().timeToNextTimer() == std::optional(100ms);
    });
    // The first sleep ends with the app still in the background, which leaves the check waiting
    // for a change of state.
    caseLoop.advance(100ms);
    ASSERT_FALSE(check.isDone());

    checker.reset();
    // Checked before the loop runs again: destroying the checker must itself remove the timers.
    EXPECT_EQ(caseLoop.clock().pendingTimers(), 0u);
    // A count of 1 is the test's own pointer, so neither the checker nor its check still holds the
    // sender.
    EXPECT_EQ(caseEvents.use_count(), 1);  // the check let go of what it held
    if (appComesBack) ApplicationLifecycle::shared().setState(ApplicationState::Active);
    // One second is room for ten sleeps of 100 ms, so a wait that went on looking would have time
    // to record something.
    caseLoop.advance(1s);
    caseLoop.runUntil([&] { return check.isDone(); });
    try {
      caseLoop.await(check.value());
      ADD_FAILURE() << "the check of a checker that went away ended normally";
    } catch (const std::exception& e) {
      // `ADD_FAILURE` does not throw, so this handler sees only what the check ended with.
      // Catching `std::exception` lets a wrong error be reported with its text.
      EXPECT_TRUE(platform::isCancellation(e)) << e.what();
    }
    EXPECT_TRUE(caseEvents->events().empty());
    // The flag stays unset, so an interrupted check does not count as the installation's one
    // check.
    EXPECT_FALSE(caseDefaults->boolValue(NetworkAccessCheckerImpl::kRequestDoneKey));
  }
}

// Uses the fewest digits that still read back as the same double, and keeps ".0" on whole numbers.
// That is why 0.3 stays "0.3" while 0.1 + 0.2, a different double, needs all its digits.
TEST(NetworkAccessEventValueTest, SecondsInShortestFormWithAFraction) {
  struct Case {
    double seconds;
    const char* expected;
  };
  const Case cases[] = {{2.0, R"({"timeFromLaunch": "2.0"})"},
                        {0.0, R"({"timeFromLaunch": "0.0"})"},
                        {0.3, R"({"timeFromLaunch": "0.3"})"},
                        {1.25, R"({"timeFromLaunch": "1.25"})"},
                        {0.1 + 0.2, R"({"timeFromLaunch": "0.30000000000000004"})"},
                        {123456.0, R"({"timeFromLaunch": "123456.0"})"}};
  for (const auto& c : cases) EXPECT_EQ(NetworkAccessCheckerImpl::eventValue(c.seconds), c.expected);
}

}  // namespace
}  // namespace orvik
