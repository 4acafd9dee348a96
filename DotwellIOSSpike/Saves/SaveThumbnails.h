#pragma once
// Small pictures of a drawing, one pixel per cell, in three looks: colour (every cell in its
// palette colour), grey (every cell in a light grey derived from its colour) and progress (painted
// cells in colour, the others grey). Views scale them up without interpolation.
//
// Rendered looks are kept in one process-wide cache keyed by drawing id and look ("<id>_bg_color",
// "<id>_bg_grey", "<id>_bg_p<painted count>"). The cache is bounded, since the progress key holds the
// painted count: kept for ever, it would gain an entry with every cell painted for the life of
// the process. Past its capacity the least recently used look is dropped and rendered again when
// next asked for.
//
// Rendering is pure (any thread); the cache lives on the main loop.
#include <Content/SaveRecords.h>

#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dotwell {

using ThumbnailMatrix = std::vector<std::vector<std::int64_t>>;

/// One pixel per cell: width the first row's length, height the number of rows; cells of value 0,
/// or whose palette index (the absolute value) has no colour, stay white. With `grey` off a cell
/// is in colour when no painted set is given or the set holds it, else grey; with `grey` on every
/// coloured cell is grey. An empty matrix (or first row) gives a white 8 x 8 point image.
platform::ui::Image renderSaveThumbnail(const std::map<std::string, std::string>& colors, const ThumbnailMatrix& matrix,
                                        const std::optional<std::unordered_set<std::int64_t>>& painted, bool grey);

/// The grey of a colour: round(((0.299 r + 0.587 g + 0.114 b) / 255 x 0.25 + 0.75) x 255).
std::uint8_t thumbnailGrey(std::uint8_t r, std::uint8_t g, std::uint8_t b);

/// A least-recently-used map from key to image. Main loop.
class SaveThumbnailCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 512;
  explicit SaveThumbnailCache(std::size_t capacity = kDefaultCapacity);

  /// The cached image (now the most recently used), or none.
  std::optional<platform::ui::Image> find(const std::string& key);
  /// Stores `image` under `key` as the most recently used, dropping the least recently used past
  /// the capacity.
  void insert(const std::string& key, platform::ui::Image image);
  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }
  void clear();

  /// The process's cache.
  static SaveThumbnailCache& shared();

 private:
  struct Entry {
    std::string key;
    platform::ui::Image image;
  };
  std::size_t capacity_;
  std::list<Entry> entries_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

/// The cached colour look of a drawing (rendered on a miss).
platform::ui::Image colorThumbnail(const std::string& drawingId, const std::map<std::string, std::string>& colors,
                                   const ThumbnailMatrix& matrix);
/// The cached grey look of a drawing.
platform::ui::Image greyThumbnail(const std::string& drawingId, const std::map<std::string, std::string>& colors,
                                  const ThumbnailMatrix& matrix);
/// The cached progress look of a saved drawing: its painted cells in colour.
platform::ui::Image progressThumbnail(const GameSaveRecord& record);

}  // namespace dotwell
