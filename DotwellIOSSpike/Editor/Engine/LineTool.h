#pragma once
// The line tool: two taps or one drag place a pending line as wide as the brush; its ends and
// its centre are handles. The line is written into the grid only when committed (the next line,
// another tool, the screen's confirm, or a save).
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>
#include <Editor/Engine/PreviewState.h>

namespace dotwell {

class LineTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::line; }
  void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void deactivate(PixelEditorSession& session) override;

  PreviewHandleType draggedHandle = PreviewHandleType::lineEnd;
  bool isDragging = false;
  bool awaitingSecondTap = false;
  std::int64_t lastRow = 0;
  std::int64_t lastCol = 0;
};

}  // namespace dotwell
