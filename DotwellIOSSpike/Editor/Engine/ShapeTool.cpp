/*
 * Builds a pending shape from a fixed anchor and a moving cell, by a pair of taps or by a drag.
 * Touch-down picks between resizing about an anchor and translating the box, and `touchMoved`
 * follows that choice until the touch ends. The session is asked to refresh after each change to
 * the box.
 */
#include <Editor/Engine/ShapeTool.h>

#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

namespace {

/// The box spanned by the anchor and the cell, put in order.
void spanShape(ShapePreview& shape, std::int64_t anchorRow, std::int64_t anchorCol, std::int64_t row,
               std::int64_t col) {
  shape.minRow = anchorRow;
  shape.minCol = anchorCol;
  shape.maxRow = row;
  shape.maxCol = col;
  shape.normalize();
}

}  // namespace

void ShapeTool::startShape(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  anchorRow = row;
  anchorCol = col;
  // The shape starts as a single cell, with the anchor as both of its corners.
  session.setPreview(std::make_unique<ShapePreview>(isEllipse, row, col, row, col));
}

void ShapeTool::tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (auto* shape = session.pendingPreview<ShapePreview>()) {
    if (awaitingSecondTap) {
      spanShape(*shape, anchorRow, anchorCol, row, col);
      awaitingSecondTap = false;
      session.refresh();
      return;
    }
    // A tap on a handle leaves the shape pending; a tap elsewhere commits it and starts the next
    // one there.
    if (shape->handleAt(row, col, session.handleGrabCellRadius)) return;
    session.commitPreview();
  }
  startShape(session, row, col);
  awaitingSecondTap = true;
}

void ShapeTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  isTranslating = false;
  // A drag replaces the second tap, so the next tap no longer stretches this shape.
  awaitingSecondTap = false;
  if (const auto* shape = session.pendingPreview<ShapePreview>()) {
    const auto hit = shape->handleAt(row, col, session.handleGrabCellRadius);
    // The corner opposite the grabbed one becomes the anchor. With rows 2 to 5 and columns 3 to 8,
    // grabbing the top left anchors at (5, 8); dragging to (7, 4) then gives rows 5 to 7 and
    // columns 4 to 8.
    switch (hit ? hit->type : PreviewHandleType::center) {
      case PreviewHandleType::cornerTopLeft:
        anchorRow = shape->maxRow, anchorCol = shape->maxCol;
        break;
      case PreviewHandleType::cornerTopRight:
        anchorRow = shape->maxRow, anchorCol = shape->minCol;
        break;
      case PreviewHandleType::cornerBottomLeft:
        anchorRow = shape->minRow, anchorCol = shape->maxCol;
        break;
      case PreviewHandleType::cornerBottomRight:
        anchorRow = shape->minRow, anchorCol = shape->minCol;
        break;
      default:
        // The centre, or no handle at all: the drag moves the whole shape.
        isTranslating = true;
        break;
    }
  } else {
    startShape(session, row, col);
  }
  isDragging = true;
  lastRow = row;
  lastCol = col;
}

void ShapeTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  auto* shape = session.pendingPreview<ShapePreview>();
  if (!isDragging || !shape) return;
  if (isTranslating) {
    // Minima and maxima take the same step, so the size is kept.
    shape->minRow += row - lastRow;
    shape->maxRow += row - lastRow;
    shape->minCol += col - lastCol;
    shape->maxCol += col - lastCol;
  } else {
    // Spanning anew from the anchor lets the finger cross it without upsetting the order of the
    // corners.
    spanShape(*shape, anchorRow, anchorCol, row, col);
  }
  lastRow = row;
  lastCol = col;
  session.refresh();
}

void ShapeTool::touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) {
  isDragging = false;
  isTranslating = false;
}

void ShapeTool::deactivate(PixelEditorSession& session) {
  awaitingSecondTap = false;
  isDragging = false;
  isTranslating = false;
  // A shape still awaiting its second tap is handed over as it stands, one cell large.
  session.commitPreview();
}

}  // namespace dotwell
