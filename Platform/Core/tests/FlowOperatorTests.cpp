// Cold flow operators: map, filter, distinctUntilChanged, debounce (fixed and per value), first.
#include <Platform/Core/Flow.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

using Timed = std::pair<int, long long>;  // value, virtual ms

// A flow that emits each (value, delay-before-it) in turn, then waits `tail` and completes.
Flow<int> scripted(std::vector<Timed> script, std::chrono::milliseconds tail = 0ms) {
  return Flow<int>([script, tail](FlowCollector<int> emit) -> Task<void> {
    for (const auto& [value, delayMs] : script) {
      if (delayMs > 0) co_await sleep(std::chrono::milliseconds(delayMs));
      co_await emit(value);
    }
    if (tail > 0ms) co_await sleep(tail);
  });
}

class FlowOperatorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scope.cancel();
    t.runUntilIdle();
  }
  // Collects `flow` to its end, recording each value with the virtual time it arrived at.
  std::vector<Timed> collectTimed(const Flow<int>& flow) {
    auto out = std::make_shared<std::vector<Timed>>();
    const MonotonicTime start = t.clock().monotonicNow();
    t.await(flow.collect([out, start, this](int v) -> Task<void> {
      out->emplace_back(
          v, std::chrono::duration_cast<std::chrono::milliseconds>(t.clock().monotonicNow() - start).count());
      co_return;
    }));
    return *out;
  }

  test::TestLoop t;
  CoroutineScope scope{t.executor()};
};

TEST_F(FlowOperatorTest, MapFilterAndDistinctCompose) {
  auto flow = flowOf<int>({1, 1, 2, 3, 3, 3, 4, 1})
                  .distinctUntilChanged()
                  .filter([](const int& v) { return v != 4; })
                  .map([](const int& v) { return v * 10; });
  const auto got = collectTimed(flow);
  std::vector<int> values;
  for (const auto& [v, at] : got) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 10}));
}

struct DebounceCase {
  const char* name;
  std::function<Nanoseconds(const int&)> timeoutFor;
  std::vector<Timed> script;  // value, delay before it
  std::chrono::milliseconds tail;
  std::vector<Timed> expected;  // value, time it comes out
};

class FlowDebounceTest : public FlowOperatorTest, public ::testing::WithParamInterface<DebounceCase> {};

TEST_P(FlowDebounceTest, EmitsAtTheRightVirtualTimes) {
  const auto& c = GetParam();
  EXPECT_EQ(collectTimed(scripted(c.script, c.tail).debounce(c.timeoutFor)), c.expected);
}

Nanoseconds firstThrough(const int& v) { return v == 1 ? Nanoseconds::zero() : Nanoseconds(100ms); }
Nanoseconds fixed100(const int&) { return 100ms; }

INSTANTIATE_TEST_SUITE_P(FlowCases, FlowDebounceTest,
                         ::testing::Values(
                             // The first value has no timeout and goes out at once; the burst after it is coalesced
                             // to its last value, 100 ms after that value.
                             DebounceCase{"FirstValueThrough",
                                          firstThrough,
                                          {{1, 0}, {2, 30}, {3, 30}, {4, 30}, {5, 300}},
                                          500ms,
                                          {{1, 0}, {4, 190}, {5, 490}}},
                             DebounceCase{"FixedTimeoutHoldsTheFirstToo",
                                          fixed100,
                                          {{1, 0}, {2, 30}, {3, 30}, {4, 30}, {5, 300}},
                                          500ms,
                                          {{4, 190}, {5, 490}}},
                             // Completion lets the value still waiting out at once.
                             DebounceCase{"CompletionFlushesTheLast", fixed100, {{1, 0}, {2, 50}}, 20ms, {{2, 70}}},
                             // A burst that never pauses for the timeout gives nothing until it pauses.
                             DebounceCase{
                                 "ContinuousBurst", fixed100, {{1, 0}, {2, 90}, {3, 90}, {4, 90}}, 300ms, {{4, 370}}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FlowOperatorTest, FirstStopsTheUpstream) {
  auto produced = std::make_shared<int>(0);
  Flow<int> counting([produced](FlowCollector<int> emit) -> Task<void> {
    for (int i = 7;; ++i) {
      ++*produced;
      co_await emit(i);
    }
  });
  EXPECT_EQ(t.await(counting.map([](const int& v) { return v * 2; }).first()), 14);
  EXPECT_EQ(*produced, 1);
  EXPECT_THROW(t.await(flowOf<int>({}).first()), NoSuchElementError);
}

TEST_F(FlowOperatorTest, UpstreamErrorsReachTheCollector) {
  Flow<int> failing([](FlowCollector<int> emit) -> Task<void> {
    co_await emit(1);
    throw std::runtime_error("upstream broke");
  });
  EXPECT_THROW(t.await(failing.debounce(10ms).collect([](int) -> Task<void> { co_return; })), std::runtime_error);
}

TEST_F(FlowOperatorTest, CancellingADebouncedCollectionStopsItsTimersAndUpstream) {
  auto seen = std::make_shared<std::vector<int>>();
  auto job = scope.launch(
      scripted({{1, 0}, {2, 10}, {3, 10}}, 10s).debounce(100ms).collect([seen](int v) -> Task<void> {
        seen->push_back(v);
        co_return;
      }));
  t.advance(50ms);
  job.cancel();
  t.runUntilIdle();
  EXPECT_TRUE(job.isDone());
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
  t.advance(1s);
  EXPECT_TRUE(seen->empty());
}

}  // namespace
}  // namespace platform
