/*
 * Works on cells packed into single numbers, which mean something only together with the current
 * `gridSize`: 23 is (2, 3) on a grid of side 10 but (1, 11) on one of side 12. The queries
 * therefore unpack with division and remainder and give an empty or zero answer when the size is
 * not positive, and `resize` rewrites the indices and the size together.
 */
#include <Editor/Engine/PixelSelectionModel.h>

#include <cmath>
#include <set>

namespace dotwell {

bool PixelSelectionModel::contains(std::int64_t row, std::int64_t col) const {
  // Without the column test a cell past the right edge would pass for one in the next row: at size
  // 10, (2, 10) packs to 30, which is (3, 0).
  if (row < 0 || col < 0 || row >= gridSize || col >= gridSize) return false;
  return indices.count(indexOf(row, col)) != 0;
}

std::vector<PixelCell> PixelSelectionModel::selectedCells() const {
  std::vector<PixelCell> cells;
  if (gridSize <= 0) return cells;
  cells.reserve(indices.size());
  for (const auto index : indices) cells.emplace_back(index / gridSize, index % gridSize);
  return cells;
}

std::vector<PixelSelectionModel::BoundarySegment> PixelSelectionModel::boundarySegments() const {
  std::vector<BoundarySegment> segments;
  if (gridSize <= 0) return segments;
  // The edge test comes first, so a cell in the last column never looks at the first cell of
  // the next row.
  const auto selected = [this](std::int64_t index) { return indices.count(index) != 0; };
  // A side is emitted only where the neighbour across it is unselected, so two adjacent cells give
  // six segments, not eight.
  for (const auto index : indices) {
    const std::int64_t r = index / gridSize;
    const std::int64_t c = index % gridSize;
    if (r == 0 || !selected(index - gridSize)) segments.push_back({r, c, Side::top});
    if (r == gridSize - 1 || !selected(index + gridSize)) segments.push_back({r, c, Side::bottom});
    if (c == 0 || !selected(index - 1)) segments.push_back({r, c, Side::left});
    if (c == gridSize - 1 || !selected(index + 1)) segments.push_back({r, c, Side::right});
  }
  return segments;
}

std::vector<PixelSelectionModel::BoundarySegment> PixelSelectionModel::boundarySegmentsOfCells(
    const std::vector<PixelCell>& cells) {
  // Pairs rather than packed indices, so negative rows and columns are told apart correctly.
  const std::set<PixelCell> members(cells.begin(), cells.end());
  const auto absent = [&members](std::int64_t r, std::int64_t c) { return members.count({r, c}) == 0; };
  std::vector<BoundarySegment> segments;
  for (const auto& [r, c] : cells) {
    if (absent(r - 1, c)) segments.push_back({r, c, Side::top});
    if (absent(r + 1, c)) segments.push_back({r, c, Side::bottom});
    if (absent(r, c - 1)) segments.push_back({r, c, Side::left});
    if (absent(r, c + 1)) segments.push_back({r, c, Side::right});
  }
  return segments;
}

PixelCell PixelSelectionModel::centerCell() const {
  if (indices.empty() || gridSize <= 0) return {0, 0};
  double rows = 0;
  double cols = 0;
  for (const auto index : indices) {
    rows += static_cast<double>(index / gridSize);
    cols += static_cast<double>(index % gridSize);
  }
  const auto count = static_cast<double>(indices.size());
  // std::round rounds halves away from zero.
  return {static_cast<std::int64_t>(std::round(rows / count)), static_cast<std::int64_t>(std::round(cols / count))};
}

void PixelSelectionModel::resize(std::int64_t newSize, std::int64_t rowOffset, std::int64_t colOffset) {
  SelectionIndices moved;
  if (gridSize > 0) {
    // Unpacks with the old size and packs with the new one, so `gridSize` may change only after
    // the loop. Going from side 10 to 12 with offsets (2, 3), index 57 is (5, 7), becomes (3, 4)
    // and is stored as 40.
    for (const auto index : indices) {
      const std::int64_t r = index / gridSize - rowOffset;
      const std::int64_t c = index % gridSize - colOffset;
      if (r >= 0 && r < newSize && c >= 0 && c < newSize) moved.insert(r * newSize + c);
    }
  }
  indices = std::move(moved);
  gridSize = newSize;
}

}  // namespace dotwell
