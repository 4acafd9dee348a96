/*
 * Pairs a list of entries, ordered by last use, with a hash index of iterators into it, so that
 * lookup, reordering and eviction need no search of the list. The index keys are views of strings
 * held in the list nodes. Public methods here take the mutex, and evictLocked relies on its caller
 * holding it.
 */
#include <Previews/PreviewTextureCache.h>

#include <Platform/GPU/Texture.h>

namespace dotwell {

std::shared_ptr<platform::gpu::Texture> PreviewTextureCache::object(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without moving its contents, so the iterator and the key view in the
  // index stay valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->texture;
}

void PreviewTextureCache::setObject(std::string key, std::shared_ptr<platform::gpu::Texture> texture,
                                    std::size_t cost) {
  std::lock_guard lock(mutex_);
  if (const auto it = index_.find(key); it != index_.end()) {
    totalCost_ -= it->second->cost;
    order_.erase(it->second);
    index_.erase(it);
  }
  // The earlier entry under this key is already gone, so a null texture or an oversized cost works
  // as a removal.
  if (!texture || cost > totalCostLimit_ || countLimit_ == 0) return;
  order_.push_front(Entry{std::move(key), std::move(texture), cost});
  // The view must come from the stored entry, because `key` has been moved from.
  index_.emplace(order_.front().key, order_.begin());
  totalCost_ += cost;
  evictLocked();
}

void PreviewTextureCache::evictLocked() {
  while (!order_.empty() && (order_.size() > countLimit_ || totalCost_ > totalCostLimit_)) {
    auto& last = order_.back();
    totalCost_ -= last.cost;
    // Erased before the pop, since the lookup reads the key string that the node owns.
    index_.erase(last.key);
    order_.pop_back();
  }
}

void PreviewTextureCache::removeAll() {
  std::lock_guard lock(mutex_);
  index_.clear();
  order_.clear();
  totalCost_ = 0;
}

std::size_t PreviewTextureCache::count() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

std::size_t PreviewTextureCache::totalCost() const {
  std::lock_guard lock(mutex_);
  return totalCost_;
}

}  // namespace dotwell
