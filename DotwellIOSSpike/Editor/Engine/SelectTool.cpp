/*
 * Decides at touch-down whether a drag moves the selection or adds to it, and keeps that choice in
 * `isMovingSelection` until the touch ends. Moves are measured from the last cell seen, while
 * additions pick cells afresh under the finger.
 */
#include <Editor/Engine/SelectTool.h>

#include <Editor/Engine/PixelEditorRaster.h>
#include <Editor/Engine/PixelEditorSession.h>

#include <algorithm>
#include <cstdlib>

namespace dotwell {

std::vector<PixelCell> SelectTool::pickedCells(const PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (!session.grid.contains(row, col)) return {};
  if (session.selectionOptions->scope == SelectionScope::single) return {{row, col}};
  return floodRegion(session.grid.pixels, row, col);
}

void SelectTool::tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (!session.grid.contains(row, col)) return;
  // Runs before the pick, so both the pick and the test below see the state after the pending move
  // is settled.
  session.commitSelectionMove();
  const auto picked = pickedCells(session, row, col);
  const bool allSelected = std::all_of(picked.begin(), picked.end(), [&session](const PixelCell& cell) {
    return session.selection.contains(cell.first, cell.second);
  });
  // Only a fully selected pick is removed; a region with four of its five cells selected gains the
  // fifth instead.
  if (allSelected) {
    session.removeFromSelection(picked);
  } else {
    session.addToSelection(picked);
  }
}

void SelectTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  isMovingSelection = false;
  lastRow = row;
  lastCol = col;
  const auto* move = session.pendingPreview<SelectionMovePreview>();
  if (move && move->handleAt(row, col, session.handleGrabCellRadius)) {
    isMovingSelection = true;
    return;
  }
  const std::int64_t reach = std::max<std::int64_t>(session.handleGrabCellRadius, 1);
  const auto [centerRow, centerCol] = session.selection.centerCell();
  // The emptiness test matters because `centerCell` answers (0, 0) for an empty selection, and
  // touches near that corner would otherwise start a move.
  if (!session.selection.isEmpty() && std::llabs(row - centerRow) <= reach && std::llabs(col - centerCol) <= reach) {
    session.beginSelectionMove();
    isMovingSelection = true;
    return;
  }
  session.commitSelectionMove();
  session.addToSelection(pickedCells(session, row, col));
}

void SelectTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (isMovingSelection) {
    if (auto* move = session.pendingPreview<SelectionMovePreview>()) {
      // Steps add up on the preview's own offset, so a second drag continues from where the first
      // left it. Rows 5, 7, 6 add 2 and then -1, a total of 1.
      move->deltaRow += row - lastRow;
      move->deltaCol += col - lastCol;
      session.beginSelectionEdit();
      session.markSelectionEditModified();
      session.moveSelection();
      session.refresh();
    }
    lastRow = row;
    lastCol = col;
    return;
  }
  // Repeated events within one cell are dropped, which saves picking the same region again.
  if (row == lastRow && col == lastCol) return;
  session.addToSelection(pickedCells(session, row, col));
  lastRow = row;
  lastCol = col;
}

void SelectTool::touchEnded(PixelEditorSession& session, std::int64_t, std::int64_t) {
  if (isMovingSelection) {
    const auto* move = session.pendingPreview<SelectionMovePreview>();
    // A press that ends with no net offset has moved nothing, so its preview is cancelled instead
    // of staying pending.
    if (move && move->deltaRow == 0 && move->deltaCol == 0) session.cancelPreview();
  }
  isMovingSelection = false;
}

void SelectTool::deactivate(PixelEditorSession& session) { session.confirmSelectionEdit(); }

}  // namespace dotwell
