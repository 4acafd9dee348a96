/*
 * Turns a drag that starts on a corner of the pending resize frame into `resizeCanvas` calls, each
 * given the touched cell itself rather than a step.
 */
#include <Editor/Engine/ResizeTool.h>

#include <Editor/Engine/PixelEditorSession.h>

namespace dotwell {

void ResizeTool::touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  const auto* resize = session.pendingPreview<ResizePreview>();
  if (!resize) return;
  const auto hit = resize->handleAt(row, col, session.handleGrabCellRadius);
  // A miss clears the flag, so the following moves do nothing.
  isDragging = hit.has_value();
  if (hit) grabbedCorner = hit->type;
}

void ResizeTool::touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  if (isDragging) session.resizeCanvas(grabbedCorner, row, col);
}

void ResizeTool::deactivate(PixelEditorSession& session) { session.commitPreview(); }

}  // namespace dotwell
