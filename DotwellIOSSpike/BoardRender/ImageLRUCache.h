#pragma once
// Images by key under a byte budget, least recently used first out: storing an image that would
// pass the budget evicts the images used longest ago until it fits; an image larger than the
// whole budget is not kept. `removeAll` empties it (memory warnings).
//
// Main loop (no lock).
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace dotwell {

class ImageLRUCache {
 public:
  using Image = std::shared_ptr<const platform::ui::Bitmap>;

  explicit ImageLRUCache(std::size_t byteBudget) : budget_(byteBudget) {}

  /// The image under `key` (now the most recently used), or null.
  Image get(const std::string& key);
  void put(const std::string& key, Image image);
  void removeAll();

  std::size_t count() const { return index_.size(); }
  std::size_t totalBytes() const { return bytes_; }
  std::size_t byteBudget() const { return budget_; }
  bool contains(const std::string& key) const { return index_.count(key) != 0; }

  static std::size_t bytesOf(const Image& image);

 private:
  using Entry = std::pair<std::string, Image>;
  void erase(std::list<Entry>::iterator it);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::list<Entry> order_;  // most recent first
  std::map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace dotwell
