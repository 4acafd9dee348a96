// stateIn: when the shared upstream starts, keeps running and stops, on the virtual clock.
#include <Platform/Core/StateFlow.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

class FlowStateInTest : public ::testing::Test {
 protected:
  FlowStateInTest()
      : upstream([starts = starts](FlowCollector<int> emit) -> Task<void> {
          // Counts its starts, then ticks 1, 2, 3 ... every 100 ms.
          ++*starts;
          for (int i = 1;; ++i) {
            co_await emit(i);
            co_await sleep(100ms);
          }
        }) {}

  void TearDown() override {
    sharing.cancel();
    collectors.cancel();
    t.runUntilIdle();
  }

  TaskHandle<void> subscribe(const StateFlow<int>& state) {
    return collectors.launch(state.collect([](int) -> Task<void> { co_return; }));
  }

  test::TestLoop t;
  std::shared_ptr<int> starts = std::make_shared<int>(0);
  Flow<int> upstream;
  CoroutineScope sharing{t.executor()};
  CoroutineScope collectors{t.executor()};
};

TEST_F(FlowStateInTest, WhileSubscribedSurvivesAShortGapAndStopsAfterTheTimeout) {
  auto state = upstream.stateIn(sharing, SharingStarted::WhileSubscribed(1s), 0);
  t.advance(1s);
  EXPECT_EQ(*starts, 0);  // nobody collects yet
  EXPECT_EQ(state.value(), 0);

  auto first = subscribe(state);
  t.runUntilIdle();
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(state.value(), 1);

  first.cancel();
  t.advance(500ms);  // a gap shorter than the stop timeout
  auto second = subscribe(state);
  t.advance(2s);
  EXPECT_EQ(*starts, 1);  // the same upstream kept running through the gap
  EXPECT_GT(state.value(), 20);

  second.cancel();
  t.advance(999ms);
  const int beforeStop = state.value();
  EXPECT_GT(beforeStop, 30);  // still ticking just before the timeout
  t.advance(2ms);
  const int stopped = state.value();
  t.advance(5s);
  EXPECT_EQ(state.value(), stopped);  // stopped; the last value stays
  EXPECT_EQ(t.clock().pendingTimers(), 0u);

  subscribe(state);
  t.runUntilIdle();
  EXPECT_EQ(*starts, 2);  // a new collector after the stop starts it afresh
  EXPECT_EQ(state.value(), 1);
}

TEST_F(FlowStateInTest, ReplayExpirationResetsToTheInitialValue) {
  auto state = upstream.stateIn(sharing, SharingStarted::WhileSubscribed(0s, 300ms), -1);
  auto first = subscribe(state);
  t.advance(250ms);
  EXPECT_EQ(state.value(), 3);
  first.cancel();
  t.runUntilIdle();  // no stop timeout: stops at once
  t.advance(200ms);
  EXPECT_EQ(state.value(), 3);
  t.advance(100ms);
  EXPECT_EQ(state.value(), -1);
}

TEST_F(FlowStateInTest, EagerlyStartsAtOnceAndLazilyWithTheFirstCollector) {
  auto eager = upstream.stateIn(sharing, SharingStarted::Eagerly, 0);
  t.runUntilIdle();
  EXPECT_EQ(*starts, 1);
  EXPECT_EQ(eager.value(), 1);

  auto lazy = upstream.stateIn(sharing, SharingStarted::Lazily, 0);
  t.advance(1s);
  EXPECT_EQ(*starts, 1);
  auto job = subscribe(lazy);
  t.runUntilIdle();
  EXPECT_EQ(*starts, 2);
  job.cancel();
  t.advance(1s);
  EXPECT_GT(lazy.value(), 5);  // Lazily never stops
}

TEST_F(FlowStateInTest, CancellingTheScopeStopsSharing) {
  auto state = upstream.stateIn(sharing, SharingStarted::Eagerly, 0);
  t.advance(250ms);
  sharing.cancel();
  t.runUntilIdle();
  const int last = state.value();
  t.advance(1s);
  EXPECT_EQ(state.value(), last);
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

}  // namespace
}  // namespace platform
