#pragma once
// An evicting cache of preview textures by key, with a count limit and a total cost limit (each
// entry costs what its owner says, the texel bytes for cell textures). Past either limit the
// least recently used entries go first; an evicted texture is simply built again by its next
// reader. Entries are shared: a texture handed out stays valid after eviction.
//
// Thread-safe (the preview prefetch fills it from background tasks while frames read it on the
// main loop); lives on any thread.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::gpu {
class Texture;
}

namespace dotwell {

class PreviewTextureCache {
 public:
  PreviewTextureCache(std::size_t countLimit, std::size_t totalCostLimit)
      : countLimit_(countLimit), totalCostLimit_(totalCostLimit) {}
  PreviewTextureCache(const PreviewTextureCache&) = delete;
  PreviewTextureCache& operator=(const PreviewTextureCache&) = delete;

  /// The texture under `key` (now the most recently used), or null.
  std::shared_ptr<platform::gpu::Texture> object(std::string_view key);
  /// Stores or replaces, then evicts down to the limits. An entry costing more than the whole
  /// budget is not kept.
  void setObject(std::string key, std::shared_ptr<platform::gpu::Texture> texture, std::size_t cost);
  void removeAll();

  std::size_t count() const;
  std::size_t totalCost() const;
  std::size_t countLimit() const { return countLimit_; }
  std::size_t totalCostLimit() const { return totalCostLimit_; }

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<platform::gpu::Texture> texture;
    std::size_t cost;
  };
  void evictLocked();

  const std::size_t countLimit_;
  const std::size_t totalCostLimit_;
  mutable std::mutex mutex_;
  std::list<Entry> order_;                                                  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into order_'s keys
  std::size_t totalCost_ = 0;
};

}  // namespace dotwell
