#include <Services/Throttle.h>

#include <algorithm>

namespace dotwell::services {

std::int64_t Throttle::waitOf(const Entry& entry, std::int64_t now) const {
  if (now - entry.last >= rules_.window) return 0;
  return std::max<std::int64_t>(0, entry.lockedUntil - now);
}

std::int64_t Throttle::waitFor(const std::string& key, std::int64_t now) const {
  if (auto found = entries_.find(key); found != entries_.end()) return waitOf(found->second, now);
  // A key without an entry was counted in the overflow when the table had no room.
  return entries_.size() >= maxKeys_ ? waitOf(overflow_, now) : 0;
}

void Throttle::countIn(Entry& entry, std::int64_t now) const {
  if (now - entry.last >= rules_.window) entry = Entry{};
  entry.last = now;
  ++entry.attempts;
  const int over = entry.attempts - rules_.free;
  if (over > 0) {
    const std::int64_t delay = over >= 40 ? rules_.cap : std::min(rules_.cap, rules_.base << (over - 1));
    entry.lockedUntil = now + delay;
  }
}

bool Throttle::makeRoom(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& entry) { return now - entry.second.last >= rules_.window; });
  if (entries_.size() < maxKeys_) return true;
  // The key least recently tried among those that hold no wait.
  auto oldest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (waitOf(it->second, now) > 0) continue;
    if (oldest == entries_.end() || it->second.last < oldest->second.last) oldest = it;
  }
  if (oldest == entries_.end()) return false;
  entries_.erase(oldest);
  return true;
}

void Throttle::count(const std::string& key, std::int64_t now) {
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    if (entries_.size() >= maxKeys_ && !makeRoom(now)) {
      countIn(overflow_, now);
      return;
    }
    found = entries_.emplace(key, Entry{}).first;
  }
  countIn(found->second, now);
}

}  // namespace dotwell::services
