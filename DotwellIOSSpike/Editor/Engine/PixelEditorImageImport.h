#pragma once
// Turning a picture into an editable grid with a small palette.
//
// Pictures whose shorter side is at most 100 pixels are taken pixel for pixel from their centred
// square. Larger ones are taken for photographs or screenshots of pixel art: the pictured grid is
// found from regularly spaced lines of strong edges (a colour edge detector over a working square
// of at most 1024 pixels a side), and each found cell becomes one cell coloured with the mean of
// its inner part, the colour most common on the outer ring going to the background layer. When no
// regular grid is found, or the two directions disagree on the cell count, a uniform grid of the
// caller's cell count is laid over the picture: the result is always a whole n × n grid.
//
// The input is premultiplied RGBA, 8 bits a channel, rows from the top, read as stored (a
// half-transparent pixel counts with its darkened colour). Pure functions of their input; any
// thread (the app runs them on the I/O pool, on copies).
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/RGBA32.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dotwell {

struct PixelizedImageResult {
  /// n × n cell values in the grid encoding.
  PixelRows pixels;
  /// Every entry used by some cell, no two equal.
  std::vector<RGBA32> colors;

  friend bool operator==(const PixelizedImageResult&, const PixelizedImageResult&) = default;
};

/// A read-only view of a premultiplied RGBA picture.
struct PremultipliedRGBA {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  /// Bytes from one row to the next (at least width × 4).
  std::size_t stride = 0;
};

namespace pixel_import {

inline constexpr int kDirectMaxSide = 100;
inline constexpr int kMaxWorkingSide = 1024;
inline constexpr int kDirectMaxColors = 255;
inline constexpr int kDetectedMaxColors = 30;
inline constexpr int kMinFallbackCells = 10;
inline constexpr int kMaxFallbackCells = 100;

/// The conversion; none for an empty picture, a stride too short for its width, or no data.
/// `fallbackCells` (held to 10…100) is the side of the uniform grid used when none is detected.
std::optional<PixelizedImageResult> pixelize(const PremultipliedRGBA& image, int fallbackCells);

// ---- The steps, exposed for tests and the benchmark -------------------------------------------

/// Stride sampling of the centred square: the stride s = ⌈m / 1024⌉ and the working side m / s.
struct WorkingSquare {
  int stride = 1;
  int side = 0;
  /// side × side pixels, four bytes each.
  std::vector<std::uint8_t> pixels;
};
WorkingSquare workingSquare(const PremultipliedRGBA& image);

/// The edge map (1 for an edge pixel) of a working square.
std::vector<std::uint8_t> edgeMap(const WorkingSquare& square);

/// Lines found in one edge profile; empty when no regular spacing shows.
std::vector<int> detectLines(const std::vector<double>& profile);

/// Clusters colours with a tolerance that starts at 10 and grows by 6 until at most `maxColors`
/// clusters hold every colour. `indices[i]` is the cluster of colour i; the palette holds the
/// clusters' mean colours in the order they opened.
struct Quantized {
  std::vector<RGBA32> palette;
  std::vector<int> indices;
};
Quantized quantize(const std::vector<RGBA32>& colors, int maxColors);

/// The q-quantile of the positive values, sampling at most about 16,384 of a large array.
double positiveQuantile(const std::vector<double>& values, double q);

}  // namespace pixel_import

}  // namespace dotwell
