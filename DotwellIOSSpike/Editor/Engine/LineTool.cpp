/*
 * Builds a line as a pending preview in the session and changes its ends in place until it is
 * committed. Taps and drags share that preview: a tap either starts a line or sets its end, while
 * a drag moves whichever handle it grabbed. Changes made in place are followed by
 * `session.refresh()`.
 */
#include <Editor/Engine/LineTool.h>

#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

namespace {

void startLine(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  // Both ends start on the same cell; the second tap or the drag then moves the end away.
  session.setPreview(std::make_unique<LinePreview>(row, col, row, col));
}

}  // namespace

void LineTool::tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (auto* line = session.pendingPreview<LinePreview>()) {
    // Read only while a line is pending; without one, a tap starts a new line whatever the flag
    // says.
    if (awaitingSecondTap) {
      line->endRow = row;
      line->endCol = col;
      awaitingSecondTap = false;
      session.refresh();
      return;
    }
    // A tap on a handle of a finished line leaves it pending, so that it can still be adjusted; a
    // tap elsewhere commits it and starts the next.
    if (line->handleAt(row, col, session.handleGrabCellRadius)) return;
    session.commitPreview();
  }
  startLine(session, row, col);
  awaitingSecondTap = true;
}

void LineTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  // A drag replaces the second tap. Left set, the flag would make a later tap move the end of a
  // line already placed.
  awaitingSecondTap = false;
  const auto* line = session.pendingPreview<LinePreview>();
  const auto hit = line ? line->handleAt(row, col, session.handleGrabCellRadius) : std::nullopt;
  if (hit) {
    draggedHandle = hit->type;
  } else {
    if (line) session.commitPreview();
    startLine(session, row, col);
    // A fresh line is drawn out by its end, so the first touched cell stays its start.
    draggedHandle = PreviewHandleType::lineEnd;
  }
  isDragging = true;
  lastRow = row;
  lastCol = col;
}

void LineTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  auto* line = session.pendingPreview<LinePreview>();
  if (!isDragging || !line) return;
  switch (draggedHandle) {
    case PreviewHandleType::lineStart:
      line->startRow = row;
      line->startCol = col;
      break;
    case PreviewHandleType::lineEnd:
      line->endRow = row;
      line->endCol = col;
      break;
    case PreviewHandleType::center:
      // Both ends shift by the finger's step since the last move, which keeps length and slope:
      // from (3, 3) to (5, 4), each end moves 2 rows and 1 column.
      line->startRow += row - lastRow;
      line->endRow += row - lastRow;
      line->startCol += col - lastCol;
      line->endCol += col - lastCol;
      break;
    default:
      break;
  }
  lastRow = row;
  lastCol = col;
  session.refresh();
}

void LineTool::touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) { isDragging = false; }

void LineTool::deactivate(PixelEditorSession& session) {
  isDragging = false;
  session.commitPreview();
}

}  // namespace dotwell
