// CPU pictures of boards and tile images. Snapshot cells are filled as whole rectangles; the
// texture is scaled into each coloured cell by nearest neighbour and blended with hard light.
#include <BoardRender/BoardImageHelpers.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/Storage/Bundle.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <cmath>

namespace dotwell {

using platform::ui::Bitmap;

// Prepares tile textures and paints number matrices into bitmaps on the CPU. The stored texture
// choice gives a file and a tile count; textureTileImage() loads that file, cuts out one tile,
// turns it grey, adjusts its levels for hard light and caches the result. drawGridSnapshot() takes
// such a texture through its options, along with a palette, and fills the target row by row. The
// texture cache is shared by all callers, whereas the cell tiles built while drawing last for one
// call.
BoardImageHelpers::TextureOverlay BoardImageHelpers::currentTextureOverlay(const platform::UserDefaults& defaults) {
  const auto& def = TileTextureDef::all()[static_cast<std::size_t>(
      TileTextureDef::clampIndex(TileTextureDef::storedIndex(defaults)))];
  const auto tiles = static_cast<std::int64_t>(def.grid);
  return {std::string(def.file), tiles < 2 ? 1 : tiles, static_cast<double>(def.applyOnZoomOut)};
}

std::map<std::string, BoardImageHelpers::Image>& BoardImageHelpers::textureTileCache() {
  static std::map<std::string, Image> cache;
  return cache;
}

ImageLRUCache& BoardImageHelpers::gridSnapshotCache() {
  // Never destroyed: images may still be referenced by views torn down at exit.
  static auto* cache = new ImageLRUCache(kGridSnapshotBudget);
  return *cache;
}

BoardImageHelpers::Image BoardImageHelpers::textureTileImage(const std::string& file, std::int64_t tiles) {
  const auto url = platform::Bundle::main().url(file, "png", "images");
  const std::string key = file + "#" + std::to_string(tiles);
  // Looked up before the missing file is dealt with, so a tile already loaded under this key is
  // still returned when the bundle has no such file.
  if (const auto it = textureTileCache().find(key); it != textureTileCache().end()) return it->second;
  if (!url) return nullptr;
  return textureTileImage(file, tiles, url->string());
}

BoardImageHelpers::Image BoardImageHelpers::textureTileImage(const std::string& file, std::int64_t tiles,
                                                             const std::string& path) {
  // The path is not part of the key: the same file name and tile count give the first image
  // loaded, whatever path is passed later.
  const std::string key = file + "#" + std::to_string(tiles);
  auto& cache = textureTileCache();
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  auto bitmap = Bitmap::readPNG(path);
  // A failed read is not cached, so the next call tries again.
  if (!bitmap) return nullptr;
  Bitmap source = std::move(*bitmap);
  if (tiles > 1) {
    // Whole-number division drops leftover pixels: 514 pixels in 4 tiles give 128 each. The top
    // left tile is kept; an image too small to divide stays whole.
    const auto w = static_cast<int>(source.width() / tiles);
    const auto h = static_cast<int>(source.height() / tiles);
    if (w >= 1 && h >= 1) {
      Bitmap crop(w, h);
      for (int y = 0; y < h; ++y)
        std::copy_n(source.data() + static_cast<std::size_t>(y) * source.stride(), static_cast<std::size_t>(w) * 4,
                    crop.data() + static_cast<std::size_t>(y) * crop.stride());
      source = std::move(crop);
    }
  }
  // The grey step has to come first, as it copies red over the other channels; the level table
  // then treats all three alike.
  auto result = std::make_shared<const Bitmap>(hardLightStill(greyFromRedChannel(source)));
  cache[key] = result;
  return result;
}

Bitmap BoardImageHelpers::hardLightStill(Bitmap grey) {
  // Hard light multiplies by twice the layer up to mid grey, and lightens above it.
  std::array<std::uint8_t, 256> level{};
  // Halving here cancels the doubling in hard light, so up to mid grey a texture value v
  // multiplies the colour by about v * kBoardShadeGain / 255. The cap at 255 keeps larger results
  // from wrapping in a byte.
  for (int v = 0; v < 256; ++v)
    level[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
        std::min(255L, std::lround(v * kBoardShadeGain / 2)));
  for (int y = 0; y < grey.height(); ++y) {
    std::uint8_t* p = grey.data() + static_cast<std::size_t>(y) * grey.stride();
    for (int x = 0; x < grey.width(); ++x, p += 4)
      for (int c = 0; c < 3; ++c) p[c] = level[p[c]];
  }
  return grey;
}

Bitmap BoardImageHelpers::greyFromRedChannel(const Bitmap& image) {
  Bitmap out = image;
  if (out.isEmpty()) return out;
  std::uint8_t* p = out.data();
  const std::size_t n = static_cast<std::size_t>(out.width()) * static_cast<std::size_t>(out.height());
  // Alpha is left as it was, so it can still weight the blend in drawGridSnapshot().
  for (std::size_t i = 0; i < n; ++i, p += 4) p[1] = p[2] = p[0];
  return out;
}

namespace {

std::uint8_t greyOf(const BoardImageHelpers::RGB8& c) {
  // Brightness is squeezed into the top quarter so that unpainted cells stay pale: black becomes
  // 191, pure red 210 and white 255.
  const double l = ((0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]) / 255.0 * 0.25 + 0.75) * 255.0;
  return static_cast<std::uint8_t>(std::clamp(std::round(l), 0.0, 255.0));
}

// At a source of 0.5 both branches give back dst, so mid grey leaves a colour unchanged and there
// is no jump between them.
double hardLight(double dst, double src) { return src <= 0.5 ? 2 * src * dst : 1 - 2 * (1 - src) * (1 - dst); }

}  // namespace

// Overwrites the whole target with opaque pixels, so its earlier content does not matter. Zeros,
// numbers without a palette entry and places beyond a short line come out white.
void BoardImageHelpers::drawGridSnapshot(Bitmap& target, const std::vector<std::vector<std::int64_t>>& matrix,
                                         std::int64_t cols, const std::map<std::int64_t, RGB8>& palette,
                                         const SnapshotOptions& options) {
  const int width = target.width(), height = target.height();
  if (width <= 0 || height <= 0) return;
  const double opacity = std::clamp(options.opacity, 0.0, 1.0);
  const double px = options.cell * options.scale;
  const Bitmap* texture = options.texture && !options.texture->isEmpty() ? options.texture.get() : nullptr;
  const std::size_t columns = static_cast<std::size_t>(std::max<std::int64_t>(cols, 0));
  // Cell edges in pixels, clamped to the bitmap: cell i spans [xs[i], xs[i + 1]).
  auto edges = [px](std::size_t count, int limit) {
    // Edges are rounded, not sizes, so neighbours share an edge and leave no gap: at 2.5 pixels a
    // cell they are 0, 3, 5, 8, giving widths 3, 2, 3. Cells past the limit collapse to nothing.
    std::vector<int> out(count + 1);
    for (std::size_t i = 0; i <= count; ++i)
      out[i] = static_cast<int>(std::clamp(std::round(px * static_cast<double>(i)), 0.0, static_cast<double>(limit)));
    return out;
  };
  const std::vector<int> xs = edges(columns, width);
  const std::vector<int> ys = edges(matrix.size(), height);

  // Every cell of one colour and size looks the same: its pixels are computed once, and each
  // pixel row of the bitmap is then written once, cell by cell, from those tiles and a white
  // row, so a large drawing costs about one fill of the bitmap.
  std::map<std::tuple<std::int64_t, bool, int, int>, std::vector<std::uint8_t>> tiles;
  auto tileFor = [&](std::int64_t v, const RGB8& rgb, bool colour, int w, int h) -> const std::uint8_t* {
    // Colour is in the key because one number can appear both painted and grey in the same
    // drawing; the size is there because rounding makes cells differ by a pixel.
    const auto key = std::make_tuple(v, colour, w, h);
    if (const auto found = tiles.find(key); found != tiles.end()) return found->second.data();
    const RGB8 base = colour ? rgb : RGB8{greyOf(rgb), greyOf(rgb), greyOf(rgb)};
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int ty0 = 0; ty0 < h; ++ty0) {
      for (int tx0 = 0; tx0 < w; ++tx0) {
        std::uint8_t* p = tile.data() + (static_cast<std::size_t>(ty0) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(tx0)) *
                                            4;
        double r = base[0] / 255.0, g = base[1] / 255.0, b = base[2] / 255.0;
        if (colour && texture && opacity > 0) {
          // Scales the position down to a texture column: in a cell 16 pixels wide with a texture
          // of 64, pixel 3 reads column 12.
          const int tx = std::min(texture->width() - 1, static_cast<int>(tx0 * texture->width() / std::max(1, w)));
          const int ty = std::min(texture->height() - 1, static_cast<int>(ty0 * texture->height() / std::max(1, h)));
          const auto t = texture->pixel(tx, ty);
          // Opacity and the texture's own alpha together set how far the colour moves towards the
          // hard light result; at 0.5 and full alpha it goes halfway.
          const double a = opacity * t.a / 255.0;
          r += (hardLight(r, t.r / 255.0) - r) * a;
          g += (hardLight(g, t.g / 255.0) - g) * a;
          b += (hardLight(b, t.b / 255.0) - b) * a;
        }
        p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r, 0.0, 1.0) * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g, 0.0, 1.0) * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b, 0.0, 1.0) * 255));
        p[3] = 255;
      }
    }
    // The pointer stays valid while further tiles are added, because std::map does not move its
    // elements and a stored tile is not resized. rowTiles depends on this.
    return tiles.emplace(key, std::move(tile)).first->second.data();
  };

  const std::vector<std::uint8_t> white(static_cast<std::size_t>(width) * 4, 0xFF);
  auto whiteRows = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      std::memcpy(target.data() + static_cast<std::size_t>(y) * target.stride(), white.data(), white.size());
  };
  std::vector<const std::uint8_t*> rowTiles(columns);
  int drawnTo = 0;  // pixel rows above this are written
  for (std::size_t j = 0; j < matrix.size(); ++j) {
    const int y0 = ys[j], y1 = ys[j + 1];
    // Rows that rounding or the bottom edge has reduced to no height are skipped before any tile
    // is made.
    if (y1 <= y0) continue;
    whiteRows(drawnTo, y0);
    const auto& line = matrix[j];
    const std::size_t n = std::min(line.size(), columns);
    for (std::size_t i = 0; i < columns; ++i) {
      // Cleared for each row, or a blank cell would show the tile from the row above.
      rowTiles[i] = nullptr;
      if (i >= n || xs[i + 1] <= xs[i]) continue;
      std::int64_t v = line[i];
      if (v == 0) continue;
      if (v < 0) {
        // INT64_MIN has no positive counterpart, so it is left out before the negation below.
        if (!options.includeNegative || v == INT64_MIN) continue;
        v = -v;
      }
      const auto entry = palette.find(v);
      if (entry == palette.end()) continue;
      // Painted cells are numbered row by row: with 10 columns, row 2 and column 3 is 23.
      const std::int64_t flat = static_cast<std::int64_t>(j) * cols + static_cast<std::int64_t>(i);
      // greyAll overrides the painted set; without a set every cell is drawn in colour.
      const bool colour = !options.greyAll && (!options.painted || options.painted->count(flat) > 0);
      rowTiles[i] = tileFor(v, entry->second, colour, xs[i + 1] - xs[i], y1 - y0);
    }
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* out = target.data() + static_cast<std::size_t>(y) * target.stride();
      for (std::size_t i = 0; i < columns; ++i) {
        const int x0 = xs[i], w = xs[i + 1] - x0;
        if (w <= 0) continue;
        const std::size_t bytes = static_cast<std::size_t>(w) * 4;
        // A tile's rows are packed without padding, so row y - y0 starts that many cell widths in.
        // A blank cell copies from the white row, which is as wide as the bitmap and so long
        // enough.
        const std::uint8_t* from = rowTiles[i] ? rowTiles[i] + static_cast<std::size_t>(y - y0) * bytes : white.data();
        std::memcpy(out + static_cast<std::size_t>(x0) * 4, from, bytes);
      }
      // Past the last column the picture is white.
      const int right = xs[columns];
      if (right < width)
        std::memcpy(out + static_cast<std::size_t>(right) * 4, white.data(),
                    static_cast<std::size_t>(width - right) * 4);
    }
    drawnTo = y1;
  }
  // Whitens what lies below the last row, which is the whole bitmap when the matrix is empty.
  whiteRows(drawnTo, height);
}

}  // namespace dotwell
