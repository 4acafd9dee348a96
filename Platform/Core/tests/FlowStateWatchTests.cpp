// The two ways of following a state flow (a collecting task, a watch with a callback) keep the same
// promises: the current value first, conflation to the latest value, never a repeat, no delivery
// after cancelling, counted as a subscriber while they run, deliveries on their executor.
#include <Platform/Core/StateFlow.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

enum class FollowMode { collectingTask, watch };

/// One way of following a state on the test's loop, recording what it is told.
class StateFollower {
 public:
  StateFollower(FollowMode mode, const StateFlow<int>& state, Executor executor,
                std::function<void(int)> onValue = nullptr)
      : seen_(std::make_shared<std::vector<int>>()) {
    auto seen = seen_;
    auto record = [seen, onValue](int v) {
      seen->push_back(v);
      if (onValue) onValue(v);
    };
    if (mode == FollowMode::watch) {
      watch_ = state.watch(executor, [record](const int& v) { record(v); });
    } else {
      // A task's cancellation reaches it at its next suspension, after a value it was already
      // woken for: its owner checks its own flag, as an observer built on a task has to.
      FlowCollector<int> collector = [record, closed = closed_](int v) -> Task<void> {
        if (!*closed) record(v);
        co_return;
      };
      task_ = spawn(executor, state.collect(std::move(collector)));
    }
  }

  void cancel() {
    *closed_ = true;
    watch_.cancel();
    if (task_.isValid()) task_.cancel();
  }

  const std::vector<int>& seen() const { return *seen_; }

 private:
  std::shared_ptr<std::vector<int>> seen_;
  std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
  StateWatch watch_;
  TaskHandle<void> task_;
};

struct FollowStep {
  enum class Op { set, run, cancel } op;
  int value = 0;
};

struct FollowCase {
  std::string name;
  std::vector<FollowStep> steps;
  std::vector<int> expected;
  int subscribersAtEnd = 0;
};

FollowStep setTo(int v) { return {FollowStep::Op::set, v}; }
const FollowStep kRunLoop{FollowStep::Op::run, 0};
const FollowStep kCancelFollower{FollowStep::Op::cancel, 0};

std::vector<FollowCase> followCases() {
  return {
      {"CurrentValueThenEachChange", {kRunLoop, setTo(1), kRunLoop, setTo(2), kRunLoop}, {0, 1, 2}, 1},
      {"ChangesBeforeTheFirstRunGiveTheLatestFirst", {setTo(5), setTo(6), kRunLoop}, {6}, 1},
      {"ASlowObserverSeesOnlyTheLatest", {kRunLoop, setTo(1), setTo(2), setTo(3), kRunLoop}, {0, 3}, 1},
      {"ChangedAndChangedBackIsNotNews", {kRunLoop, setTo(1), setTo(0), kRunLoop}, {0}, 1},
      {"AnEqualValueIsNotNews", {kRunLoop, setTo(0), kRunLoop}, {0}, 1},
      {"NewerValuesAfterAnOlderDelivery", {kRunLoop, setTo(1), kRunLoop, setTo(2), setTo(1), kRunLoop}, {0, 1}, 1},
      {"CancelledBeforeAChangeIsDelivered",
       {kRunLoop, setTo(1), kCancelFollower, kRunLoop, setTo(2), kRunLoop},
       {0},
       0},
      {"CancelledBeforeTheFirstValue", {kCancelFollower, kRunLoop, setTo(1), kRunLoop}, {}, 0},
  };
}

class FollowStateTest : public ::testing::TestWithParam<std::tuple<FollowMode, FollowCase>> {
 protected:
  test::TestLoop t;
};

TEST_P(FollowStateTest, KeepsTheStateFlowPromises) {
  const auto& [mode, c] = GetParam();
  MutableStateFlow<int> state(0);
  StateFollower follower(mode, state.asStateFlow(), t.executor());
  for (const auto& step : c.steps) {
    switch (step.op) {
      case FollowStep::Op::set:
        state.setValue(step.value);
        break;
      case FollowStep::Op::run:
        t.runUntilIdle();
        break;
      case FollowStep::Op::cancel:
        follower.cancel();
        break;
    }
  }
  t.runUntilIdle();
  EXPECT_EQ(follower.seen(), c.expected);
  EXPECT_EQ(state.subscriptionCount(), c.subscribersAtEnd);
  follower.cancel();
  t.runUntilIdle();
  EXPECT_EQ(state.subscriptionCount(), 0);
}

std::string followModeName(FollowMode mode) { return mode == FollowMode::watch ? "Watch" : "CollectingTask"; }

INSTANTIATE_TEST_SUITE_P(BothWays, FollowStateTest,
                         ::testing::Combine(::testing::Values(FollowMode::collectingTask, FollowMode::watch),
                                            ::testing::ValuesIn(followCases())),
                         [](const auto& paramInfo) {
                           return followModeName(std::get<0>(paramInfo.param)) + "_" +
                                  std::get<1>(paramInfo.param).name;
                         });

class FollowStateEachWayTest : public ::testing::TestWithParam<FollowMode> {
 protected:
  test::TestLoop t;
};

// Another thread sets the values: every delivery runs on the loop's thread, in increasing order,
// and the last one is the final value.
TEST_P(FollowStateEachWayTest, ChangesFromAnotherThreadArriveInOrderOnTheExecutor) {
  MutableStateFlow<int> state(0);
  std::vector<bool> onLoop;
  StateFollower follower(GetParam(), state.asStateFlow(), t.executor(),
                         [&onLoop, this](int) { onLoop.push_back(t.loop().isCurrent()); });
  constexpr int kLast = 2000;
  std::thread setter([state] {
    for (int i = 1; i <= kLast; ++i) state.setValue(i);
  });
  t.runUntil([&] { return !follower.seen().empty() && follower.seen().back() == kLast; });
  setter.join();
  t.runUntilIdle();
  const auto& seen = follower.seen();
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
  EXPECT_EQ(seen.back(), kLast);
  EXPECT_TRUE(std::all_of(onLoop.begin(), onLoop.end(), [](bool b) { return b; }));
  follower.cancel();
  t.runUntilIdle();
}

// A follower of a shared state keeps its upstream running, and cancelling it lets it stop.
TEST_P(FollowStateEachWayTest, CountsAsASubscriberOfASharedState) {
  auto starts = std::make_shared<int>(0);
  Flow<int> ticks([starts](FlowCollector<int> emit) -> Task<void> {
    ++*starts;
    for (int i = 1;; ++i) {
      co_await emit(i);
      co_await sleep(100ms);
    }
  });
  CoroutineScope sharing(t.executor());
  auto shared = ticks.stateIn(sharing, SharingStarted::WhileSubscribed(), 0);
  t.runUntilIdle();
  EXPECT_EQ(*starts, 0);
  StateFollower follower(GetParam(), shared, t.executor());
  t.advance(250ms);
  EXPECT_EQ(*starts, 1);
  ASSERT_FALSE(follower.seen().empty());
  EXPECT_EQ(follower.seen().back(), 3);
  follower.cancel();
  t.advance(1s);
  const int stoppedAt = shared.value();
  t.advance(1s);
  EXPECT_EQ(shared.value(), stoppedAt);  // the upstream stopped with its last follower
  sharing.cancel();
  t.runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(BothWays, FollowStateEachWayTest,
                         ::testing::Values(FollowMode::collectingTask, FollowMode::watch),
                         [](const auto& paramInfo) { return followModeName(paramInfo.param); });

// A callback that cancels its own watch is not called again; one that throws ends its watch
// without stopping the loop.
TEST(StateWatchTest, CancellingFromTheCallbackOrThrowingEndsTheWatch) {
  test::TestLoop t;
  MutableStateFlow<int> state(0);
  std::vector<int> seen;
  StateWatch self;
  self = state.watch(t.executor(), [&](const int& v) {
    seen.push_back(v);
    if (v == 1) self.cancel();
  });
  std::vector<int> failing;
  auto thrower = state.watch(t.executor(), [&](const int& v) {
    failing.push_back(v);
    if (v == 1) throw std::runtime_error("observer failed");
  });
  t.runUntilIdle();
  state.setValue(1);
  t.runUntilIdle();
  state.setValue(2);
  t.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(failing, (std::vector<int>{0, 1}));
  EXPECT_TRUE(self.isCancelled());
  EXPECT_TRUE(thrower.isCancelled());
  EXPECT_EQ(state.subscriptionCount(), 0);
}

}  // namespace
}  // namespace platform
