#pragma once
// The selected cells of the editor's square grid, stored as row × `gridSize` + column. It knows
// no colours, only which cells are selected; the session adds and removes cells (with its stroke
// bookkeeping) and keeps `gridSize` equal to its grid's size.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorHistory.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace dotwell {

/// A (row, column) pair.
using PixelCell = std::pair<std::int64_t, std::int64_t>;

class PixelSelectionModel {
 public:
  enum class Side { top, bottom, left, right };
  struct BoundarySegment {
    std::int64_t row = 0;
    std::int64_t col = 0;
    Side side = Side::top;
    friend bool operator==(const BoundarySegment&, const BoundarySegment&) = default;
  };

  explicit PixelSelectionModel(std::int64_t gridSize = 0) : gridSize(gridSize) {}

  SelectionIndices indices{};
  std::int64_t gridSize = 0;

  bool isEmpty() const { return indices.empty(); }
  bool contains(std::int64_t row, std::int64_t col) const;
  std::int64_t indexOf(std::int64_t row, std::int64_t col) const { return row * gridSize + col; }

  /// Every selected cell, in index order.
  std::vector<PixelCell> selectedCells() const;
  /// The selection's outline; the grid's edge always closes it.
  std::vector<BoundarySegment> boundarySegments() const;
  /// The outline of any list of cells (no grid-edge test), in list order; a cell listed twice
  /// gives its segments twice.
  static std::vector<BoundarySegment> boundarySegmentsOfCells(const std::vector<PixelCell>& cells);
  /// The mean selected cell, rounded half away from zero; (0, 0) for an empty selection.
  PixelCell centerCell() const;
  /// Re-indexes for a canvas of side `newSize` whose first row and column were (rowOffset,
  /// colOffset) of the old grid; cells that fall outside leave the selection.
  void resize(std::int64_t newSize, std::int64_t rowOffset, std::int64_t colOffset);
};

}  // namespace dotwell
