#pragma once
// The canvas-resize tool: drags the corners of the frame that gives the canvas its new size and
// place (10 to 100 cells a side). Leaving the tool commits the frame.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>
#include <Editor/Engine/PreviewState.h>

namespace dotwell {

class ResizeTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::resize; }
  void tap(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) override { isDragging = false; }
  void deactivate(PixelEditorSession& session) override;

  bool isDragging = false;
  PreviewHandleType grabbedCorner = PreviewHandleType::cornerBottomRight;
};

}  // namespace dotwell
