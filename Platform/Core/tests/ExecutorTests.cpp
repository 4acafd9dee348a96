// Serial queues and limited views: never more jobs at once than allowed, started in FIFO order.
#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Posts `jobs` jobs that each record their start, check how many run at once, and spin briefly
// so that overlaps would show; waits for all of them.
struct ConcurrencyProbe {
  std::mutex mutex;
  std::vector<int> startOrder;
  std::atomic<int> running{0};
  std::atomic<int> maxRunning{0};

  void run(const Executor& executor, int jobs) {
    std::promise<void> done;
    std::atomic<int> left{jobs};
    for (int i = 0; i < jobs; ++i) {
      post(executor, [this, i, &left, &done] {
        {
          std::lock_guard lock(mutex);
          startOrder.push_back(i);
        }
        const int now = ++running;
        int seen = maxRunning.load();
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
        --running;
        if (--left == 0) done.set_value();
      });
    }
    done.get_future().wait();
  }
};

TEST(ExecutorTests, LimitedViewsNeverRunMoreThanTheirLimitAndStartInOrder) {
  struct Case {
    std::size_t limit;
    int expectedMaxAtLeast;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}}) {
    SCOPED_TRACE(c.limit);
    ConcurrencyProbe probe;
    probe.run(limitedParallelism(ioPool(), c.limit, "test.limited"), 200);
    EXPECT_LE(probe.maxRunning.load(), static_cast<int>(c.limit));
    EXPECT_GE(probe.maxRunning.load(), c.expectedMaxAtLeast);
    if (c.limit == 1) {
      std::vector<int> expected(200);
      for (int i = 0; i < 200; ++i) expected[i] = i;
      EXPECT_EQ(probe.startOrder, expected);
    } else {
      // Start order is FIFO; with several slots two neighbours may record their start in either
      // order, but no job starts long before one posted earlier.
      for (std::size_t i = 0; i < probe.startOrder.size(); ++i)
        EXPECT_LE(std::abs(probe.startOrder[i] - static_cast<int>(i)), static_cast<int>(c.limit));
    }
  }
}

TEST(ExecutorTests, SerialQueueKnowsItsOwnJobsAndLabel) {
  SerialQueue queue("com.velloro.dotwell.test");
  SerialQueue other("com.velloro.dotwell.other");
  std::promise<std::tuple<bool, bool, std::string>> seen;
  queue.post([&] { seen.set_value({queue.isCurrent(), other.isCurrent(), currentQueueLabel()}); });
  auto [inQueue, inOther, label] = seen.get_future().get();
  EXPECT_TRUE(inQueue);
  EXPECT_FALSE(inOther);
  EXPECT_EQ(label, "com.velloro.dotwell.test");
  EXPECT_FALSE(queue.isCurrent());
  EXPECT_EQ(currentQueueLabel(), "");
}

TEST(ExecutorTests, AThrowingJobDoesNotStopTheQueue) {
  SerialQueue queue("com.velloro.dotwell.test");
  std::promise<int> after;
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { after.set_value(7); });
  EXPECT_EQ(after.get_future().get(), 7);
}

}  // namespace
}  // namespace platform
