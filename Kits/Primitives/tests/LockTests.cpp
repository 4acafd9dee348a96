// Lock: results pass through, a throwing body releases the lock, and the lock excludes under
// contention.
#include <Primitives/Lock.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvik {
namespace {

TEST(LockTest, WithLockReturnsTheBodysResultWhateverItsType) {
  Lock lock;
  EXPECT_EQ(lock.withLock([] { return 42; }), 42);
  EXPECT_EQ(lock.withLock([] { return std::string("text"); }), "text");
  auto owned = lock.withLock([] { return std::make_unique<int>(7); });
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(*owned, 7);
  int touched = 0;
  lock.withLock([&] { ++touched; });
  EXPECT_EQ(touched, 1);
}

TEST(LockTest, ThrowingBodyReleasesTheLockAndPassesTheErrorOn) {
  struct BodyError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  Lock lock;
  try {
    lock.withLock([]() -> int { throw BodyError("from the body"); });
    FAIL() << "the body's error was swallowed";
  } catch (const BodyError& e) {
    EXPECT_STREQ(e.what(), "from the body");
  }
  // Taken again at once on this thread: a lock left held would hang here.
  EXPECT_EQ(lock.withLock([] { return 1; }), 1);
}

TEST(LockTest, ExcludesUnderContention) {
  Lock lock;
  long counter = 0;  // deliberately not atomic: only the lock keeps the increments whole
  constexpr int kThreads = 8;
  constexpr int kIncrements = 20000;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < kIncrements; ++n) lock.withLock([&] { ++counter; });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, long{kThreads} * kIncrements);
}

}  // namespace
}  // namespace orvik
