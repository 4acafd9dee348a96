#pragma once
// The rectangle and ellipse tool (one instance of each): two taps or one drag place a pending
// shape in an inclusive box of cells; its four outer corners and its centre are handles. A drag
// on a corner resizes the box about the opposite corner, a drag anywhere else moves it. Written
// into the grid only when committed.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>

namespace dotwell {

class ShapeTool final : public PixelEditorTool {
 public:
  explicit ShapeTool(bool isEllipse) : isEllipse(isEllipse) {}

  PixelEditorToolType type() const override {
    return isEllipse ? PixelEditorToolType::ellipse : PixelEditorToolType::rect;
  }
  void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void deactivate(PixelEditorSession& session) override;

  const bool isEllipse;
  bool isDragging = false;
  bool isTranslating = false;
  bool awaitingSecondTap = false;
  std::int64_t anchorRow = 0;
  std::int64_t anchorCol = 0;
  std::int64_t lastRow = 0;
  std::int64_t lastCol = 0;

 private:
  void startShape(PixelEditorSession& session, std::int64_t row, std::int64_t col);
};

}  // namespace dotwell
