#pragma once
// Attempts counted per key (an address, a client) with a backoff: the first `free` attempts in a
// window pass; each one after them locks the key for `base` doubled per attempt, up to `cap`. A
// key that stays quiet for `window` starts afresh. The account service limits code requests,
// wrong codes and wrong passwords with it, so guessing stays slow whatever the connections.
//
// Not locked itself: its owner's lock guards it. Times are seconds of the shared clock.
#include <cstdint>
#include <map>
#include <string>

namespace dotwell::services {

struct ThrottleRules {
  int free = 5;
  std::int64_t base = 1;
  std::int64_t cap = 3600;
  std::int64_t window = 3600;
};

class Throttle {
 public:
  explicit Throttle(ThrottleRules rules) : rules_(rules) {}

  /// Seconds `key` must still wait (0: it may try now).
  std::int64_t waitFor(const std::string& key, std::int64_t now) const;
  /// Counts an attempt of `key` (a request, a wrong answer) at `now`.
  void count(const std::string& key, std::int64_t now);
  /// Forgets `key` (a right answer).
  void clear(const std::string& key) { entries_.erase(key); }

 private:
  struct Entry {
    int attempts = 0;
    std::int64_t last = 0;
    std::int64_t lockedUntil = 0;
  };
  // Bounds the memory guessers can make it hold: quiet entries go first.
  static constexpr std::size_t kMaxKeys = 100'000;

  ThrottleRules rules_;
  std::map<std::string, Entry> entries_;
};

}  // namespace dotwell::services
