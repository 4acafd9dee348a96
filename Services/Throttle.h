#pragma once
// Attempts counted per key (an address, a client, an address from one client) with a backoff:
// the first `free` attempts in a window pass; each one after them locks the key for `base`
// doubled per attempt, up to `cap` (minutes, never an hour: a lock is also its owner's). A key
// that stays quiet for `window` starts afresh. The account service limits code requests, wrong
// codes and wrong passwords with it, so guessing stays slow whatever the connections.
//
// The table is bounded; when it is full, quiet keys go first, then keys that hold no wait. A key
// that holds a wait is never dropped (junk keys cannot push a guesser's lock out): a new key that
// finds no room is counted in one shared overflow entry, which every key without an entry of its
// own then waits on.
//
// Not locked itself: its owner's lock guards it. Times are seconds of the shared clock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace dotwell::services {

struct ThrottleRules {
  int free = 5;
  std::int64_t base = 1;
  std::int64_t cap = 300;
  std::int64_t window = 3600;
};

class Throttle {
 public:
  /// Bounds the memory guessers can make it hold.
  static constexpr std::size_t kDefaultMaxKeys = 100'000;

  explicit Throttle(ThrottleRules rules, std::size_t maxKeys = kDefaultMaxKeys) : rules_(rules), maxKeys_(maxKeys) {}

  /// Seconds `key` must still wait (0: it may try now).
  std::int64_t waitFor(const std::string& key, std::int64_t now) const;
  /// Counts an attempt of `key` (a request, a wrong answer) at `now`.
  void count(const std::string& key, std::int64_t now);
  /// Forgets `key` (a right answer).
  void clear(const std::string& key) { entries_.erase(key); }
  /// How many keys have an entry of their own.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int attempts = 0;
    std::int64_t last = 0;
    std::int64_t lockedUntil = 0;
  };
  std::int64_t waitOf(const Entry& entry, std::int64_t now) const;
  void countIn(Entry& entry, std::int64_t now) const;
  /// Makes room for one more key; false when every entry holds a wait.
  bool makeRoom(std::int64_t now);

  ThrottleRules rules_;
  std::size_t maxKeys_;
  std::map<std::string, Entry> entries_;
  Entry overflow_;
};

}  // namespace dotwell::services
