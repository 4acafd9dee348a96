/*
 * Turns a drag into either a move or a corner resize of the session's overlay. `touchBegan`
 * decides which one by testing the handles, and that choice holds until the touch ends.
 */
#include <Editor/Engine/OverlayTool.h>

#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

void OverlayTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  isResizing = false;
  if (const auto* overlay = session.pendingPreview<OverlayPreview>()) {
    if (const auto hit = overlay->handleAt(row, col, session.handleGrabCellRadius)) {
      isResizing = true;
      grabbedCorner = hit->type;
    }
  }
  isDragging = true;
  lastRow = row;
  lastCol = col;
}

void OverlayTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (!isDragging) return;
  if (isResizing) {
    // Resizing takes the finger's cell itself, while moving takes the step since the last cell:
    // from (4, 4) to (6, 3) the overlay is asked to move 2 rows and −1 column.
    session.resizeOverlay(grabbedCorner, row, col);
  } else {
    session.moveOverlay(row - lastRow, col - lastCol);
  }
  lastRow = row;
  lastCol = col;
}

void OverlayTool::touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) {
  isDragging = false;
  isResizing = false;
}

void OverlayTool::deactivate(PixelEditorSession& session) { session.commitPreview(); }

}  // namespace dotwell
