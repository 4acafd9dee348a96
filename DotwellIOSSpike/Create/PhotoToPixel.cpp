#include <Create/PhotoToPixel.h>

#include <Platform/Core/Uuid.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dotwell {
namespace {

namespace ui = platform::ui;

constexpr int kPhotoMinGrid = 32;
constexpr int kPhotoMaxGrid = 128;
constexpr int kPhotoFirstTolerance = 10;
constexpr int kPhotoMaxPasses = 60;
constexpr int kPhotoLoadedLongSide = 1024;

// The centre square of the photo's pixels; origin halves rounded down.
std::optional<ui::Bitmap> centreSquare(const ui::Bitmap& bitmap) {
  if (bitmap.isEmpty()) return std::nullopt;
  const int side = std::min(bitmap.width(), bitmap.height());
  return ui::croppedBitmap(bitmap, (bitmap.width() - side) / 2, (bitmap.height() - side) / 2, side, side);
}

std::string hexColor(const PhotoRGB& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
  return text;
}

// Opaque over black: the premultiplied colour stays as it is and alpha becomes full, which is how
// the sampling reads a transparent or translucent pixel.
void makeOpaqueOverBlack(ui::Bitmap& bitmap) {
  std::uint8_t* p = bitmap.data();
  for (std::size_t i = 0, count = static_cast<std::size_t>(bitmap.width()) * bitmap.height(); i < count; ++i, p += 4)
    p[3] = 255;
}

struct PhotoClusterSums {
  std::int64_t r = 0, g = 0, b = 0, count = 0;
};

}  // namespace

int photoGridSize(int resolution) { return std::clamp(resolution, kPhotoMinGrid, kPhotoMaxGrid); }

int photoTargetColorCount(int gridSize) {
  return static_cast<int>(static_cast<double>(gridSize - kPhotoMinGrid) / 96.0 * 45.0 + 15.0);
}

std::vector<PhotoRGB> samplePhotoPixels(const ui::Image& photo, int n) {
  if (n <= 0) return {};
  const auto square = centreSquare(photo.bitmap());
  if (!square) return {};
  const ui::Bitmap cells = ui::scaledNearest(*square, n, n);
  if (cells.isEmpty()) return {};
  std::vector<PhotoRGB> sample;
  sample.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  const std::uint8_t* p = cells.data();
  for (int i = 0; i < n * n; ++i, p += 4) sample.push_back({p[0], p[1], p[2]});
  return sample;
}

namespace detail {

PhotoClusters clusterPhotoColors(const std::vector<PhotoRGB>& sample, int targetCount, bool stopHopelessPasses) {
  PhotoClusters result;
  result.assignment.assign(sample.size(), 0);
  std::vector<PhotoRGB> seeds;
  std::vector<PhotoClusterSums> sums;
  for (int pass = 0, tolerance = kPhotoFirstTolerance;; ++pass, ++tolerance) {
    seeds.clear();
    sums.clear();
    // Only the last allowed pass is kept whatever its size; an earlier one with more clusters than
    // the target is thrown away, so it need not be finished once it has passed the target.
    const bool mayStopEarly = stopHopelessPasses && pass + 1 < kPhotoMaxPasses;
    bool abandoned = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
      const PhotoRGB& c = sample[i];
      std::size_t k = 0;
      for (; k < seeds.size(); ++k) {
        const PhotoRGB& s = seeds[k];
        if (std::abs(c.r - s.r) <= tolerance && std::abs(c.g - s.g) <= tolerance && std::abs(c.b - s.b) <= tolerance)
          break;
      }
      if (k == seeds.size()) {
        if (mayStopEarly && static_cast<int>(seeds.size()) == targetCount) {
          abandoned = true;
          break;
        }
        seeds.push_back(c);
        sums.push_back({});
      }
      PhotoClusterSums& sum = sums[k];
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      ++sum.count;
      result.assignment[i] = static_cast<int>(k);
    }
    result.passes = pass + 1;
    if (!abandoned && (static_cast<int>(seeds.size()) <= targetCount || pass + 1 >= kPhotoMaxPasses)) break;
  }
  result.means.reserve(sums.size());
  for (const PhotoClusterSums& s : sums)
    result.means.push_back(
        {static_cast<int>(s.r / s.count), static_cast<int>(s.g / s.count), static_cast<int>(s.b / s.count)});
  return result;
}

}  // namespace detail

DrawingRaw makePhotoDrawing(const ui::Image& photo, int resolution) {
  const int n = photoGridSize(resolution);
  const auto sample = samplePhotoPixels(photo, n);
  DrawingRaw drawing;
  if (sample.empty()) {
    drawing.id = platform::Uuid::random().uppercased();
    drawing.colors = {{"1", "#FFFFFF"}};
    drawing.matrix = {{1}};
    return drawing;
  }
  const auto clusters = detail::clusterPhotoColors(sample, photoTargetColorCount(n));
  drawing.id = "photo_" + platform::Uuid::random().uppercased();
  for (std::size_t k = 0; k < clusters.means.size(); ++k)
    drawing.colors[std::to_string(k + 1)] = hexColor(clusters.means[k]);
  drawing.matrix.assign(static_cast<std::size_t>(n), std::vector<std::int64_t>(static_cast<std::size_t>(n)));
  for (int i = 0; i < n * n; ++i)
    drawing.matrix[static_cast<std::size_t>(i / n)][static_cast<std::size_t>(i % n)] =
        clusters.assignment[static_cast<std::size_t>(i)] + 1;
  return drawing;
}

ui::Image makePixelPreview(const ui::Image& photo, int resolution) {
  const auto square = centreSquare(photo.bitmap());
  if (!square) return photo;
  const int n = photoGridSize(resolution);
  ui::Bitmap preview = ui::scaledNearest(*square, n, n);
  // The board made from the photo has its transparent parts as black cells (the sample is read
  // premultiplied); drawn with its alpha, the preview would show them as the white behind it and
  // promise a picture the board does not have.
  makeOpaqueOverBlack(preview);
  return ui::Image(std::move(preview), 1);
}

std::optional<ui::Image> loadDownsampledPhoto(std::span<const std::uint8_t> data) {
  auto bitmap = ui::decodePhotoThumbnail(data, kPhotoLoadedLongSide);
  if (!bitmap) return std::nullopt;
  return ui::Image(std::move(*bitmap), 1);
}

ui::Image rotateImageClockwise(const ui::Image& photo) {
  // Drawn at scale 1 into the photo's size in points, sides swapped.
  const ui::Size points = photo.size();
  const int w = std::max(1, static_cast<int>(std::lround(points.width)));
  const int h = std::max(1, static_cast<int>(std::lround(points.height)));
  ui::Bitmap source = photo.bitmap();
  if (source.isEmpty()) return ui::Image(ui::Bitmap(h, w), 1);
  if (source.width() != w || source.height() != h) source = ui::scaledNearest(source, w, h);
  ui::Bitmap turned = ui::rotatedClockwise(source);
  makeOpaqueOverBlack(turned);
  return ui::Image(std::move(turned), 1);
}

}  // namespace dotwell
