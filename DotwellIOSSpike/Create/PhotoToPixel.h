#pragma once
// A photo turned into a drawing that can be coloured by numbers, on the device and without any
// service: the photo's centre square sampled onto n × n cells, its colours merged by a greedy
// clustering into a palette of roughly a target size that grows with the grid. Also the three
// operations the photo screen applies first: loading picked data as a downsampled upright
// picture, the nearest-neighbour preview of the chosen grid, and a clockwise quarter turn.
// Pure functions of their arguments; any thread. Nothing here throws or logs.
#include <BoardModel/DrawingRaw.h>

#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dotwell {

struct PhotoRGB {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const PhotoRGB&, const PhotoRGB&) = default;
};

/// The grid side for a chosen resolution: clamped to 32 … 128.
int photoGridSize(int resolution);
/// The palette size aimed at for a grid side: 15 at 32 cells, 60 at 128.
int photoTargetColorCount(int gridSize);

/// The photo's centre square sampled onto `n` × `n` cells by the nearest pixel, row by row from
/// the top left, premultiplied (transparent parts read black); empty when it cannot be sampled.
std::vector<PhotoRGB> samplePhotoPixels(const platform::ui::Image& photo, int n);

/// The drawing: "photo_" + a fresh upper-case UUID, one palette entry per cluster ("1" …, as
/// "#RRGGBB"), every cell numbered. A photo that cannot be sampled gives a one-cell white
/// drawing whose id has no "photo_" prefix.
DrawingRaw makePhotoDrawing(const platform::ui::Image& photo, int resolution);

/// The n × n nearest-neighbour picture of the photo's centre square (scale 1); the photo itself
/// when it cannot be cropped.
platform::ui::Image makePixelPreview(const platform::ui::Image& photo, int resolution);

/// Picked photo data decoded upright, at most 1,024 pixels on its longer side (scale 1); none for
/// data that is not a decodable photo or is over the decoder's limits.
std::optional<platform::ui::Image> loadDownsampledPhoto(std::span<const std::uint8_t> data);

/// The photo turned a quarter clockwise, opaque (transparent parts become black), at scale 1.
platform::ui::Image rotateImageClockwise(const platform::ui::Image& photo);

namespace detail {
/// The clustering alone, over a sample of n·n colours: the palette's mean colours in order of
/// creation and each cell's cluster. `stopHopelessPasses` ends a pass as soon as it has more
/// clusters than it may keep (it would be discarded anyway); false runs each pass to its end,
/// for comparison.
struct PhotoClusters {
  std::vector<PhotoRGB> means;
  std::vector<int> assignment;
  int passes = 0;
};
PhotoClusters clusterPhotoColors(const std::vector<PhotoRGB>& sample, int targetCount, bool stopHopelessPasses = true);
}  // namespace detail

}  // namespace dotwell
