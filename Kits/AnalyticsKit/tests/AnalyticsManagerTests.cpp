// The analytics manager: stamping, observers and injectors, batching on the virtual clock, and
// what an upload's outcome does to the stored events.
#include "AnalyticsFixture.h"

#include <AnalyticsKit/AnalyticsKitObserver.h>
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <AnalyticsKit/EventSenderImpl.h>

using namespace std::chrono_literals;

namespace orvik::analytics::test {
namespace {

/// Called on the manager's queue; read by the test after the call that told it has ended.
class CountingObserver final : public AnalyticsKitObserver {
 public:
  void eventWillBeSent(const Event& event) override { seen.push_back(event); }
  std::vector<Event> seen;
};

/// Called on the manager's queue; immutable.
class FixedInjector final : public AnalyticsKitPayloadInjector {
 public:
  explicit FixedInjector(nlohmann::json payload) : payload_(std::move(payload)) {}
  nlohmann::json supplementaryPayload() override { return payload_; }

 private:
  nlohmann::json payload_;
};

class AnalyticsManagerTests : public AnalyticsFixture {
 protected:
  void send(AnalyticsKitManagerImpl& manager, std::string type) { run(manager.sendEvent(std::move(type), "{}")); }

  static std::vector<std::string> types(const nlohmann::json& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.at("event_type").get<std::string>());
    return out;
  }
};

TEST_F(AnalyticsManagerTests, EventsAreStampedWithTheRunningIndexAndDeviceFields) {
  auto manager = makeManager();
  send(*manager, "first");
  send(*manager, "second");
  const auto events = stored(*manager);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].localEventIndex, 0);
  EXPECT_EQ(events[1].localEventIndex, 1);
  EXPECT_EQ(defaults->integer("LocalEventCount"), 2);
  EXPECT_EQ(events[0].eventType, "first");
  EXPECT_EQ(events[0].value, "{}");
  EXPECT_TRUE(events[0].online);
  EXPECT_EQ(events[0].vendorId, testDeviceFields().vendorId);
  EXPECT_EQ(events[0].osName, "iOS");
  EXPECT_EQ(events[0].screenDensity, "3");
  EXPECT_EQ(events[0].emittingAppVersion, "2.4.0");
  EXPECT_EQ(events[0].supplementaryFields, "{}");
  EXPECT_EQ(events[0].localTsMillis,
            std::chrono::duration_cast<std::chrono::milliseconds>(t.clock().now().time_since_epoch()).count());
}

TEST_F(AnalyticsManagerTests, TheCounterSurvivesANewManager) {
  defaults->setInteger("LocalEventCount", 41);
  auto manager = makeManager();
  send(*manager, "e");
  EXPECT_EQ(stored(*manager).at(0).localEventIndex, 41);
  EXPECT_EQ(defaults->integer("LocalEventCount"), 42);
}

TEST_F(AnalyticsManagerTests, InjectorsMergeInRegistrationOrderAndObserversAreToldOncePerRegistration) {
  auto manager = makeManager();
  auto first = std::make_shared<FixedInjector>(nlohmann::json{{"installation_id", "old"}, {"apps_flyer_id", "af"}});
  auto second = std::make_shared<FixedInjector>(nlohmann::json{{"installation_id", "new"}, {"event_type", "x"}});
  auto observer = std::make_shared<CountingObserver>();
  auto gone = std::make_shared<CountingObserver>();
  run(manager->addPayloadInjector(first));
  run(manager->addPayloadInjector(second));
  run(manager->addObserver(gone));
  run(manager->addObserver(observer));
  run(manager->addObserver(observer));  // a second registration of the same object changes nothing
  gone.reset();

  send(*manager, "with_extras");
  ASSERT_EQ(observer->seen.size(), 1u);
  const Event event = observer->seen[0];
  EXPECT_EQ(nlohmann::json::parse(*event.supplementaryFields),
            (nlohmann::json{{"installation_id", "new"}, {"apps_flyer_id", "af"}, {"event_type", "x"}}));
  EXPECT_EQ(event.jsonDictionary()["event_type"], "with_extras");

  run(manager->removeObserver(observer));
  run(manager->removePayloadInjector(first));
  run(manager->removePayloadInjector(second));
  send(*manager, "plain");
  EXPECT_EQ(observer->seen.size(), 1u);
  EXPECT_EQ(stored(*manager).back().supplementaryFields, "{}");
}

TEST_F(AnalyticsManagerTests, OneEventGoesAfterAQuietSecondAndAHalf) {
  auto manager = makeManager();
  send(*manager, "only");
  t.advance(1499ms);
  t.runUntilIdle();
  EXPECT_TRUE(server.requests().empty());
  t.advance(1ms);
  waitForUploads(1);
  EXPECT_EQ(types(uploads().at(0)), (std::vector<std::string>{"only"}));
  t.runUntil([&] { return stored(*manager).empty(); });
}

TEST_F(AnalyticsManagerTests, ASteadyStreamGoesAtEachBurstsHardDeadline) {
  auto manager = makeManager();
  send(*manager, "a");
  t.advance(1s);
  send(*manager, "b");
  t.advance(1s);
  send(*manager, "c");
  t.advance(1s);  // three seconds after "a"
  waitForUploads(1);
  EXPECT_EQ(types(uploads().at(0)), (std::vector<std::string>{"a", "b", "c"}));
  t.runUntil([&] { return stored(*manager).empty(); });
  send(*manager, "d");
  t.advance(1500ms);
  waitForUploads(2);
  EXPECT_EQ(types(uploads().at(1)), (std::vector<std::string>{"d"}));
}

TEST_F(AnalyticsManagerTests, TheTwentyFirstEventOfABurstSendsAtOnce) {
  auto manager = makeManager();
  for (int i = 0; i < 21; ++i) send(*manager, "e" + std::to_string(i));
  waitForUploads(1);  // no virtual time has passed
  EXPECT_EQ(uploads().at(0).size(), 21u);
  t.runUntil([&] { return stored(*manager).empty(); });
  send(*manager, "next");  // opens a new burst
  t.runUntilIdle();
  EXPECT_EQ(server.requests().size(), 1u);
  t.advance(1500ms);
  waitForUploads(2);
  EXPECT_EQ(types(uploads().at(1)), (std::vector<std::string>{"next"}));
}

TEST_F(AnalyticsManagerTests, EventsLeftFromAnEarlierRunGoWithTheFirstBatch) {
  {
    auto manager = makeManager();
    server.setFallback([](const auto&) { return platform::test::LoopbackAnswer::text("down", 503); });
    send(*manager, "old");
    t.advance(1500ms);
    waitForUploads(1);
  }
  server.setFallback([](const auto&) { return platform::test::LoopbackAnswer::text("ok"); });
  auto manager = makeManager();
  t.advance(10s);
  EXPECT_EQ(server.requests().size(), 1u);  // nothing is sent by itself at start
  send(*manager, "new");
  t.advance(1500ms);
  waitForUploads(2);
  EXPECT_EQ(types(uploads().at(1)), (std::vector<std::string>{"old", "new"}));
}

TEST_F(AnalyticsManagerTests, EventSenderImplReachesTheManagerFromAnyThread) {
  auto manager = makeManager();
  EventSenderImpl sender(manager);
  for (int i = 0; i < 3; ++i) sender.sendEvent("async", "{}");
  t.runUntil([&] { return stored(*manager).size() == 3; });
  std::vector<std::int64_t> got;
  for (const auto& e : stored(*manager)) got.push_back(e.localEventIndex);
  EXPECT_EQ(got, (std::vector<std::int64_t>{0, 1, 2}));
}

// The sender owns its calls: shut down (the quit) or let go with an event still on its way (its
// device fields come from the main loop), it lets the event reach the manager first, so the event
// is told to the observers as any other instead of arriving after the manager's shutdown or after
// the sender is gone.
TEST_F(AnalyticsManagerTests, AnEventSenderLetsItsCallsUnderWayReachTheManagerFirst) {
  for (const bool shutDown : {true, false}) {
    SCOPED_TRACE(shutDown ? "shut down" : "let go");
    auto manager = makeManager(std::nullopt, deviceFieldsFromTheMainLoop);
    auto observer = std::make_shared<CountingObserver>();
    run(manager->addObserver(observer));
    auto sender = std::make_unique<EventSenderImpl>(manager);
    sender->sendEvent("last", "{}");
    if (shutDown) {
      sender->shutdown();
    } else {
      sender.reset();
    }
    ASSERT_EQ(observer->seen.size(), 1u) << "the event was still on its way";
    EXPECT_EQ(observer->seen[0].eventType, "last");
  }
}

}  // namespace
}  // namespace orvik::analytics::test
