#include <Services/Throttle.h>

#include <algorithm>

namespace dotwell::services {

std::int64_t Throttle::waitFor(const std::string& key, std::int64_t now) const {
  auto found = entries_.find(key);
  if (found == entries_.end() || now - found->second.last >= rules_.window) return 0;
  return std::max<std::int64_t>(0, found->second.lockedUntil - now);
}

void Throttle::count(const std::string& key, std::int64_t now) {
  if (entries_.size() >= kMaxKeys && !entries_.count(key)) {
    std::erase_if(entries_, [&](const auto& entry) { return now - entry.second.last >= rules_.window; });
    if (entries_.size() >= kMaxKeys) entries_.erase(entries_.begin());
  }
  Entry& entry = entries_[key];
  if (now - entry.last >= rules_.window) entry = Entry{};
  entry.last = now;
  ++entry.attempts;
  const int over = entry.attempts - rules_.free;
  if (over > 0) {
    const std::int64_t delay = over >= 40 ? rules_.cap : std::min(rules_.cap, rules_.base << (over - 1));
    entry.lockedUntil = now + delay;
  }
}

}  // namespace dotwell::services
