// Shared flows: buffer overflow policies, suspending emitters, replay, subscription counts.
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/SharedFlow.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

class FlowSharedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scope.cancel();
    t.runUntilIdle();
  }
  // A collector that spends `busy` of virtual time on each value.
  TaskHandle<void> record(const SharedFlow<int>& flow, std::shared_ptr<std::vector<int>> out,
                          Nanoseconds busy = Nanoseconds::zero()) {
    return scope.launch(flow.collect([out, busy](int v) -> Task<void> {
      out->push_back(v);
      if (busy > Nanoseconds::zero()) co_await sleep(busy);
    }));
  }

  test::TestLoop t;
  CoroutineScope scope{t.executor()};
};

struct OverflowCase {
  const char* name;
  BufferOverflow overflow;
  std::vector<bool> accepted;  // tryEmit of 2, 3, 4, 5 while the collector is busy with 1
  std::vector<int> received;
};

class FlowSharedOverflowTest : public FlowSharedTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(FlowSharedOverflowTest, FullBufferFollowsThePolicy) {
  MutableSharedFlow<int> events(0, 2, GetParam().overflow);
  auto seen = std::make_shared<std::vector<int>>();
  record(events, seen, 1s);
  t.runUntilIdle();
  EXPECT_TRUE(events.tryEmit(1));
  t.runUntilIdle();  // the collector took 1 and is busy with it
  std::vector<bool> accepted;
  for (int v = 2; v <= 5; ++v) accepted.push_back(events.tryEmit(v));
  t.advance(10s);
  EXPECT_EQ(accepted, GetParam().accepted);
  EXPECT_EQ(*seen, GetParam().received);
}

INSTANTIATE_TEST_SUITE_P(
    FlowPolicies, FlowSharedOverflowTest,
    ::testing::Values(OverflowCase{"DropOldest", BufferOverflow::DropOldest, {true, true, true, true}, {1, 4, 5}},
                      OverflowCase{"DropLatest", BufferOverflow::DropLatest, {true, true, true, true}, {1, 2, 3}},
                      OverflowCase{"Suspend", BufferOverflow::Suspend, {true, true, false, false}, {1, 2, 3}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FlowSharedTest, EmitWaitsForRoomInASuspendBuffer) {
  MutableSharedFlow<int> events(0, 1);
  auto seen = std::make_shared<std::vector<int>>();
  record(events, seen, 100ms);
  t.runUntilIdle();
  auto emitAll = [](MutableSharedFlow<int> flow) -> Task<void> {
    for (int v = 1; v <= 4; ++v) co_await flow.emit(v);
  };
  auto emitter = spawn(t.executor(), emitAll(events));
  t.runUntilIdle();
  // 1 taken, 2 buffered, 3 waits for room
  EXPECT_FALSE(emitter.isDone());
  EXPECT_EQ(*seen, (std::vector<int>{1}));
  t.advance(100ms);  // the collector takes 2; 3 gets its room, 4 waits
  EXPECT_FALSE(emitter.isDone());
  t.advance(100ms);  // takes 3; 4 fits and the emitter is done
  EXPECT_TRUE(emitter.isDone());
  t.advance(1s);
  EXPECT_EQ(*seen, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(FlowSharedTest, RendezvousEmitWaitsForEveryCollector) {
  MutableSharedFlow<int> events;
  auto fast = std::make_shared<std::vector<int>>();
  auto slow = std::make_shared<std::vector<int>>();
  record(events, fast);
  record(events, slow, 50ms);
  t.runUntilIdle();
  EXPECT_FALSE(events.tryEmit(0));  // no buffer: only emit may hand a value over
  auto emitTwo = [](MutableSharedFlow<int> flow) -> Task<void> {
    co_await flow.emit(1);
    co_await flow.emit(2);
  };
  auto emitter = spawn(t.executor(), emitTwo(events));
  t.runUntilIdle();
  EXPECT_FALSE(emitter.isDone());  // 2 waits until the slow collector is ready for it
  t.advance(50ms);
  EXPECT_TRUE(emitter.isDone());
  EXPECT_EQ(*fast, (std::vector<int>{1, 2}));
  EXPECT_EQ(*slow, (std::vector<int>{1, 2}));
}

TEST_F(FlowSharedTest, WithoutCollectorsNothingWaitsAndReplayKeepsTheNewest) {
  MutableSharedFlow<int> events(2);
  for (int v = 1; v <= 4; ++v) EXPECT_TRUE(events.tryEmit(v));
  t.await(events.emit(5));  // returns at once: nobody to wait for
  EXPECT_EQ(events.replayCache(), (std::vector<int>{4, 5}));
  auto seen = std::make_shared<std::vector<int>>();
  record(events, seen);
  t.runUntilIdle();
  events.tryEmit(6);
  t.runUntilIdle();
  EXPECT_EQ(*seen, (std::vector<int>{4, 5, 6}));
  events.resetReplayCache();
  EXPECT_TRUE(events.replayCache().empty());
}

TEST_F(FlowSharedTest, CancelledCollectorLeavesAndReleasesWaitingEmitters) {
  MutableSharedFlow<int> events(0, 1);
  auto seen = std::make_shared<std::vector<int>>();
  auto slow = record(events, seen, 1h);
  t.runUntilIdle();
  EXPECT_EQ(events.subscriptionCount(), 1);
  EXPECT_TRUE(events.tryEmit(1));
  t.runUntilIdle();                // taken; the collector is busy with it
  EXPECT_TRUE(events.tryEmit(2));  // fills the buffer
  auto blocked = spawn(t.executor(), events.emit(3));
  t.runUntilIdle();
  EXPECT_FALSE(blocked.isDone());
  slow.cancel();
  t.runUntilIdle();
  EXPECT_EQ(events.subscriptionCount(), 0);
  EXPECT_TRUE(blocked.isDone());
}

TEST_F(FlowSharedTest, DropPolicyWithoutBufferIsRefused) {
  EXPECT_THROW(MutableSharedFlow<int>(0, 0, BufferOverflow::DropOldest), std::invalid_argument);
}

}  // namespace
}  // namespace platform
