#pragma once
// The injectable source of randomness for game logic (not for secrets: those use the OS CSPRNG).
//
// Code draws from `RandomSource::shared()`; tests install a `SeededRandom` with `setShared` to
// make draws repeatable, and restore the system source with `setShared(nullptr)`.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>

namespace platform {

/// Abstract; each implementation says which threads may draw from it.
class RandomSource {
 public:
  virtual ~RandomSource() = default;

  /// 64 uniformly distributed bits.
  virtual std::uint64_t next() = 0;

  /// Uniform in [lo, hiInclusive], without modulo bias. Throws std::invalid_argument if lo > hi.
  std::int64_t uniform(std::int64_t lo, std::int64_t hiInclusive);
  /// Uniform in [0, 1), with 53 random bits.
  double unit();
  /// True with probability p (p <= 0 never, p >= 1 always). Always draws once.
  bool chance(double p);
  /// Fisher-Yates shuffle of a random-access range.
  template <class It>
  void shuffle(It first, It last) {
    static_assert(std::random_access_iterator<It>, "shuffle needs random-access iterators");
    const auto n = last - first;
    for (auto i = n - 1; i > 0; --i) {
      const auto j = uniform(0, static_cast<std::int64_t>(i));
      std::iter_swap(first + i, first + static_cast<decltype(i)>(j));
    }
  }

  /// The process-wide source. Callers draw from it and do not keep the reference: it is only
  /// valid until the next setShared().
  static RandomSource& shared();
  /// Installs the process-wide source; nullptr restores the system source.
  static void setShared(std::shared_ptr<RandomSource> source);
};

/// Seeded from std::random_device. Thread-safe: any thread may draw.
class SystemRandom final : public RandomSource {
 public:
  SystemRandom();
  std::uint64_t next() override;

 private:
  std::mutex mutex_;
  std::uint64_t state_[4];
};

/// Deterministic xoshiro256** seeded through splitmix64: the same seed gives the same draws on
/// every platform. Used by one thread at a time.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed);
  std::uint64_t next() override;

 private:
  std::uint64_t state_[4];
};

}  // namespace platform
