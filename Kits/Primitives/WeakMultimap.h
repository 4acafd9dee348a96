#pragma once
// Key objects held weakly, each with a set of values held strongly (for example the ids of the
// surveys an observer watches). A key that is destroyed is no longer listed, and its values go
// with it on the next write.
//
// Membership of keys is by identity. Writes are exclusive, reads are shared; callers act on what
// they read after the call, outside the map.
#include <Primitives/RWLock.h>

#include <iterator>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace orvik {

/// Any thread.
template <typename Key, typename Value, typename Hash = std::hash<Value>>
class WeakMultimap {
 public:
  using ValueSet = std::unordered_set<Value, Hash>;

  WeakMultimap() = default;
  WeakMultimap(const WeakMultimap&) = delete;
  WeakMultimap& operator=(const WeakMultimap&) = delete;

  /// Adds `value` to the set of `key`, making the set when the key has none.
  void add(Value value, const std::shared_ptr<Key>& key) {
    if (!key) return;
    detail::ExclusiveGuard guard(mutex_);
    pruneLocked();
    entries_[std::weak_ptr<Key>(key)].insert(std::move(value));
  }

  /// Removes `key` with its whole set.
  void removeAll(const std::shared_ptr<Key>& key) {
    if (!key) return;
    detail::ExclusiveGuard guard(mutex_);
    entries_.erase(std::weak_ptr<Key>(key));
    pruneLocked();
  }

  /// The keys still alive, in no defined order.
  std::vector<std::shared_ptr<Key>> keys() const {
    std::vector<std::shared_ptr<Key>> alive;
    detail::SharedGuard guard(mutex_);
    for (const auto& [weakKey, values] : entries_) {
      if (auto key = weakKey.lock()) alive.push_back(std::move(key));
    }
    return alive;
  }

  /// The values of `key`; empty when it has none.
  ValueSet values(const std::shared_ptr<Key>& key) const {
    if (!key) return {};
    detail::SharedGuard guard(mutex_);
    auto it = entries_.find(std::weak_ptr<Key>(key));
    return it == entries_.end() ? ValueSet{} : it->second;
  }

 private:
  void pruneLocked() {
    std::erase_if(entries_, [](const auto& entry) { return entry.first.expired(); });
  }

  mutable detail::SharedMutex mutex_;
  std::map<std::weak_ptr<Key>, ValueSet, std::owner_less<>> entries_;
};

}  // namespace orvik
