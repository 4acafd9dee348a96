#pragma once
// Attempts counted per key (an address, a client, an address from one client) with a backoff:
// the first `free` attempts in a window pass; each one after them locks the key for `base`
// doubled per attempt, up to `cap` (minutes, never an hour: a lock is also its owner's). A key
// that stays quiet for `window` starts afresh. The account service limits code requests, wrong
// codes and wrong passwords with it, so guessing stays slow whatever the connections.
//
// The table is bounded; when it is full, the key least recently tried among those that hold no
// wait goes (a quiet key first, since it was tried longest ago). A key that holds a wait is never
// dropped (junk keys cannot push a guesser's lock out): a new key that finds no room is counted in
// one shared overflow entry, which every key without an entry of its own then waits on. Two
// ordered indexes (keys without a wait by their last attempt, keys with one by when it ends) find
// the key to drop, so a full table costs a call what an empty one does.
//
// Any thread: it has a lock of its own, held for a lookup and an index step, so its callers need
// not hold theirs (and keep no other request waiting on it). Times are seconds of the shared clock.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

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
  Throttle(const Throttle&) = delete;
  Throttle& operator=(const Throttle&) = delete;

  /// Seconds `key` must still wait (0: it may try now).
  std::int64_t waitFor(const std::string& key, std::int64_t now) const;
  /// The attempts of `key` counted in its current window (0 for a quiet or unknown key).
  int attempts(const std::string& key, std::int64_t now) const;
  /// Counts an attempt of `key` (a request, a wrong answer) at `now`.
  void count(const std::string& key, std::int64_t now);
  /// Forgets `key` (a right answer).
  void clear(const std::string& key);
  /// How many keys have an entry of their own.
  std::size_t size() const;

 private:
  struct Entry {
    int attempts = 0;
    std::int64_t last = 0;
    std::int64_t lockedUntil = 0;
    /// Where the entry is indexed: in waiting_ (by when its wait ends) or in idle_ (by `last`).
    bool waiting = false;
    std::int64_t indexedAt = 0;
  };
  using Table = std::unordered_map<std::string, Entry>;
  /// An index entry: a time and the key (its text lives in the table's node, which never moves).
  using Position = std::pair<std::int64_t, const std::string*>;

  std::int64_t waitOf(const Entry& entry, std::int64_t now) const;
  void countIn(Entry& entry, std::int64_t now) const;
  void index(const std::string& key, Entry& entry, std::int64_t now);
  void unindex(const std::string& key, const Entry& entry);
  /// Makes room for one more key; false when every entry holds a wait.
  bool makeRoom(std::int64_t now);

  ThrottleRules rules_;
  std::size_t maxKeys_;
  mutable std::mutex mutex_;
  Table entries_;
  std::set<Position> idle_;
  std::set<Position> waiting_;
  Entry overflow_;
};

}  // namespace dotwell::services
