#include <Services/Throttle.h>

#include <algorithm>

namespace dotwell::services {

std::int64_t Throttle::waitOf(const Entry& entry, std::int64_t now) const {
  if (now - entry.last >= rules_.window) return 0;
  return std::max<std::int64_t>(0, entry.lockedUntil - now);
}

std::int64_t Throttle::waitFor(const std::string& key, std::int64_t now) const {
  std::lock_guard lock(mutex_);
  if (auto found = entries_.find(key); found != entries_.end()) return waitOf(found->second, now);
  // A key without an entry was counted in the overflow when the table had no room.
  return entries_.size() >= maxKeys_ ? waitOf(overflow_, now) : 0;
}

int Throttle::attempts(const std::string& key, std::int64_t now) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end() || now - found->second.last >= rules_.window) return 0;
  return found->second.attempts;
}

std::size_t Throttle::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void Throttle::countIn(Entry& entry, std::int64_t now) const {
  if (now - entry.last >= rules_.window) {
    entry.attempts = 0;
    entry.lockedUntil = 0;
  }
  entry.last = now;
  ++entry.attempts;
  const int over = entry.attempts - rules_.free;
  if (over > 0) {
    const std::int64_t delay = over >= 40 ? rules_.cap : std::min(rules_.cap, rules_.base << (over - 1));
    entry.lockedUntil = now + delay;
  }
}

void Throttle::index(const std::string& key, Entry& entry, std::int64_t now) {
  // A wait ends when its lock does, or when the key has been quiet for a window.
  const std::int64_t waitEnds = std::min(entry.lockedUntil, entry.last + rules_.window);
  entry.waiting = waitEnds > now;
  entry.indexedAt = entry.waiting ? waitEnds : entry.last;
  (entry.waiting ? waiting_ : idle_).emplace(entry.indexedAt, &key);
}

void Throttle::unindex(const std::string& key, const Entry& entry) {
  (entry.waiting ? waiting_ : idle_).erase({entry.indexedAt, &key});
}

bool Throttle::makeRoom(std::int64_t now) {
  // Waits that have ended since their keys were indexed: those keys may go now. Each key moves
  // once per attempt counted, so this costs nothing over the calls that made the waits.
  while (!waiting_.empty() && waiting_.begin()->first <= now) {
    const std::string& key = *waiting_.begin()->second;
    waiting_.erase(waiting_.begin());
    Entry& entry = entries_.at(key);
    entry.waiting = false;
    entry.indexedAt = entry.last;
    idle_.emplace(entry.indexedAt, &key);
  }
  if (idle_.empty()) return false;
  // The key least recently tried among those that hold no wait (a quiet one is the oldest).
  const std::string key = *idle_.begin()->second;
  idle_.erase(idle_.begin());
  entries_.erase(key);
  return true;
}

void Throttle::count(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    if (entries_.size() >= maxKeys_ && !makeRoom(now)) {
      countIn(overflow_, now);
      return;
    }
    found = entries_.emplace(key, Entry{}).first;
  } else {
    unindex(found->first, found->second);
  }
  countIn(found->second, now);
  index(found->first, found->second, now);
}

void Throttle::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return;
  unindex(found->first, found->second);
  entries_.erase(found);
}

}  // namespace dotwell::services
