/*
 * Checks random sources by exact results from chosen draws and by statistics from fixed seeds. A
 * scripted source feeds picked 64-bit values to the inherited range and probability logic,
 * exposing rejection and rounding at the extremes. Seeded sources repeat their sequence, so the
 * tolerance checks do not vary from run to run. The last two tests use the process-wide source,
 * which the first of them replaces and must put back.
 */
#include <Platform/Core/Random.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

/// Hands out the values it is given, in order.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::deque<std::uint64_t> values) : values_(std::move(values)) {}
  std::uint64_t next() override {
    // Running dry throws, so code that draws more often than a test planned fails that test.
    if (values_.empty()) throw std::logic_error("script exhausted");
    const auto v = values_.front();
    values_.pop_front();
    return v;
  }
  std::size_t left() const { return values_.size(); }

 private:
  std::deque<std::uint64_t> values_;
};

TEST(RandomTests, SeededSourceIsXoshiroThroughSplitmix) {
  // Pinned so that recorded seeds keep replaying the same games.
  SeededRandom a(42);
  EXPECT_EQ(a.next(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(a.next(), 0x6104d9866d113a7eull);
  EXPECT_EQ(a.next(), 0xae17533239e499a1ull);
  SeededRandom zero(0);
  // A xoshiro state of all zeros would yield zeros forever, so seed 0 shows that the seed is
  // expanded before use.
  EXPECT_EQ(zero.next(), 0x99ec5f36cb75f2b4ull);

  SeededRandom b(42), c(42), d(43);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(b.next(), c.next());
  EXPECT_NE(SeededRandom(42).next(), d.next());
}

TEST(RandomTests, UniformStaysWithinBounds) {
  struct Case {
    std::int64_t lo;
    std::int64_t hi;
  };
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // {5, 5} holds one value, while {kMin, kMax} holds 2^64, a count that wraps to 0 in 64 bits. In
  // {kMin, 0}, hi - lo is 2^63, too large for a signed difference.
  const Case cases[] = {{5, 5}, {0, 1}, {-3, 3}, {kMin, kMax}, {kMin, kMin + 2}, {kMax - 2, kMax}, {kMin, 0}};
  SeededRandom random(7);
  for (const auto& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      const auto v = random.uniform(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
    }
  }
  EXPECT_THROW(random.uniform(2, 1), std::invalid_argument);
}

TEST(RandomTests, UniformReachesEveryValueEvenly) {
  SeededRandom random(1);
  std::vector<int> counts(6);
  for (int i = 0; i < 60'000; ++i) ++counts[static_cast<std::size_t>(random.uniform(1, 6) - 1)];
  // Each face expects 60,000 / 6 = 10,000 hits with a standard deviation near 91, so 500 leaves
  // more than five deviations.
  for (const int n : counts) EXPECT_NEAR(n, 10'000, 500);
}

TEST(RandomTests, UniformRefusesDrawsThatWouldBiasTheResult) {
  // 2^64 mod 3 == 1: the single draw 0 would make result 0 slightly more likely, so it is
  // refused and the next draw is used.
  ScriptedRandom script({0, 4});
  // 4 mod 3 is 1, which gives 10 + 1; accepting the refused 0 would have given 10.
  EXPECT_EQ(script.uniform(10, 12), 11);
  EXPECT_EQ(script.left(), 0u);

  ScriptedRandom full({std::numeric_limits<std::uint64_t>::max()});
  // Over the full range the draw's bits are the result: all ones reads as -1. Adding the draw to
  // lo with wrapping would give the maximum instead.
  EXPECT_EQ(full.uniform(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()), -1);
}

TEST(RandomTests, UnitAndChanceCoverTheirEnds) {
  ScriptedRandom ends({0, std::numeric_limits<std::uint64_t>::max(), 0, std::numeric_limits<std::uint64_t>::max(),
                       std::numeric_limits<std::uint64_t>::max()});
  EXPECT_EQ(ends.unit(), 0.0);
  // Converting 2^64 - 1 to double rounds up to 2^64, so plainly dividing the draw by 2^64 would
  // return 1.0 here.
  EXPECT_LT(ends.unit(), 1.0);
  EXPECT_FALSE(ends.chance(0.0));  // even the lowest draw
  EXPECT_TRUE(ends.chance(1.0));   // even the highest draw
  EXPECT_FALSE(ends.chance(-1.0));

  SeededRandom random(3);
  int hits = 0;
  for (int i = 0; i < 10'000; ++i) hits += random.chance(0.25) ? 1 : 0;
  EXPECT_NEAR(hits, 2'500, 200);
}

TEST(RandomTests, ShuffleIsASeededPermutation) {
  std::vector<int> items(50);
  std::iota(items.begin(), items.end(), 0);
  auto first = items, second = items;
  SeededRandom a(9), b(9);
  a.shuffle(first.begin(), first.end());
  b.shuffle(second.begin(), second.end());
  EXPECT_EQ(first, second);
  EXPECT_NE(first, items);
  EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), items.begin()));

  std::set<std::vector<int>> seen;  // every order of three items turns up
  for (int i = 0; i < 200; ++i) {
    std::vector<int> three{1, 2, 3};
    a.shuffle(three.begin(), three.end());
    seen.insert(three);
  }
  EXPECT_EQ(seen.size(), 6u);

  std::vector<int> empty;
  a.shuffle(empty.begin(), empty.end());
}

TEST(RandomTests, SharedSourceCanBeInjectedAndRestored) {
  auto seeded = std::make_shared<SeededRandom>(42);
  RandomSource::setShared(seeded);
  EXPECT_EQ(&RandomSource::shared(), seeded.get());
  EXPECT_EQ(RandomSource::shared().next(), 0x15780b2e0c2ec716ull);

  // Null brings back the system source. The thread test below draws from shared(), so a seeded
  // source must not stay installed.
  RandomSource::setShared(nullptr);
  EXPECT_NE(&RandomSource::shared(), seeded.get());
  EXPECT_NE(dynamic_cast<SystemRandom*>(&RandomSource::shared()), nullptr);
}

TEST(RandomTests, SystemSourceServesManyThreads) {
  std::vector<std::thread> threads;
  // Sized before any thread starts, so the references the threads hold stay valid, and each thread
  // fills its own set without a lock.
  std::vector<std::set<std::uint64_t>> draws(4);
  for (auto& mine : draws) {
    threads.emplace_back([&mine] {
      for (int i = 0; i < 1000; ++i) mine.insert(RandomSource::shared().next());
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::uint64_t> all;
  for (const auto& mine : draws) all.insert(mine.begin(), mine.end());
  EXPECT_EQ(all.size(), 4000u);  // no draw handed out twice
}

}  // namespace
}  // namespace platform
