#pragma once
// The overlay tool: moves the picture the screen laid over the grid (a drag anywhere off its
// corners) and scales it square by a corner. Leaving the tool stamps it in.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>
#include <Editor/Engine/PreviewState.h>

namespace dotwell {

class OverlayTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::overlay; }
  void tap(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void deactivate(PixelEditorSession& session) override;

  bool isDragging = false;
  bool isResizing = false;
  PreviewHandleType grabbedCorner = PreviewHandleType::cornerBottomRight;
  std::int64_t lastRow = 0;
  std::int64_t lastCol = 0;
};

}  // namespace dotwell
