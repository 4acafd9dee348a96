#pragma once
// Pixel-exact operations on bitmaps that photos go through: cropping, nearest-neighbour and
// box-filtered scaling, quarter turns and mirrors, and putting a picture upright from the
// orientation its camera recorded. Pure functions of their arguments; any thread. Pixels stay
// premultiplied, so a box filter averages them correctly and a transparent pixel stays
// transparent.
#include <Platform/UI/Graphics/Image.h>

#include <optional>

namespace platform::ui {

/// The `width` × `height` part of `source` whose top-left pixel is (`x`, `y`); nullopt when the
/// rectangle is empty or does not lie inside the bitmap.
std::optional<Bitmap> croppedBitmap(const Bitmap& source, int x, int y, int width, int height);

/// `source` scaled to `width` × `height` by taking, for each pixel, the source pixel under its
/// centre (no interpolation). An empty bitmap for an empty source or size.
Bitmap scaledNearest(const Bitmap& source, int width, int height);

/// `source` reduced to `width` × `height` (each no larger than the source's) with every output
/// pixel the area-weighted mean of the source pixels it covers.
Bitmap scaledDownByArea(const Bitmap& source, int width, int height);

/// The orientation a camera stores beside its picture, as its tag numbers it: how the stored
/// rows must be turned or mirrored to be seen upright.
enum class PhotoOrientation {
  Up = 1,
  UpMirrored = 2,
  Down = 3,
  DownMirrored = 4,
  LeftMirrored = 5,
  Right = 6,
  RightMirrored = 7,
  Left = 8,
};

/// The stored picture turned and mirrored so that it is seen upright (`Up` returns a copy).
/// Orientations 5 to 8 swap width and height.
Bitmap uprightBitmap(const Bitmap& stored, PhotoOrientation orientation);

/// Quarter turns: clockwise, half a turn, counter-clockwise.
Bitmap rotatedClockwise(const Bitmap& source);
Bitmap rotatedHalfTurn(const Bitmap& source);
Bitmap rotatedCounterClockwise(const Bitmap& source);
/// Left and right swapped.
Bitmap mirroredHorizontally(const Bitmap& source);

}  // namespace platform::ui
