/*
 * A list keeps the images in order of use and a map finds their list nodes by key; storing and
 * removing update both and the byte total together.
 */
#include <BoardRender/ImageLRUCache.h>

namespace dotwell {

std::size_t ImageLRUCache::bytesOf(const Image& image) {
  return image ? static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()) * 4 : 0;
}

ImageLRUCache::Image ImageLRUCache::get(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

void ImageLRUCache::erase(std::list<Entry>::iterator it) {
  bytes_ -= bytesOf(it->second);
  // The key lives in the list node, so the index entry must go first.
  index_.erase(it->first);
  order_.erase(it);
}

void ImageLRUCache::put(const std::string& key, Image image) {
  // Dropped before the checks below, so a null or oversized image still removes what the key held.
  if (const auto it = index_.find(key); it != index_.end()) erase(it->second);
  const auto size = bytesOf(image);
  if (!image || size > budget_) return;
  while (!order_.empty() && bytes_ + size > budget_) erase(std::prev(order_.end()));
  order_.emplace_front(key, std::move(image));
  index_[key] = order_.begin();
  bytes_ += size;
}

void ImageLRUCache::removeAll() {
  order_.clear();
  index_.clear();
  bytes_ = 0;
}

}  // namespace dotwell
