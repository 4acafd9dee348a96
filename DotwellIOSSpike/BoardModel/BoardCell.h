#pragma once
// Cell addresses on a board. The tools, hints and touch code speak (col, row); the replay orders
// and the ring offsets speak (row, col). Row 0 is the top row; the flat index of a cell is
// row × cols + col.
#include <cstdint>

namespace dotwell {

/// A cell as (col, row). A pure value.
struct BoardCell {
  std::int64_t col = 0;
  std::int64_t row = 0;
  friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

/// A cell as (row, col), the order the picture replay lists cells in. A pure value.
struct GridCell {
  std::int64_t row = 0;
  std::int64_t col = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

/// One step of the shared ring walk, (dRow, dCol). A pure value.
struct RingOffset {
  std::int32_t dRow = 0;
  std::int32_t dCol = 0;
  friend bool operator==(const RingOffset&, const RingOffset&) = default;
};

/// The three orders in which a finished picture can be replayed.
enum class CellOrder { byColor = 0, serpentine = 1, spiral = 2 };

}  // namespace dotwell
