#pragma once
// The pixel editor's square grid of cell values, and the encoding of one cell value:
//   0       empty (no colour on either layer)
//   v > 0   foreground cell of palette index v − 1
//   v < 0   background cell of palette index ~v (that is −v − 1)
// so |v| − 1 is always the palette index and the sign alone tells the layer. A cell holds one
// value, so painting on one layer replaces the other.
//
// Plain values: any thread.
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dotwell {

/// Rows of cell values, row 0 at the top, each row from column 0 up.
using PixelRows = std::vector<std::vector<std::int64_t>>;

struct PixelEditorGrid {
  PixelRows pixels{};
  /// The number of rows; the grid is square.
  std::int64_t size = 0;

  friend bool operator==(const PixelEditorGrid&, const PixelEditorGrid&) = default;

  bool contains(std::int64_t row, std::int64_t col) const { return row >= 0 && row < size && col >= 0 && col < size; }
};

namespace pixel_cell {

inline constexpr std::int64_t kEmpty = 0;
/// The value of palette index `index` on the foreground layer.
constexpr std::int64_t foreground(std::int64_t index) { return index + 1; }
/// The value of palette index `index` on the background layer.
constexpr std::int64_t background(std::int64_t index) { return ~index; }
/// |v|, without overflow for the smallest value (whose magnitude no palette reaches anyway).
constexpr std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
}
/// The palette index of a painted cell (−1 for an empty one).
constexpr std::int64_t paletteIndex(std::int64_t value) { return static_cast<std::int64_t>(magnitude(value) - 1); }
/// The same palette index as `value`, on its own layer.
constexpr std::int64_t withIndex(std::int64_t value, std::int64_t index) {
  return value < 0 ? background(index) : foreground(index);
}

}  // namespace pixel_cell

}  // namespace dotwell
