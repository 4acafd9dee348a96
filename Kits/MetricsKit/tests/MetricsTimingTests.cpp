// The metrics kit's stack of open timings: pairing, elapsed time, the bound, and the hand-off to
// the event sender outside the kit's lock.
#include <MetricsKit/MetricsEventSender.h>
#include <MetricsKit/MetricsKitImpl.h>
#include <MetricsKit/MetricsLogger.h>

#include <Platform/System/MetricPayloads.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace orvik::metrics {
namespace {

// One delivery, with the value parsed so that tests can check single fields.
struct Sent {
  std::string type;
  nlohmann::json value;
};

/// Any thread.
class RecordingSender final : public MetricsEventSender {
 public:
  // Optionally re-enters the kit, then records, then runs the one-time callback. The parse throws
  // on text that is not JSON, which would travel back through the kit to the caller of sendMetric.
  void sendEvent(std::string_view type, std::string_view value) override {
    // Calling back into the kit from here must not deadlock: the kit's lock is not held.
    if (reenter && kit) (void)kit->openMetrics();
    {
      std::lock_guard lock(mutex);
      sent.push_back({std::string(type), nlohmann::json::parse(value)});
    }
    // The exchange empties onSend before the call, so a sample sent by the callback cannot start
    // it again. The call sits outside the mutex scope, so the callback may use the recorder
    // without locking the mutex twice.
    if (auto next = std::exchange(onSend, nullptr)) next();
  }
  /// Called once, after the next event is recorded.
  std::function<void()> onSend;
  std::mutex mutex;
  std::vector<Sent> sent;
  bool reenter = false;
  // Set by the test, because the fixture has to create the sender before the kit that takes it.
  MetricsKitImpl* kit = nullptr;
};

// Gives each test a kit with its own registry and a recording sender, but no logger. No test here
// delivers a platform payload, so the endpoint address only has to parse.
class MetricsTimingTests : public ::testing::Test {
 protected:
  MetricsTimingTests()
      : sender(std::make_shared<RecordingSender>()),
        kit(nullptr, sender,
            MetricsConfig(*platform::net::URL::parse("http://127.0.0.1:9/m"), std::nullopt, "tok", "2.4.0", "inst"),
            &payloads) {}

  // Declaration order matters: the kit's constructor takes the registry and the sender, so both
  // must be built before it, and the kit is destroyed first.
  platform::test::TestLoop t;
  platform::system::MetricPayloads payloads;
  std::shared_ptr<RecordingSender> sender;
  MetricsKitImpl kit;
};

TEST_F(MetricsTimingTests, AStartAndItsEndAreSentWithTheElapsedTime) {
  const auto id = platform::Uuid::random();
  kit.sendMetric(MetricType::start(id), "app_launch_onboarding", "psdk");
  // Moves the clock the kit reads, so no real time passes. The start is stamped at T and the end
  // is measured at T + 2.5 s, which makes the expected 2.5 exact enough to compare.
  t.clock().advance(2500ms);
  kit.sendMetric(MetricType::end(id), "app_launch_onboarding", "psdk");

  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_EQ(sender->sent[0].type, "metrics#psdk#app_launch_onboarding_start");
  EXPECT_EQ(sender->sent[1].type, "metrics#psdk#app_launch_onboarding_end");

  const auto& start = sender->sent[0].value;
  EXPECT_EQ(start["metric"]["type"], (nlohmann::json{{"start", {{"_0", id.uppercased()}}}}));
  EXPECT_EQ(start["metric"]["category"], "app_launch_onboarding");
  EXPECT_EQ(start["metric"]["subsystem"], "psdk");
  EXPECT_TRUE(start["metric"]["date"].is_number());
  EXPECT_FALSE(start.contains("elapsed_time_since_started"));
  // Empty because the event is built before the start is pushed; the end's list is empty too,
  // because its start is removed before that event is built.
  EXPECT_EQ(start["metrics_stack"], nlohmann::json::array());

  const auto& end = sender->sent[1].value;
  EXPECT_DOUBLE_EQ(end["elapsed_time_since_started"].get<double>(), 2.5);
  EXPECT_EQ(end["metrics_stack"], nlohmann::json::array());
  EXPECT_TRUE(kit.openMetrics().empty());
}

// With the outer start at 0 s, the inner start and the tap at 1 s and both ends at 2 s, the
// elapsed times are 2 - 1 = 1 and 2 - 0 = 2. The listed stacks have 0, 1, 2, 1 and 0 entries.
TEST_F(MetricsTimingTests, NestedTimingsListTheOtherOpenStarts) {
  const auto outer = platform::Uuid::random();
  const auto inner = platform::Uuid::random();
  kit.sendMetric(MetricType::start(outer), "app_launch_splash_screen", "psdk");
  t.clock().advance(1s);
  kit.sendMetric(MetricType::start(inner), "app_launch_onboarding", "psdk");
  kit.sendMetric(MetricType::event(), "tap", "psdk");
  t.clock().advance(1s);
  kit.sendMetric(MetricType::end(inner), "other_category", "other");  // paired by id only
  kit.sendMetric(MetricType::end(outer), "app_launch_splash_screen", "psdk");

  ASSERT_EQ(sender->sent.size(), 5u);
  EXPECT_EQ(sender->sent[1].value["metrics_stack"].size(), 1u);  // the inner start lists the outer, not itself
  EXPECT_EQ(sender->sent[2].type, "metrics#psdk#tap_event");
  EXPECT_EQ(sender->sent[2].value["metrics_stack"].size(), 2u);
  EXPECT_FALSE(sender->sent[2].value.contains("elapsed_time_since_started"));
  EXPECT_EQ(sender->sent[3].type, "metrics#other#other_category_end");
  EXPECT_DOUBLE_EQ(sender->sent[3].value["elapsed_time_since_started"].get<double>(), 1.0);
  EXPECT_EQ(sender->sent[3].value["metrics_stack"].size(), 1u);
  EXPECT_EQ(sender->sent[3].value["metrics_stack"][0]["category"], "app_launch_splash_screen");
  EXPECT_DOUBLE_EQ(sender->sent[4].value["elapsed_time_since_started"].get<double>(), 2.0);
  EXPECT_TRUE(kit.openMetrics().empty());
}

TEST_F(MetricsTimingTests, UnmatchedEndsAndDuplicatesAreDropped) {
  kit.sendMetric(MetricType::end(platform::Uuid::random()), "c", "s");
  EXPECT_TRUE(sender->sent.empty());

  const auto id = platform::Uuid::random();
  kit.sendMetric(MetricType::start(id), "first", "s");
  t.clock().advance(1s);
  // The same id one second later gives a different date, so this is no duplicate and both starts
  // are open. The end then takes the first match from the front of the stack, \"first\".
  kit.sendMetric(MetricType::start(id), "second", "s");
  kit.sendMetric(MetricType::end(id), "c", "s");
  ASSERT_EQ(kit.openMetrics().size(), 1u);
  EXPECT_EQ(kit.openMetrics()[0].category, "second");  // the older start was paired

  // A sample equal in every field (same time) to an open one is ignored.
  const auto same = platform::Uuid::random();
  // The clock does not move between this call and its repeat, so both samples carry the same date
  // and compare equal.
  kit.sendMetric(MetricType::start(same), "dup", "s");
  const auto before = sender->sent.size();
  kit.sendMetric(MetricType::start(same), "dup", "s");
  EXPECT_EQ(sender->sent.size(), before);
  // The two are \"second\", which never met an end, and a single \"dup\".
  EXPECT_EQ(kit.openMetrics().size(), 2u);
}

TEST_F(MetricsTimingTests, TheStackOfOpenStartsIsBounded) {
  std::vector<platform::Uuid> ids;
  // Makes 64 + 5 = 69 starts. Each of the last five, phase64 to phase68, pushes out the oldest, so
  // phase0 to phase4 go and phase5 to phase68 remain.
  for (std::size_t i = 0; i < MetricsKitImpl::kMaxOpenMetrics + 5; ++i) {
    ids.push_back(platform::Uuid::random());
    kit.sendMetric(MetricType::start(ids.back()), "phase" + std::to_string(i), "s");
  }
  const auto open = kit.openMetrics();
  ASSERT_EQ(open.size(), MetricsKitImpl::kMaxOpenMetrics);
  EXPECT_EQ(open.front().category, "phase5");  // the oldest were dropped
  // The last event was built while the stack was full and before its own eviction, so it may list
  // the full 64 but no more.
  EXPECT_LE(sender->sent.back().value["metrics_stack"].size(), MetricsKitImpl::kMaxOpenMetrics);

  const auto before = sender->sent.size();
  kit.sendMetric(MetricType::end(ids[0]), "phase0", "s");  // its start was dropped
  EXPECT_EQ(sender->sent.size(), before);
}

TEST_F(MetricsTimingTests, TheSenderMayCallBackIntoTheKit) {
  sender->reenter = true;
  sender->kit = &kit;
  // This sample is made while the outer call is handing over. The nested sendMetric finds
  // handingOver_ set, queues its event and returns; the outer loop then delivers it second.
  sender->onSend = [this] { kit.sendMetric(MetricType::event(), "from_the_sender", "s"); };
  kit.sendMetric(MetricType::event(), "reentrant", "s");
  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_EQ(sender->sent[0].type, "metrics#s#reentrant_event");
  EXPECT_EQ(sender->sent[1].type, "metrics#s#from_the_sender_event");
}

/// Holds the first "send" log line (written between a sample's stack step and its hand-over)
/// until released. Any thread.
class GateLogger final : public MetricsLoggerDelegate {
 public:
  void log(LogLevel, std::string_view message, std::exception_ptr, std::string_view, std::string_view, std::string_view,
           std::string_view, int) override {
    if (message.rfind("\xF0\x9F\x93\x90Send metric event", 0) != 0) return;
    std::unique_lock lock(mutex);
    // Only the first matching line blocks. held stays true, so the line for the end passes
    // straight through later.
    if (held) return;
    held = true;
    changed.notify_all();
    // The wait gives up the mutex while blocked, which lets waitUntilHeld see held and lets
    // release set its flag. The predicate also covers a release that comes before the wait.
    changed.wait(lock, [&] { return released; });
  }
  void waitUntilHeld() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
};

// The starter thread is parked inside send with handingOver_ set, so the end sent from the test
// thread is only queued and that call returns at once. After the release the starter delivers the
// start, loops and delivers the end. If each caller delivered its own event, the end would arrive
// first.
TEST_F(MetricsTimingTests, SamplesReachTheSenderInTheOrderOfTheirStackSteps) {
  auto gate = std::make_shared<GateLogger>();
  MetricsLogger::setDelegate(gate);
  const auto id = platform::Uuid::random();
  std::thread starter([&] { kit.sendMetric(MetricType::start(id), "phase", "psdk"); });
  gate->waitUntilHeld();  // the start's step is done; its hand-over has not reached the sender
  kit.sendMetric(MetricType::end(id), "phase", "psdk");
  gate->release();
  // The starter delivers both events, so after the join nothing writes to the recorder and it can
  // be read without its mutex.
  starter.join();
  // The delegate is process-wide, so it is taken out before later tests log through it and block.
  MetricsLogger::setDelegate(nullptr);
  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_EQ(sender->sent[0].type, "metrics#psdk#phase_start");
  EXPECT_EQ(sender->sent[1].type, "metrics#psdk#phase_end");
  EXPECT_TRUE(kit.openMetrics().empty());
}

// The one subscriber is the forwarder made by the fixture's kit.
TEST_F(MetricsTimingTests, CreatingTheKitSubscribesItsForwarder) { EXPECT_EQ(payloads.subscriberCount(), 1u); }

TEST(MetricTypeText, TextFormsAndDescriptions) {
  const auto id = platform::Uuid::random();
  EXPECT_EQ(toString(MetricType::start(id)), "start");
  EXPECT_EQ(toString(MetricType::end(id)), "end");
  EXPECT_EQ(toString(MetricType::event()), "event");
  EXPECT_EQ(nlohmann::json(MetricType::event()), (nlohmann::json{{"event", nlohmann::json::object()}}));
  // Both hold the same id, so the kind alone makes them differ.
  EXPECT_NE(MetricType::start(id), MetricType::end(id));
  // A default time is the clock's zero, the Unix epoch, so the date becomes 0 - 978307200.
  const Metric metric(MetricType::event(), "cat", "sub", platform::WallTime{});
  EXPECT_EQ(metric.description(), "Metric(type: event, category: cat, subsystem: sub)");
  // The date counts seconds from 2001-01-01T00:00:00Z.
  EXPECT_DOUBLE_EQ(nlohmann::json(metric)["date"].get<double>(), -978307200.0);
}

}  // namespace
}  // namespace orvik::metrics
