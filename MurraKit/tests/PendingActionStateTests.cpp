// The join of an entity stream with the pending actions, shared under the observable-state
// policy: first state at once, later ones after 100 ms of quiet, equal states dropped, stop 4 s
// after the last observer and back to the initial value 6 s later.
#include "CommunityTestSupport.h"

#include <v2/action/ActionTest.h>
#include <v2/action/ObservableState.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace murra::v2::test {
namespace {

using namespace std::chrono_literals;

// Runs the joined state on a virtual clock. A test changes entity or executes an action, advances
// t by exact amounts, and reads the result from state.value(), from the values collected in seen,
// or from reads, which counts how often the join was computed.
class PendingActionStateTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  PendingActionsExecutor executor;
  platform::MutableStateFlow<int> entity{1};
  int reads = 0;
  std::unique_ptr<platform::CoroutineScope> scope = std::make_unique<platform::CoroutineScope>(t.executor());
  std::vector<int> seen;
  platform::TaskHandle<void> observer;

  // The computed number shows both inputs at once: entity 3 with one pending action gives 3 * 100
  // + 1 = 301. The initial -1 can never be a computed value here.
  platform::StateFlow<int> makeState() {
    auto joined = action::stateWithPendingActions(
        executor, entity.asFlow(), [this](const int& value, const std::vector<action::ActionPtr>& pending) {
          ++reads;
          return value * 100 + static_cast<int>(pending.size());
        });
    return joined.stateIn(*scope, action::ObservableStateWhileSubscribed(), -1);
  }
  void observe(const platform::StateFlow<int>& state) {
    observer = platform::spawn(t.executor(), state.collect([this](int v) -> platform::Task<void> {
      seen.push_back(v);
      co_return;
    }));
    t.runUntilIdle();
  }
  // The observer and the sharing scope run lambdas that capture this, so both are stopped before
  // the members they use are destroyed.
  ~PendingActionStateTest() override {
    observer.cancel();
    scope->cancelAndJoin();
  }
};

TEST_F(PendingActionStateTest, FirstStateAtOnceLaterOnesAfterQuiet) {
  auto state = makeState();
  observe(state);
  EXPECT_EQ(state.value(), 100) << "the first computed state is published without waiting";

  entity.setValue(2);
  executor.execute(std::make_shared<action::ActionTest::Wait>(0, true));
  t.runUntilIdle();
  t.advance(99ms);
  EXPECT_EQ(state.value(), 100);
  // The first change is 99 ms old and still unpublished. After another 99 ms it is 198 ms old, yet
  // only 99 ms have been quiet, so one more millisecond publishes 301 and no state for entity 2 is
  // ever seen.
  entity.setValue(3);  // restarts the quiet period
  t.advance(99ms);
  EXPECT_EQ(state.value(), 100);
  t.advance(1ms);
  EXPECT_EQ(state.value(), 301);
  EXPECT_EQ(seen, (std::vector<int>{-1, 100, 301}));
}

TEST_F(PendingActionStateTest, StopsFourSecondsAfterLastObserverAndResetsSixLater) {
  auto state = makeState();
  observe(state);
  observer.cancel();
  t.runUntilIdle();

  t.advance(3000ms);
  entity.setValue(5);
  // 3.2 s after the last observer left: the change made at 3.0 s has had its 100 ms of quiet and
  // is still published.
  t.advance(200ms);
  EXPECT_EQ(state.value(), 500) << "still running within the 4 s stop timeout";

  t.advance(4s);  // stopped now
  // The clock is at 7.2 s, past the stop at 4 s. From here an unchanged count proves that the join
  // no longer runs, even though entity changes.
  const int readsWhenStopped = reads;
  entity.setValue(6);
  t.advance(1s);
  EXPECT_EQ(reads, readsWhenStopped);
  EXPECT_EQ(state.value(), 500) << "the last value outlives the stop";
  // Reaches 14.2 s, beyond the reset due at 4 + 6 = 10 s; the check before it, at 8.2 s, still
  // falls ahead of it.
  t.advance(6s);
  EXPECT_EQ(state.value(), -1) << "back to the initial value";

  seen.clear();
  observe(state);
  EXPECT_EQ(seen, (std::vector<int>{-1, 600})) << "a later observer sees the initial value, then the fresh one";
}

}  // namespace
}  // namespace murra::v2::test
