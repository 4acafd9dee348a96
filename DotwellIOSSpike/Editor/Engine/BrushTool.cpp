/*
 * Paints a square footprint around the touched cells directly through the session. A tap or the
 * start of a drag first records the value under the finger, then paints; each later move paints
 * the segment from the last cell and makes its own end the next starting point.
 */
#include <Editor/Engine/BrushTool.h>

#include <Editor/Engine/PixelEditorRaster.h>
#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

void BrushTool::recordStartValue(const PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  // A stroke that begins off the grid has no start value, so `paint` then writes without the
  // filter even when `paintOnlyStartColor` is on.
  if (!session.grid.contains(row, col)) {
    hasStartValue = false;
    return;
  }
  startValue = session.grid.pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  hasStartValue = true;
}

void BrushTool::paint(PixelEditorSession& session, const std::vector<PixelCell>& centres) const {
  // Footprints of neighbouring centres overlap; collecting them in a set hands each cell to the
  // session once.
  PixelCellSet covered;
  for (const auto& centre : centres) addBrushFootprint(covered, centre, session.brushOptions->size);
  const std::vector<PixelCell> cells(covered.begin(), covered.end());
  if (session.brushOptions->paintOnlyStartColor && hasStartValue) {
    const std::int64_t wanted = startValue;
    session.paintCells(cells, session.paintValue(), [wanted](std::int64_t value) { return value == wanted; });
  } else {
    session.paintCells(cells, session.paintValue());
  }
}

void BrushTool::tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  recordStartValue(session, row, col);
  paint(session, {{row, col}});
}

void BrushTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  // Has to run before `paint`, which may overwrite the very value it reads.
  recordStartValue(session, row, col);
  paint(session, {{row, col}});
  lastRow = row;
  lastCol = col;
}

void BrushTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (row == lastRow && col == lastCol) return;
  paint(session, segmentCells({lastRow, lastCol}, {row, col}));
  lastRow = row;
  lastCol = col;
}

}  // namespace dotwell
