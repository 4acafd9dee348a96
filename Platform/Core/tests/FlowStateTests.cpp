// State flows: current value first, conflation, distinctness, atomic updates, unsubscribing.
#include <Platform/Core/StateFlow.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

// Collectors launched here run on a loop with a virtual clock, so nothing is delivered until a
// test drives it. How often the loop runs between two changes decides which values a collector
// gets to see.
class FlowStateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The loop runs after the cancel so that collectors still waiting for a change can end while
    // the loop and the scope exist.
    scope.cancel();
    t.runUntilIdle();
  }

  // Collects `flow` into a list; `busy` makes the collector take that long over each value.
  template <typename F, typename T = int>
  TaskHandle<void> record(const F& flow, std::shared_ptr<std::vector<T>> out, Nanoseconds busy = Nanoseconds::zero()) {
    // The value is stored before the sleep, so the list shows what was taken, even while the
    // collector is still busy with it. T is deduced from the list, which lets the same helper
    // record strings.
    return scope.launch(flow.collect([out, busy](T v) -> Task<void> {
      out->push_back(v);
      if (busy > Nanoseconds::zero()) co_await sleep(busy);
    }));
  }

  test::TestLoop t;
  // Declared after the loop because it is built from the loop's executor; members are destroyed in
  // reverse order, so the scope goes first.
  CoroutineScope scope{t.executor()};
};

TEST_F(FlowStateTest, CollectStartsWithTheCurrentValueAndFollowsChanges) {
  MutableStateFlow<int> state(0);
  auto seen = std::make_shared<std::vector<int>>();
  record(state, seen);
  t.runUntilIdle();
  for (int v : {1, 2, 3}) {
    state.setValue(v);
    t.runUntilIdle();
  }
  EXPECT_EQ(*seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(state.value(), 3);
}

TEST_F(FlowStateTest, SlowCollectorSeesOnlyTheLatestValueAndNeverARepeat) {
  MutableStateFlow<int> state(0);
  auto seen = std::make_shared<std::vector<int>>();
  record(state, seen, 100ms);
  t.runUntilIdle();  // takes 0, busy until 100 ms
  for (int v : {1, 2, 3}) state.setValue(v);
  t.advance(100ms);  // conflated to 3
  // The collector took 3 at 100 ms and is busy until 200 ms, when it finds 3 again, the value it
  // delivered last.
  state.setValue(4);
  state.setValue(3);  // changed and changed back while busy: nothing new to tell
  t.advance(100ms);
  state.setValue(3);  // equal: not emitted
  t.advance(100ms);
  EXPECT_EQ(*seen, (std::vector<int>{0, 3}));
}

TEST_F(FlowStateTest, CompareAndSetAndUpdate) {
  MutableStateFlow<int> state(1);
  auto seen = std::make_shared<std::vector<int>>();
  record(state, seen);
  t.runUntilIdle();
  EXPECT_FALSE(state.compareAndSet(2, 5));
  EXPECT_TRUE(state.compareAndSet(1, 1));  // holds, and emits nothing
  t.runUntilIdle();
  EXPECT_TRUE(state.compareAndSet(1, 2));
  t.runUntilIdle();
  state.update([](int v) { return v * 10; });
  t.runUntilIdle();
  EXPECT_EQ(*seen, (std::vector<int>{1, 2, 20}));
}

TEST_F(FlowStateTest, ConcurrentUpdatesAreNotLost) {
  MutableStateFlow<int> counter(0);
  std::vector<TaskHandle<void>> workers;
  // The state is passed by value: copies of a MutableStateFlow share one state, so the increments
  // of all four workers land in counter.
  auto bump = [](MutableStateFlow<int> c) -> Task<void> {
    for (int i = 0; i < 1000; ++i) c.update([](int v) { return v + 1; });
    co_return;
  };
  for (int i = 0; i < 4; ++i) workers.push_back(spawn(ioPool(), bump(counter)));
  // The workers run on a pool, not on the test's loop, so the test waits for their handles. A lost
  // update would leave the total below 4 x 1000.
  t.runUntil([&] { return std::all_of(workers.begin(), workers.end(), [](auto& w) { return w.isDone(); }); });
  EXPECT_EQ(counter.value(), 4000);
}

TEST_F(FlowStateTest, CancellingACollectorUnsubscribesIt) {
  MutableStateFlow<int> state(0);
  auto a = std::make_shared<std::vector<int>>();
  auto b = std::make_shared<std::vector<int>>();
  auto first = record(state, a);
  // The mapped flow holds a subscription on the source state, so it is counted beside the direct
  // collector.
  record(state.asFlow().map([](const int& v) { return v + 100; }), b);
  t.runUntilIdle();
  EXPECT_EQ(state.subscriptionCount(), 2);
  first.cancel();
  t.runUntilIdle();
  EXPECT_EQ(state.subscriptionCount(), 1);
  state.setValue(1);
  t.runUntilIdle();
  EXPECT_EQ(*a, (std::vector<int>{0}));
  EXPECT_EQ(*b, (std::vector<int>{100, 101}));
  scope.cancel();
  t.runUntilIdle();
  EXPECT_EQ(state.subscriptionCount(), 0);
}

TEST_F(FlowStateTest, CombineEmitsWhenEitherSideChanges) {
  MutableStateFlow<int> count(1);
  MutableStateFlow<std::string> unit("px");
  auto seen = std::make_shared<std::vector<std::string>>();
  record(
      combine(count.asFlow(), unit.asFlow(), [](const int& c, const std::string& u) { return std::to_string(c) + u; }),
      seen);
  t.runUntilIdle();
  count.setValue(2);
  t.runUntilIdle();
  unit.setValue("pt");
  t.runUntilIdle();
  count.setValue(3);
  t.runUntilIdle();
  EXPECT_EQ(*seen, (std::vector<std::string>{"1px", "2px", "2pt", "3pt"}));
  EXPECT_EQ(count.subscriptionCount(), 1);
}

TEST_F(FlowStateTest, CombineWaitsForBothAndCompletesWithThem) {
  auto seen = std::make_shared<std::vector<int>>();
  // Both sources are finite, so the combined flow ends by itself and the handle reports done
  // without a cancel. The final pair is 2 + 10 = 12.
  auto done = record(combine(flowOf<int>({1, 2}), flowOf<int>({10}), [](const int& a, const int& b) { return a + b; }),
                     seen);
  t.runUntilIdle();
  EXPECT_TRUE(done.isDone());
  ASSERT_FALSE(seen->empty());
  EXPECT_EQ(seen->back(), 12);  // intermediate pairs may be conflated; the last pair never is
}

}  // namespace
}  // namespace platform
