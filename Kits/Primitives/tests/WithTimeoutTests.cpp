// withTimeout on the virtual clock: refusals of non-positive limits, wins and losses against the
// timer, errors passed through, cancellation of the waiting task, and clamping of huge limits.
#include <Primitives/WithTimeout.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace orvik {
namespace {

using namespace std::chrono_literals;
using platform::Task;

// Operations that sleep on the loop's virtual clock are raced against limits, and a shared probe
// records how far each one got. Awaiting on the loop moves that clock, so waits of seconds cost no
// real time and elapsed time can be compared exactly. The probe is shared because an operation
// that loses the race may finish unwinding after withTimeout has already thrown. Checks on
// pendingTimers() show that no timer outlives its race.
struct Probe {
  bool started = false;
  bool cancelled = false;
  bool finished = false;
};

// Sets `started` only once the body runs, so a task that was created but never awaited leaves it
// false. The sleep is the only step that can throw here, and its error is rethrown after being
// recorded so that the cancellation still reaches the awaiting code.
Task<int> work(platform::Nanoseconds duration, int result, std::shared_ptr<Probe> probe) {
  probe->started = true;
  try {
    co_await platform::sleep(duration);
  } catch (...) {
    probe->cancelled = true;
    throw;
  }
  probe->finished = true;
  co_return result;
}

class WithTimeoutTest : public ::testing::Test {
 protected:
  platform::Nanoseconds elapsed() { return t.clock().monotonicNow() - start; }

  platform::test::TestLoop t;
  // Initialised from `t`, so it must stay declared after it.
  platform::MonotonicTime start = t.clock().monotonicNow();
};

TEST_F(WithTimeoutTest, NonPositiveLimitThrowsAtOnceWithoutStartingTheOperation) {
  const double limits[] = {0.0, -0.0, -1.0, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double limit : limits) {
    auto probe = std::make_shared<Probe>();
    // NaN is refused with the others because withTimeout tests !(seconds > 0), which is true for
    // NaN, where seconds <= 0 would be false.
    EXPECT_THROW(t.await(withTimeout(limit, work(1s, 1, probe))), TimeoutError) << limit;
    EXPECT_FALSE(probe->started) << limit;
    EXPECT_EQ(elapsed(), 0ns);
  }
}

TEST_F(WithTimeoutTest, OperationThatEndsFirstGivesItsResult) {
  auto probe = std::make_shared<Probe>();
  EXPECT_EQ(t.await(withTimeout(0.5, work(100ms, 42, probe))), 42);
  EXPECT_EQ(elapsed(), 100ms);
  // The timer was cancelled, not left to fire later.
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST_F(WithTimeoutTest, LimitReachedFirstThrowsTimeoutAtTheLimitAndCancelsTheOperation) {
  auto probe = std::make_shared<Probe>();
  try {
    t.await(withTimeout(0.5, work(2s, 1, probe)));
    FAIL() << "no timeout";
  } catch (const TimeoutError& e) {
    EXPECT_EQ(e, TimeoutError());
  }
  // 500 ms and not 2 s: the losing operation is cancelled but not waited for.
  EXPECT_EQ(elapsed(), 500ms);
  // Gives the cancelled operation a chance to run its catch block, which sets the flag checked
  // next.
  t.runUntilIdle();
  EXPECT_TRUE(probe->cancelled);
  EXPECT_FALSE(probe->finished);
}

TEST_F(WithTimeoutTest, OperationErrorBeforeTheLimitIsPassedOnUnchanged) {
  auto failing = []() -> Task<int> {
    co_await platform::sleep(100ms);
    throw std::invalid_argument("bad input");
  };
  try {
    t.await(withTimeout(0.5, failing()));
    // TimeoutError is caught first so that a converted error is reported as such.
    FAIL() << "no error";
  } catch (const TimeoutError&) {
    FAIL() << "the operation's error became a timeout";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "bad input");
  }
}

TEST_F(WithTimeoutTest, CancellingTheWaitingTaskThrowsCancellationAndCancelsTheOperation) {
  auto probe = std::make_shared<Probe>();
  auto waiting = platform::spawn(t.executor(), withTimeout(5.0, work(10s, 1, probe)));
  // Lets the operation start and fall asleep, so the cancellation arrives in the middle of the
  // race.
  t.runUntilIdle();
  ASSERT_TRUE(probe->started);
  waiting.cancel();
  t.runUntilIdle();
  ASSERT_TRUE(waiting.isDone());
  try {
    t.await(waiting.value());
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(platform::isCancellation(e)) << e.what();
  }
  EXPECT_TRUE(probe->cancelled);
  // The 5 s limit is cancelled on this path too: raceAgainstTimer cancels the operation and the
  // timer before it rethrows.
  EXPECT_EQ(t.clock().pendingTimers(), 0u);
}

TEST_F(WithTimeoutTest, VoidOperationsAreSupported) {
  bool ran = false;
  // The flag is passed as a parameter, which is copied into the coroutine frame; a capture would
  // live in the lambda object instead.
  auto body = [](bool* flag) -> Task<void> {
    co_await platform::sleep(10ms);
    *flag = true;
  };
  t.await(withTimeout(1.0, body(&ran)));
  EXPECT_TRUE(ran);
}

TEST_F(WithTimeoutTest, HugeLimitsAreClampedInsteadOfOverflowing) {
  // Even the smallest, 1e12 s, is 1e21 ns, while a signed 64-bit count ends near 9.2e18. The clamp
  // to 100 years gives about 3.16e18 ns, which fits.
  const double limits[] = {1e12, 1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()};
  for (double limit : limits) {
    auto probe = std::make_shared<Probe>();
    EXPECT_EQ(t.await(withTimeout(limit, work(1s, 7, probe))), 7) << limit;
    EXPECT_EQ(t.clock().pendingTimers(), 0u) << limit;
  }
}

TEST(ClampedTimeLimitTest, ConvertsToWholeNanosecondsWithinTheSupportedRange) {
  using platform::Nanoseconds;
  // The expected bound is computed through std::chrono, independently of the multiplication by 1e9
  // in clampedTimeLimit.
  const auto max = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(detail::kMaxTimeoutSeconds));
  struct Case {
    double seconds;
    Nanoseconds expected;
  };
  const Case cases[] = {
      {1.5, 1500ms},
      {0.5, 500ms},
      {1e-10, 0ns},  // the fraction of a nanosecond is cut off
      {detail::kMaxTimeoutSeconds * 2, max},
      {1e300, max},
      {std::numeric_limits<double>::infinity(), max},
  };
  for (const auto& c : cases) {
    const auto got = detail::clampedTimeLimit(c.seconds);
    // The clamp bound itself goes through a double, so allow a microsecond of rounding there.
    EXPECT_LE(std::llabs((got - c.expected).count()), 1000) << c.seconds;
    // The tolerance above would accept a slightly negative result for the 1e-10 case; a limit must
    // not be negative.
    EXPECT_GE(got.count(), 0) << c.seconds;
  }
}

}  // namespace
}  // namespace orvik
