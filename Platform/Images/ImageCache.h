#pragma once
// The memory cache of decoded images: least recently used first out, bounded by cost (the bytes
// of the pixels) and by count. An image that costs more than a tenth of the limit is not kept.
// Thread-safe.
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::images {

struct ImageContainer;

class ImageCache {
 public:
  explicit ImageCache(std::size_t costLimit = std::size_t{128} << 20, std::size_t countLimit = 1000);

  std::shared_ptr<const ImageContainer> image(const std::string& key);
  void store(const std::string& key, std::shared_ptr<const ImageContainer> container);
  void remove(const std::string& key);
  void removeAll();

  std::size_t totalCost() const;
  std::size_t count() const;

  /// What keeping `image` costs: its pixels' bytes.
  static std::size_t cost(const ui::Image& image);

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const ImageContainer> container;
    std::size_t cost;
  };
  void trimLocked();

  std::size_t costLimit_;
  std::size_t countLimit_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::size_t totalCost_ = 0;
};

}  // namespace platform::images
