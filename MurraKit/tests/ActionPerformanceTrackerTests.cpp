// The performance tracker as the executor's listener: three events per run sharing one attempt
// id, their bodies and elapsed times on the virtual clock, nothing for dropped or unknown actions.
#include "ExecutorTestSupport.h"

#include <v2/action/ActionPerformanceTracker.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/post/PostAction.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

using namespace std::chrono_literals;

// One data point as the sender received it. The details are kept parsed, in their original member
// order, so tests can check both values and layout.
struct Sent {
  std::string attemptId;
  std::string eventType;
  nlohmann::ordered_json details;
};

class RecordingSender final : public ActionPerformanceSender {
 public:
  std::vector<Sent> sent;
  bool fail = false;
  platform::Task<void> sendDataPoint(models::LocalId attemptId, std::string eventType, std::string details) override {
    // Recorded before the failure below, so a test can count the points that were attempted even
    // when each send throws.
    sent.push_back({attemptId.value, eventType, nlohmann::ordered_json::parse(details)});
    if (fail) throw std::runtime_error("service down");
    co_return;
  }
};

// Predictable attempt ids: the counter is raised before use, so the first is "attempt-1" and a
// later number shows that a new id was drawn.
class CountingUuids final : public core::UuidManager {
 public:
  int next = 0;
  std::string uuid() override { return "attempt-" + std::to_string(++next); }
};

// The tracker is built from the sender, so the sender has to be declared first.
struct TrackerHarness : test::ExecutorHarness {
  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  std::shared_ptr<ActionPerformanceTracker> tracker = std::make_shared<ActionPerformanceTracker>(
      sender, std::make_shared<CountingUuids>(), loop.executor());
  // The harness base is constructed before the tracker exists. The listener is therefore set here,
  // and restart() follows so that the executor runs with it.
  TrackerHarness() {
    listener = tracker;
    restart();
  }
};

TEST(ActionPerformanceTracker, ThreeEventsPerRunWithElapsedTimes) {
  TrackerHarness h;
  const auto like = std::make_shared<PostAction::Like>(models::LocalId{"p"});
  h.executor->execute(like);
  h.executor->execute(like);  // dropped while running: no event
  // Lets the run get as far as the waiting job, so the 250 ms that follow fall between the
  // dequeued and the executed event.
  h.loop.runUntilIdle();
  h.loop.advance(250ms);
  // The job does not end by itself here; the test finishes it by the action's id.
  h.jobs->finish(like->id().value, ActionStatusSucceeded{});
  h.loop.runUntilIdle();

  ASSERT_EQ(h.sender->sent.size(), 3u);
  const auto& enq = h.sender->sent[0];
  const auto& deq = h.sender->sent[1];
  const auto& exe = h.sender->sent[2];
  EXPECT_EQ(enq.eventType, "murra_action_enqueued");
  EXPECT_EQ(deq.eventType, "murra_action_dequeued");
  EXPECT_EQ(exe.eventType, "murra_action_executed");
  for (const auto& e : h.sender->sent) EXPECT_EQ(e.attemptId, "attempt-1");

  // Joins the member names in body order, so one string comparison checks which members are
  // present, that there are no extra ones, and their order.
  auto keys = [](const nlohmann::ordered_json& j) {
    std::string out;
    for (const auto& [k, v] : j.items()) out += k + ";";
    return out;
  };
  EXPECT_EQ(keys(enq.details), "action_id;timestamp;action_type;action_data;");
  EXPECT_EQ(keys(deq.details), "action_id;timestamp;action_type;action_data;elapsed_time_since_enqueued;");
  EXPECT_EQ(
      keys(exe.details),
      "action_id;timestamp;action_type;action_data;result;elapsed_time_since_enqueued;elapsed_time_since_dequeued;");
  EXPECT_EQ(enq.details["action_id"], like->id().value);
  EXPECT_EQ(enq.details["action_type"], "post_action_like");
  EXPECT_EQ(enq.details["action_data"].dump(), R"({"post_id":"p"})");
  // Compared with the difference of the two reported timestamps, which keeps the check independent
  // of when the run began.
  EXPECT_EQ(deq.details["elapsed_time_since_enqueued"].get<std::int64_t>(),
            deq.details["timestamp"].get<std::int64_t>() - enq.details["timestamp"].get<std::int64_t>());
  EXPECT_EQ(exe.details["result"], true);
  // The clock moved 250 ms while the job was running, so this value is known exactly.
  EXPECT_EQ(exe.details["elapsed_time_since_dequeued"].get<std::int64_t>(), 250);
  EXPECT_EQ(exe.details["elapsed_time_since_enqueued"].get<std::int64_t>(),
            exe.details["timestamp"].get<std::int64_t>() - enq.details["timestamp"].get<std::int64_t>());
}

// The same action object runs twice. The attempt id must change between the runs, so it belongs to
// the run and not to the action.
TEST(ActionPerformanceTracker, EachRunHasItsOwnAttemptAndFailedSendsAreIgnored) {
  TrackerHarness h;
  h.sender->fail = true;
  h.jobs->immediate = true;
  const auto report = std::make_shared<SendDiskUsageReport>();
  h.executor->execute(report);
  h.loop.runUntilIdle();
  h.executor->execute(report);
  h.loop.runUntilIdle();
  // Two runs with three events each: indexes 0 to 2 are the first run, 3 to 5 the second.
  ASSERT_EQ(h.sender->sent.size(), 6u);
  EXPECT_EQ(h.sender->sent[2].details["action_data"].dump(), "{}");
  EXPECT_EQ(h.sender->sent[0].attemptId, "attempt-1");
  EXPECT_EQ(h.sender->sent[5].attemptId, "attempt-2");
  // Every send has thrown by now, yet the action itself still counts as succeeded.
  EXPECT_EQ(h.executor->observeStatus(report).value(), ActionStatus(ActionStatusSucceeded{}));

  // Never announced as enqueued: nothing is sent.
  h.tracker->onActionDequeued(std::make_shared<SendDiskUsageReport>());
  // Both calls get newly built actions whose ids the tracker has not met, so it has no attempt to
  // attach them to.
  h.tracker->onActionExecuted(std::make_shared<SendDiskUsageReport>(), true);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.sender->sent.size(), 6u);
}

}  // namespace
}  // namespace murra::v2::action
