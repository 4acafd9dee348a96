/*
 * Derives the grabbable points of each pending edit from its current box, ends or offset at every
 * call, so they follow a drag without being stored. `handleAt` searches that list for whichever
 * preview it is called on, and the list order settles which handle wins where several lie within
 * reach.
 */
#include <Editor/Engine/PreviewState.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dotwell {

namespace {

std::vector<PreviewHandle> boxCornerHandles(std::int64_t top, std::int64_t left, std::int64_t bottom,
                                            std::int64_t right) {
  return {{PreviewHandleType::cornerTopLeft, top, left},
          {PreviewHandleType::cornerTopRight, top, right},
          {PreviewHandleType::cornerBottomLeft, bottom, left},
          {PreviewHandleType::cornerBottomRight, bottom, right}};
}

}  // namespace

std::optional<PreviewHandle> PreviewState::handleAt(std::int64_t row, std::int64_t col, std::int64_t radius) const {
  // Even a radius of 0 accepts the eight neighbouring cells, as reach is measured on each axis
  // separately.
  const std::int64_t reach = std::max<std::int64_t>(radius, 1);
  for (const auto& handle : handles()) {
    if (std::llabs(handle.row - row) <= reach && std::llabs(handle.col - col) <= reach) return handle;
  }
  return std::nullopt;
}

std::vector<PreviewHandle> LinePreview::handles() const {
  // Integer division truncates toward zero, as the midpoint rule asks.
  return {{PreviewHandleType::lineStart, startRow, startCol},
          {PreviewHandleType::lineEnd, endRow, endCol},
          {PreviewHandleType::center, (startRow + endRow) / 2, (startCol + endCol) / 2}};
}

std::vector<PreviewHandle> ShapePreview::handles() const {
  // The added 1 turns inclusive maxima into grid lines: rows 2 to 4 put corners on 2 and 5, with
  // the centre on row 3.
  auto handles = boxCornerHandles(minRow, minCol, maxRow + 1, maxCol + 1);
  handles.push_back({PreviewHandleType::center, (minRow + maxRow) / 2, (minCol + maxCol) / 2});
  return handles;
}

void ShapePreview::normalize() {
  if (maxRow < minRow) std::swap(minRow, maxRow);
  if (maxCol < minCol) std::swap(minCol, maxCol);
}

std::vector<PreviewHandle> SelectionMovePreview::handles() const {
  // No cells means no handle, and no division by zero below.
  if (sourceCells.empty()) return {};
  double rows = 0;
  double cols = 0;
  for (const auto& cell : sourceCells) {
    rows += static_cast<double>(cell.row);
    cols += static_cast<double>(cell.col);
  }
  // The mean is rounded before the offset is added, so the handle moves exactly as far as the
  // cells. Rows 2 and 3 round to 3, and an offset of -4 gives -1; rounding afterwards would give
  // -2.
  const auto count = static_cast<double>(sourceCells.size());
  return {{PreviewHandleType::center, static_cast<std::int64_t>(std::round(rows / count)) + deltaRow,
           static_cast<std::int64_t>(std::round(cols / count)) + deltaCol}};
}

std::vector<PreviewHandle> OverlayPreview::handles() const { return boxCornerHandles(minRow, minCol, maxRow, maxCol); }

std::vector<PreviewHandle> ResizePreview::handles() const { return boxCornerHandles(minRow, minCol, maxRow, maxCol); }

}  // namespace dotwell
