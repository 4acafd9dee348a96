#pragma once
// A fixed-capacity map that forgets its least recently used entry when one more would overflow
// it. `get` of a present value and `put` make an entry the most recent; `containsKey` does not.
// At most one entry is evicted per `put`; capacity 0 keeps nothing.
//
// Takes no lock: an owner that shares a cache between threads guards it (and calls `getOrPut`
// under that guard).
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace murra::core {

template <class K, class V>
class LruCache {
 public:
  virtual ~LruCache() = default;
  virtual std::optional<V> get(const K& key) = 0;
  virtual void put(const K& key, V value) = 0;
  void set(const K& key, V value) { put(key, std::move(value)); }
  virtual bool containsKey(const K& key) const = 0;
  virtual void clear() = 0;
  virtual std::size_t size() const = 0;

  /// The value for `key`; when there is none, `defaultValue()` is called once, stored and returned.
  template <class F>
  V getOrPut(const K& key, F&& defaultValue) {
    if (auto value = get(key)) return std::move(*value);
    V made = defaultValue();
    put(key, made);
    return made;
  }
};

/// Entries kept in use order (least recent first) with a hash index into that order, so every
/// operation is one or two hash-map operations and eviction takes the head without scanning.
template <class K, class V>
class LruCacheImpl final : public LruCache<K, V> {
 public:
  explicit LruCacheImpl(std::int32_t capacity) : capacity_(capacity) { index_.reserve(8); }

  std::optional<V> get(const K& key) override {
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    order_.splice(order_.end(), order_, it->second);
    return it->second->second;
  }

  void put(const K& key, V value) override {
    if (const auto it = index_.find(key); it != index_.end()) {
      order_.erase(it->second);
      index_.erase(it);
    }
    order_.emplace_back(key, std::move(value));
    index_.emplace(key, std::prev(order_.end()));
    if (static_cast<std::int64_t>(order_.size()) > capacity_) {
      index_.erase(order_.front().first);
      order_.pop_front();
    }
  }

  bool containsKey(const K& key) const override { return index_.count(key) != 0; }
  void clear() override {
    index_.clear();
    order_.clear();
  }
  std::size_t size() const override { return order_.size(); }

 private:
  using Order = std::list<std::pair<K, V>>;
  std::int32_t capacity_;
  Order order_;
  std::unordered_map<K, typename Order::iterator> index_;
};

}  // namespace murra::core
