// The attempt limits' table: backoff and its cap, and a bound that junk keys cannot turn into a
// way to drop a guesser's lock.
#include <Services/Throttle.h>

#include <gtest/gtest.h>

#include <string>

namespace dotwell::services::test {
namespace {

TEST(ThrottleTests, AttemptsPastTheFreeOnesWaitDoublingUpToTheCap) {
  Throttle throttle({.free = 2, .base = 1, .cap = 300, .window = 3600});
  const std::int64_t now = 1000;
  struct Case {
    int attempts;
    std::int64_t wait;
  };
  const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {10, 128}, {11, 256}, {12, 300}, {60, 300}};
  int counted = 0;
  for (const auto& c : cases) {
    while (counted < c.attempts) {
      throttle.count("k", now);
      ++counted;
    }
    EXPECT_EQ(throttle.waitFor("k", now), c.wait) << c.attempts << " attempts";
  }
  EXPECT_EQ(throttle.waitFor("k", now + 300), 0) << "a lock lasts minutes at most";
  EXPECT_EQ(throttle.waitFor("other", now), 0);
  throttle.clear("k");
  EXPECT_EQ(throttle.waitFor("k", now), 0);
}

TEST(ThrottleTests, AFullTableNeverDropsAKeyThatHoldsAWait) {
  Throttle throttle({.free = 1, .base = 60, .cap = 300, .window = 3600}, 4);
  std::int64_t now = 1000;
  throttle.count("guesser", now);
  throttle.count("guesser", now);  // locked for 60 s
  ASSERT_EQ(throttle.waitFor("guesser", now), 60);
  // Junk keys fill the table: those that hold no wait make room for the next ones.
  for (int i = 0; i < 50; ++i) throttle.count("junk-" + std::to_string(i), ++now);
  EXPECT_GT(throttle.waitFor("guesser", now), 0) << "its lock stays";
  EXPECT_LE(throttle.size(), 4u);

  // Every entry locked: a new key is counted in the shared overflow, which keys without an entry
  // of their own then wait on, while the locked keys keep theirs.
  Throttle full({.free = 0, .base = 60, .cap = 300, .window = 3600}, 2);
  full.count("a", now);
  full.count("b", now);
  EXPECT_EQ(full.waitFor("fresh", now), 0) << "nothing counted in the overflow yet";
  full.count("c", now);
  EXPECT_EQ(full.size(), 2u);
  EXPECT_EQ(full.waitFor("a", now), 60);
  EXPECT_EQ(full.waitFor("c", now), 60);
  EXPECT_EQ(full.waitFor("fresh", now), 60);
  EXPECT_EQ(full.waitFor("fresh", now + 3600), 0) << "quiet for a window: all start afresh";
}

TEST(ThrottleTests, AFullTableDropsTheKeyLeastRecentlyTriedAmongThoseWithoutAWait) {
  // Three entries: "locked" holds a wait until 1060 (then none), "old" and "recent" hold none.
  struct Case {
    const char* name;
    std::int64_t newKeyAt;
    const char* dropped;
  };
  const Case cases[] = {
      {"while the wait lasts, the least recently tried of the others", 1030, "old"},
      {"once the wait is over, the locked key is the least recently tried", 1100, "locked"},
      {"a quiet key goes first", 5000, "locked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Throttle throttle({.free = 1, .base = 60, .cap = 300, .window = 3600}, 3);
    throttle.count("locked", 1000);
    throttle.count("locked", 1000);
    throttle.count("old", 1010);
    throttle.count("recent", 1020);
    throttle.count("new", c.newKeyAt);
    EXPECT_EQ(throttle.size(), 3u);
    EXPECT_EQ(throttle.attempts(c.dropped, c.newKeyAt), 0) << c.dropped << " went";
    EXPECT_EQ(throttle.attempts("new", c.newKeyAt), 1);
    for (const char* kept : {"locked", "old", "recent"}) {
      if (std::string(kept) != c.dropped && c.newKeyAt < 4600) {
        EXPECT_GT(throttle.attempts(kept, c.newKeyAt), 0) << kept << " stays";
      }
    }
  }
}

}  // namespace
}  // namespace dotwell::services::test
