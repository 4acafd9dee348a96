/*
 * Turns a matrix of palette indices into a bitmap, one pixel per cell, and remembers the results.
 * The three public look functions build a key, ask the shared cache, and on a miss call
 * renderSaveThumbnail() and store what it returns. Rendering touches no shared state, whereas the
 * cache has no lock and relies on the main-loop assertions in its callers here. Input that cannot
 * be drawn yields a small white picture instead of an error.
 */
#include <Saves/SaveThumbnails.h>

#include <BoardModel/HexColor.h>

#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dotwell {

namespace {

struct ThumbnailRgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

/// A palette key as a decimal integer: an optional "+" or "-", then digits only, in range.
std::optional<std::int64_t> thumbnailPaletteIndex(std::string_view key) {
  // The sign is taken off by hand because from_chars accepts no "+", and no "-" for an unsigned
  // type. A second sign, as in "+-5", therefore fails, and so does trailing text such as "5a".
  bool negative = false;
  if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
    negative = key.front() == '-';
    key.remove_prefix(1);
  }
  if (key.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), magnitude);
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    // The smallest int64 has a magnitude one above the largest, so negating it after the cast
    // would overflow; it is returned directly.
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

platform::ui::Image thumbnailFallback() {
  const double scale = std::max(1.0, platform::ui::DisplayScale::current());
  // Eight points in device pixels: at scale 3 the bitmap is 24 x 24 and, tagged with that scale,
  // still measures 8 points.
  const int side = static_cast<int>(std::lround(8 * scale));
  platform::ui::Bitmap white(side, side);
  std::fill(white.data(), white.data() + white.stride() * static_cast<std::size_t>(side), std::uint8_t{255});
  return platform::ui::Image(std::move(white), scale);
}

// The colours and matrix are read only on a miss; a hit is decided by the drawing id and suffix.
platform::ui::Image cachedThumbnail(const std::string& drawingId, const std::map<std::string, std::string>& colors,
                                    const ThumbnailMatrix& matrix, std::string_view suffix, bool grey) {
  platform::assertOnMainLoop();
  const std::string key = drawingId + "_bg" + std::string(suffix);
  auto& cache = SaveThumbnailCache::shared();
  if (auto hit = cache.find(key)) return *hit;
  auto image = renderSaveThumbnail(colors, matrix, std::nullopt, grey);
  cache.insert(key, image);
  return image;
}

}  // namespace

// Squeezes brightness into the top quarter of the range, so unpainted cells stay pale yet
// distinguishable: black gives 191, pure red 210 and white 255.
std::uint8_t thumbnailGrey(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  const double level = std::round((luma / 255.0 * 0.25 + 0.75) * 255.0);  // halves away from zero
  return static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
}

platform::ui::Image renderSaveThumbnail(const std::map<std::string, std::string>& colors, const ThumbnailMatrix& matrix,
                                        const std::optional<std::unordered_set<std::int64_t>>& painted, bool grey) {
  if (matrix.empty() || matrix.front().empty()) return thumbnailFallback();
  constexpr std::size_t kMaxSide = 4096;
  // Checked before the sizes are narrowed to int and before any allocation; a side of 4096 is
  // still drawn, 4097 is not.
  if (matrix.front().size() > kMaxSide || matrix.size() > kMaxSide) return thumbnailFallback();
  std::unordered_map<std::int64_t, ThumbnailRgb> palette;
  for (const auto& [key, hex] : colors) {
    const auto index = thumbnailPaletteIndex(key);
    if (!index) continue;
    const std::uint32_t packed = parseHexColor(hex);
    // The lowest byte is red: a packed 0x3366CC gives r 0xCC, g 0x66, b 0x33. Keys such as "+5"
    // and "5" share an index, and the later one in string order, "5", wins.
    palette[*index] = ThumbnailRgb{static_cast<std::uint8_t>(packed & 0xFF),
                                   static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                                   static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
  }
  const int width = static_cast<int>(matrix.front().size());
  const int height = static_cast<int>(matrix.size());
  platform::ui::Bitmap bitmap(width, height);
  std::uint8_t* pixels = bitmap.data();
  // Filling with 255 makes each pixel opaque white, so the loop below can simply skip cells
  // without a colour, and short rows keep a white tail.
  std::fill(pixels, pixels + bitmap.stride() * static_cast<std::size_t>(height), std::uint8_t{255});
  for (int j = 0; j < height; ++j) {
    const auto& row = matrix[static_cast<std::size_t>(j)];
    // The first row sets the width; cells beyond it in a longer row are cut off.
    const int columns = std::min(static_cast<int>(row.size()), width);
    for (int k = 0; k < columns; ++k) {
      const std::int64_t v = row[static_cast<std::size_t>(k)];
      if (v == 0 || palette.empty()) continue;
      // A cell of -7 uses colour 7. The smallest int64 is passed through because it has no
      // positive counterpart and llabs would be undefined for it.
      const std::int64_t index = v == std::numeric_limits<std::int64_t>::min() ? v : std::llabs(v);
      const auto colour = palette.find(index);
      if (colour == palette.end()) continue;
      // Painted indices count row by row using the first row's width, even when a row is shorter:
      // with width 10, row 2, column 3 is 23.
      const std::int64_t n = static_cast<std::int64_t>(j) * width + k;
      std::uint8_t* px = pixels + (static_cast<std::size_t>(j) * bitmap.stride()) + static_cast<std::size_t>(k) * 4;
      const ThumbnailRgb c = colour->second;
      // An absent set means full colour, while a present but empty one turns every coloured cell
      // grey.
      if (!grey && (!painted || painted->contains(n))) {
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
      } else {
        const std::uint8_t l = thumbnailGrey(c.r, c.g, c.b);
        px[0] = l;
        px[1] = l;
        px[2] = l;
      }
      px[3] = 255;
    }
  }
  return platform::ui::Image(std::move(bitmap), 1);
}

// At least one entry is kept; with a capacity of zero, insert() would evict the image it had just
// stored.
SaveThumbnailCache::SaveThumbnailCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::optional<platform::ui::Image> SaveThumbnailCache::find(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return std::nullopt;
  // splice relinks the node without copying or invalidating iterators, so the one held in index_
  // stays correct. The front of the list is the most recently used.
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->image;
}

void SaveThumbnailCache::insert(const std::string& key, platform::ui::Image image) {
  if (const auto it = index_.find(key); it != index_.end()) {
    it->second->image = std::move(image);
    entries_.splice(entries_.begin(), entries_, it->second);
    return;
  }
  entries_.push_front(Entry{key, std::move(image)});
  index_[key] = entries_.begin();
  while (entries_.size() > capacity_) {
    // The index entry goes first, since its key is read from the list node that pop_back destroys.
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

void SaveThumbnailCache::clear() {
  entries_.clear();
  index_.clear();
}

SaveThumbnailCache& SaveThumbnailCache::shared() {
  static SaveThumbnailCache cache;
  return cache;
}

platform::ui::Image colorThumbnail(const std::string& drawingId, const std::map<std::string, std::string>& colors,
                                   const ThumbnailMatrix& matrix) {
  return cachedThumbnail(drawingId, colors, matrix, "_color", false);
}

platform::ui::Image greyThumbnail(const std::string& drawingId, const std::map<std::string, std::string>& colors,
                                  const ThumbnailMatrix& matrix) {
  return cachedThumbnail(drawingId, colors, matrix, "_grey", true);
}

platform::ui::Image progressThumbnail(const GameSaveRecord& record) {
  platform::assertOnMainLoop();
  // Drawing "a" with 12 painted indices gets "a_bg_p12", so painting another cell leads to a new
  // key and a fresh render.
  const std::string key = record.drawingId + "_bg_p" + std::to_string(record.paintedIndices.size());
  auto& cache = SaveThumbnailCache::shared();
  if (auto hit = cache.find(key)) return *hit;
  // Built only after a miss, this set gives the renderer a constant-time lookup per cell on
  // average.
  const std::unordered_set<std::int64_t> painted(record.paintedIndices.begin(), record.paintedIndices.end());
  auto image = renderSaveThumbnail(record.drawing.colors, record.drawing.matrix, painted, false);
  cache.insert(key, image);
  return image;
}

}  // namespace dotwell
