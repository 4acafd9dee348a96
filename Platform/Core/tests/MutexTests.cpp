// The coroutine mutex: FIFO hand-over, tryLock, withLock, cancelled waiters, threads.
#include <Platform/Core/Mutex.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

class MutexTest : public ::testing::Test {
 protected:
  test::TestLoop t;
};

// Records the id while holding the lock, so `order` lists the tasks as they acquired the mutex.
// The mutex is taken by reference and must outlive the task.
Task<void> lockAndRecord(Mutex& mutex, std::shared_ptr<std::vector<int>> order, int id) {
  co_await mutex.lock();
  order->push_back(id);
  mutex.unlock();
}

TEST_F(MutexTest, WaitersGetTheMutexInTheOrderTheyAsked) {
  Mutex mutex;
  // The test holds the mutex itself so that every task has to queue. The mutex is not recursive: a
  // second tryLock from the same holder fails.
  ASSERT_TRUE(mutex.tryLock());
  EXPECT_FALSE(mutex.tryLock());
  auto order = std::make_shared<std::vector<int>>();
  std::vector<TaskHandle<void>> tasks;
  for (int id = 1; id <= 3; ++id) {
    tasks.push_back(spawn(t.executor(), lockAndRecord(mutex, order, id)));
    // Running until idle after each spawn puts this task in the queue before the next one starts,
    // which fixes the asking order as 1, 2, 3.
    t.runUntilIdle();
  }
  EXPECT_TRUE(order->empty());
  mutex.unlock();
  // A newcomer after the unlock does not jump the queue.
  EXPECT_FALSE(mutex.tryLock());
  t.runUntilIdle();
  EXPECT_EQ(*order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(mutex.isLocked());
}

TEST_F(MutexTest, WithLockReleasesWhenTheBodyThrows) {
  Mutex mutex;
  // The unreachable co_return makes this lambda a coroutine. Without it the exception would leave
  // the call to failing() itself, before withLock was entered.
  auto failing = []() -> Task<int> {
    throw std::runtime_error("body failed");
    co_return 0;
  };
  EXPECT_THROW(t.await(mutex.withLock(failing())), std::runtime_error);
  EXPECT_FALSE(mutex.isLocked());
  auto fine = []() -> Task<int> { co_return 42; };
  EXPECT_EQ(t.await(mutex.withLock(fine())), 42);
}

TEST_F(MutexTest, CancelledWaiterLeavesTheQueue) {
  Mutex mutex;
  ASSERT_TRUE(mutex.tryLock());
  auto order = std::make_shared<std::vector<int>>();
  auto first = spawn(t.executor(), lockAndRecord(mutex, order, 1));
  auto second = spawn(t.executor(), lockAndRecord(mutex, order, 2));
  t.runUntilIdle();
  // Cancelled while still queued, the first task never records its id, and the unlock below must
  // pass over it to the second.
  first.cancel();
  t.runUntilIdle();
  mutex.unlock();
  t.runUntilIdle();
  EXPECT_EQ(*order, (std::vector<int>{2}));
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(mutex.isLocked());
}

TEST_F(MutexTest, GuardsACounterAcrossThreads) {
  auto mutex = std::make_shared<Mutex>();
  auto counter = std::make_shared<int>(0);
  // The shared pointers are parameters rather than captures because parameters are copied into the
  // coroutine frame, while captures would die with the lambda.
  auto work = [](std::shared_ptr<Mutex> m, std::shared_ptr<int> c) -> Task<void> {
    for (int i = 0; i < 500; ++i) {
      co_await m->lock();
      const int read = *c;
      co_await yield();  // let others try to get in between the read and the write
      *c = read + 1;
      m->unlock();
    }
  };
  std::vector<TaskHandle<void>> tasks;
  // Four tasks of 500 increments make 2000; a single lost update would leave the counter lower.
  for (int i = 0; i < 4; ++i) tasks.push_back(spawn(ioPool(), work(mutex, counter)));
  t.runUntil([&] { return std::all_of(tasks.begin(), tasks.end(), [](const auto& h) { return h.isDone(); }); });
  EXPECT_EQ(*counter, 2000);
}

}  // namespace
}  // namespace platform
