// Published properties and publisher operators, on a test loop with a virtual clock.
#include <Platform/Core/Published.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace platform {
namespace {

class PublishedTest : public ::testing::Test {
 protected:
  // Milliseconds of virtual time since the test began.
  long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.clock().monotonicNow() - start_).count();
  }

  test::TestLoop t;
  // Must stay declared after `t`: members are initialised in declaration order, and this one reads
  // the clock of `t`.
  MonotonicTime start_ = t.clock().monotonicNow();
};

TEST_F(PublishedTest, SubscribersHearTheNewValueBeforeItIsStored) {
  Published<int> score(1);
  std::vector<std::pair<int, int>> seen;  // (delivered, stored at delivery)
  // Subscribing delivers the current value at once, giving {1, 1}. After that get() still returns
  // the old value inside the sink, so storing 2 is seen as {2, 1}.
  auto sub = score.publisher().sink([&](const int& v) { seen.emplace_back(v, score.get()); });
  score = 2;
  score.set(3);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}}));
  EXPECT_EQ(score.get(), 3);
}

TEST_F(PublishedTest, EqualValuesAreDeliveredUnlessDuplicatesAreRemoved) {
  Published<int> level(0);
  std::vector<int> all, distinct;
  auto a = level.publisher().sink([&](const int& v) { all.push_back(v); });
  auto b = level.publisher().removeDuplicates().sink([&](const int& v) { distinct.push_back(v); });
  // The first 0 in `all` comes from subscribing and the second from this loop. Duplicates are
  // judged against the previous value only, so the closing 1 passes again after 2.
  for (int v : {0, 1, 1, 2, 2, 1}) level = v;
  EXPECT_EQ(all, (std::vector<int>{0, 0, 1, 1, 2, 2, 1}));
  EXPECT_EQ(distinct, (std::vector<int>{0, 1, 2, 1}));
}

TEST_F(PublishedTest, MapPrependAndDropFirstCompose) {
  Subject<int> subject;
  std::vector<std::string> seen;
  // Each operator acts at its own place in the chain. 10 enters ahead of dropFirst and uses up the
  // one drop, so a sent 1 gets through and becomes "2". "start" enters after map and is not
  // converted.
  auto sub = subject.publisher()
                 .prepend(10)
                 .dropFirst(1)
                 .map([](const int& v) { return std::to_string(v * 2); })
                 .prepend("start")
                 .sink([&](const std::string& s) { seen.push_back(s); });
  EXPECT_EQ(seen, (std::vector<std::string>{"start"}));  // 10 was the dropped first value
  subject.send(1);
  subject.send(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "2", "4"}));
}

TEST_F(PublishedTest, CancelledSinkGetsNothingMore) {
  Published<int> value(0);
  std::vector<int> seen;
  // Declared ahead of `first`, whose sink captures it by reference, and filled in once the second
  // subscription exists.
  AnyCancellable other;
  // Cancelling a sibling from inside a delivery stops it before its turn in the same send.
  auto first = value.publisher().dropFirst().sink([&](const int& v) {
    seen.push_back(v);
    other.cancel();
  });
  // Subscribed second, so its turn comes after the sink that cancels it; had it still run, -1
  // would appear in `seen`.
  other = value.publisher().dropFirst().sink([&](const int& v) { seen.push_back(-v); });
  value = 1;
  value = 2;
  first.cancel();
  value = 3;
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(PublishedTest, CancellingDropsPendingTimedValues) {
  Subject<int> subject;
  std::vector<int> seen;
  auto debounced = subject.publisher().debounce(100ms, t.executor()).sink([&](const int& v) { seen.push_back(v); });
  auto received = subject.publisher().receiveOn(t.executor()).sink([&](const int& v) { seen.push_back(v); });
  subject.send(1);
  // The one timer belongs to debounce. receiveOn holds its value as work waiting on the executor,
  // and cancelling has to stop that as well.
  EXPECT_EQ(t.clock().pendingTimers(), 1u);
  debounced.cancel();
  received.cancel();
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
  t.advance(1s);
  EXPECT_TRUE(seen.empty());
}

TEST_F(PublishedTest, ReceiveOnKeepsOrderAndDefersToTheExecutor) {
  Published<int> value(0);
  std::vector<int> seen;
  auto sub = value.publisher().receiveOn(t.executor()).sink([&](const int& v) { seen.push_back(v); });
  for (int v = 1; v <= 5; ++v) value = v;
  // Even the current value, delivered on subscribing, waits for the loop to run.
  EXPECT_TRUE(seen.empty());
  t.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PublishedTest, DebounceDeliversAfterAQuietInterval) {
  Subject<int> subject;
  std::vector<std::pair<int, long long>> seen;
  auto sub = subject.publisher().debounce(100ms, t.executor()).sink([&](const int& v) {
    seen.emplace_back(v, nowMs());
  });
  // Each send moves the deadline to 100 ms after itself: 1 would go out at 100, 2 moves that to
  // 160 and 3, sent at 120, moves it to 220. Only the last value survives.
  subject.send(1);
  t.advance(60ms);
  subject.send(2);  // restarts the interval
  t.advance(60ms);
  subject.send(3);
  t.advance(200ms);  // 3 goes out at 220
  subject.send(4);
  t.advance(100ms);  // 4 goes out at 420
  EXPECT_EQ(seen, (std::vector<std::pair<int, long long>>{{3, 220}, {4, 420}}));
}

// One throttle mode with the deliveries it should give, as pairs of value and virtual
// milliseconds. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct ThrottleCase {
  const char* name;
  bool latest;
  std::vector<std::pair<int, long long>> expected;
};

class PublishedThrottleTest : public PublishedTest, public ::testing::WithParamInterface<ThrottleCase> {};

// Values at 0, 10, 40, 70 (one interval of 100), 130, then 400 after a quiet spell.
TEST_P(PublishedThrottleTest, DeliversAtMostOnePerInterval) {
  Subject<int> subject;
  std::vector<std::pair<int, long long>> seen;
  auto sub = subject.publisher().throttle(100ms, t.executor(), GetParam().latest).sink([&](const int& v) {
    seen.emplace_back(v, nowMs());
  });
  // 1 goes out at once and opens an interval up to 100. At its end the latest mode delivers 4 and
  // the first mode 2, and that delivery opens another interval, so 5, sent at 130, waits until
  // 200. By 400 no interval is open and 6 goes out immediately.
  const std::vector<std::pair<int, long long>> sends = {{1, 0}, {2, 10}, {3, 40}, {4, 70}, {5, 130}, {6, 400}};
  for (const auto& [value, at] : sends) {
    // The send times are absolute, so the clock moves only by what is left: from 10 to 40 it
    // advances 30 ms.
    t.advance(std::chrono::milliseconds(at - nowMs()));
    subject.send(value);
    // Lets work waiting on the executor run before the clock moves on, so an immediate delivery is
    // stamped with its send time.
    t.runUntilIdle();
  }
  // Leaves time for a delivery still held back at the end of an interval, and would expose a
  // surplus one.
  t.advance(1s);
  EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PublishedModes, PublishedThrottleTest,
                         ::testing::Values(ThrottleCase{"Latest", true, {{1, 0}, {4, 100}, {5, 200}, {6, 400}}},
                                           ThrottleCase{"First", false, {{1, 0}, {2, 100}, {5, 200}, {6, 400}}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace platform
