#pragma once
// The brush: a pencil with a square footprint that paints straight into the grid. A drag paints
// the footprints of every cell of the segment between two moves in one write; with "paint only
// the start colour" it repaints only cells holding the value of the cell where the stroke began.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>

#include <utility>
#include <vector>

namespace dotwell {

class BrushTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::brush; }
  void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void deactivate(PixelEditorSession&) override {}

  std::int64_t lastRow = 0;
  std::int64_t lastCol = 0;
  std::int64_t startValue = 0;
  bool hasStartValue = false;

 private:
  void recordStartValue(const PixelEditorSession& session, std::int64_t row, std::int64_t col);
  void paint(PixelEditorSession& session, const std::vector<std::pair<std::int64_t, std::int64_t>>& centres) const;
};

}  // namespace dotwell
