/*
 * Keeps images in a list ordered by use, with a map from key to list position for quick lookup. A
 * hit moves its entry to the front, a store inserts there, and trimming takes from the back. List,
 * map and total cost change together under one mutex. Entries are shared pointers, so an image
 * evicted here stays valid for whoever already holds it.
 */
#include <Platform/Images/ImageCache.h>

#include <Platform/Images/ImagePipeline.h>

namespace platform::images {

ImageCache::ImageCache(std::size_t costLimit, std::size_t countLimit)
    : costLimit_(costLimit), countLimit_(countLimit) {}

std::size_t ImageCache::cost(const ui::Image& image) {
  const ui::Bitmap& bitmap = image.bitmap();
  // Stride rather than width, so padding at the end of rows counts too.
  return bitmap.stride() * static_cast<std::size_t>(bitmap.height());
}

std::shared_ptr<const ImageContainer> ImageCache::image(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  // Splicing moves the node without invalidating its iterator, so the index needs no update.
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->container;
}

void ImageCache::store(const std::string& key, std::shared_ptr<const ImageContainer> container) {
  if (!container || !container->image) return;
  const std::size_t entryCost = cost(*container->image);
  std::lock_guard lock(mutex_);
  // The old entry goes before the size check, so a replacement too large to keep does not leave
  // the outdated image under its key.
  if (const auto found = index_.find(key); found != index_.end()) {
    totalCost_ -= found->second->cost;
    entries_.erase(found->second);
    index_.erase(found);
  }
  if (entryCost > costLimit_ / 10) return;
  entries_.push_front({key, std::move(container), entryCost});
  index_.emplace(key, entries_.begin());
  totalCost_ += entryCost;
  trimLocked();
}

void ImageCache::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return;
  totalCost_ -= found->second->cost;
  entries_.erase(found->second);
  index_.erase(found);
}

void ImageCache::removeAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  index_.clear();
  totalCost_ = 0;
}

std::size_t ImageCache::totalCost() const {
  std::lock_guard lock(mutex_);
  return totalCost_;
}

std::size_t ImageCache::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void ImageCache::trimLocked() {
  while (!entries_.empty() && (totalCost_ > costLimit_ || entries_.size() > countLimit_)) {
    totalCost_ -= entries_.back().cost;
    // The index entry must go first, as its key is read from the node about to be destroyed.
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

}  // namespace platform::images
