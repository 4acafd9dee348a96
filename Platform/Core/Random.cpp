/*
 * Turns raw 64-bit draws into ranged integers, fractions and yes/no results, and holds the
 * process-wide source. The derived draws all go through the virtual `next()`, so both generators
 * share that arithmetic. Both also step the same four-word state, but one fills it from the device
 * and locks per draw, while the other expands a seed and takes no lock.
 */
#include <Platform/Core/Random.h>

#include <random>
#include <stdexcept>

namespace platform {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `k` must stay within 1 to 63: a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t xoshiro256starstar(std::uint64_t (&s)[4]) {
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

void seedState(std::uint64_t (&s)[4], std::uint64_t seed) {
  // Each call advances `seed`, so the four words differ and cannot all be zero.
  for (auto& word : s) word = splitmix64(seed);
}

struct SharedSlot {
  std::mutex mutex;
  std::shared_ptr<RandomSource> installed;
};

SharedSlot& sharedSlot() {
  static SharedSlot slot;
  return slot;
}

RandomSource& systemSource() {
  static SystemRandom source;
  return source;
}

}  // namespace

std::int64_t RandomSource::uniform(std::int64_t lo, std::int64_t hiInclusive) {
  if (lo > hiInclusive) throw std::invalid_argument("RandomSource::uniform: lo is above hi");
  // Width of the range minus one, computed in unsigned arithmetic so that the full int64 range
  // does not overflow.
  const std::uint64_t span = static_cast<std::uint64_t>(hiInclusive) - static_cast<std::uint64_t>(lo);
  // Here `span + 1` would wrap to 0 and the modulo below would divide by zero; any draw already
  // fits.
  if (span == UINT64_MAX) return static_cast<std::int64_t>(next());
  const std::uint64_t range = span + 1;
  // Draws below `threshold` would favour the low results; 2^64 mod range of them are refused.
  const std::uint64_t threshold = (0 - range) % range;
  // For 1 to 6, range is 6 and threshold 4: draws 0 to 3 are repeated, and 10 gives 1 + 10 % 6 =
  // 5.
  std::uint64_t r = next();
  while (r < threshold) r = next();
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % range);
}

// The top 53 bits fit a double exactly, so the largest result stays below 1.
double RandomSource::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

bool RandomSource::chance(double p) { return unit() < p; }

RandomSource& RandomSource::shared() {
  auto& slot = sharedSlot();
  std::lock_guard lock(slot.mutex);
  if (slot.installed) return *slot.installed;
  return systemSource();
}

void RandomSource::setShared(std::shared_ptr<RandomSource> source) {
  auto& slot = sharedSlot();
  std::lock_guard lock(slot.mutex);
  slot.installed = std::move(source);
}

SystemRandom::SystemRandom() {
  std::random_device device;
  for (auto& word : state_) word = (static_cast<std::uint64_t>(device()) << 32) | device();
  // xoshiro must not start from the all-zero state.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) seedState(state_, 1);
}

std::uint64_t SystemRandom::next() {
  std::lock_guard lock(mutex_);
  return xoshiro256starstar(state_);
}

SeededRandom::SeededRandom(std::uint64_t seed) { seedState(state_, seed); }

std::uint64_t SeededRandom::next() { return xoshiro256starstar(state_); }

}  // namespace platform
