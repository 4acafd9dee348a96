#pragma once
// The square-ring walk shared by the colour renumbering, the hint search and the tutorials:
// the start, then for k = 1, 2, ... the cells at Chebyshev distance k in four sides — left
// column downwards, bottom row rightwards, right column upwards, top row leftwards — each side
// clipped to the board, so every cell of the board is visited exactly once.
//
// Sides are clipped as ranges rather than cell by cell, so a long thin board costs its cells,
// not the square of its length.
#include <algorithm>
#include <cstdint>

namespace dotwell::detail {

/// Calls visit(col, row) for each cell in walk order until it returns true (stop). The start
/// must be on the board.
template <typename Visit>
void walkSquareRings(std::int64_t cols, std::int64_t rows, std::int64_t col, std::int64_t row, Visit&& visit) {
  if (visit(col, row)) return;
  const std::int64_t t = std::max({col, row, cols - 1 - col, rows - 1 - row});
  const std::int64_t lastRow = rows - 1;
  const std::int64_t lastCol = cols - 1;
  for (std::int64_t k = 1; k <= t; ++k) {
    // 1. left column col − k, rows row − k + 1 ... row + k.
    if (const std::int64_t x = col - k; x >= 0) {
      const std::int64_t from = std::max<std::int64_t>(row - k + 1, 0);
      const std::int64_t to = std::min(row + k, lastRow);
      for (std::int64_t y = from; y <= to; ++y) {
        if (visit(x, y)) return;
      }
    }
    // 2. bottom row row + k, columns col − k + 1 ... col + k.
    if (const std::int64_t y = row + k; y <= lastRow) {
      const std::int64_t from = std::max<std::int64_t>(col - k + 1, 0);
      const std::int64_t to = std::min(col + k, lastCol);
      for (std::int64_t x = from; x <= to; ++x) {
        if (visit(x, y)) return;
      }
    }
    // 3. right column col + k, rows row + k − 1 down to row − k.
    if (const std::int64_t x = col + k; x <= lastCol) {
      const std::int64_t from = std::min(row + k - 1, lastRow);
      const std::int64_t to = std::max<std::int64_t>(row - k, 0);
      for (std::int64_t y = from; y >= to; --y) {
        if (visit(x, y)) return;
      }
    }
    // 4. top row row − k, columns col + k − 1 down to col − k.
    if (const std::int64_t y = row - k; y >= 0) {
      const std::int64_t from = std::min(col + k - 1, lastCol);
      const std::int64_t to = std::max<std::int64_t>(col - k, 0);
      for (std::int64_t x = from; x >= to; --x) {
        if (visit(x, y)) return;
      }
    }
  }
}

/// (n − 1) / 2 rounded to the nearest integer, halves to the even neighbour: 4 gives 2, 6 gives 2.
inline std::int64_t centreIndexHalfEven(std::int64_t n) {
  const std::int64_t h = n - 1;
  if (h % 2 == 0) return h / 2;
  const std::int64_t lo = h / 2;  // h odd and ≥ 1 here
  return lo % 2 == 0 ? lo : lo + 1;
}

}  // namespace dotwell::detail
