#pragma once
// The select tool: taps and drags build the selection cell by cell (scope single) or region by
// region (scope group: the 4-connected cells of one exact value); a drag from the selection's
// centre, or from a pending move's handle, moves the selected cells as a pending preview inside
// a selection edit. Leaving the tool confirms the edit.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>
#include <Editor/Engine/PixelSelectionModel.h>

#include <vector>

namespace dotwell {

class SelectTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::select; }
  void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchEnded(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void deactivate(PixelEditorSession& session) override;

  bool isMovingSelection = false;
  std::int64_t lastRow = 0;
  std::int64_t lastCol = 0;

  /// The cells a select gesture at the cell picks: none off the grid, the cell (single), or its
  /// flood region (group).
  static std::vector<PixelCell> pickedCells(const PixelEditorSession& session, std::int64_t row, std::int64_t col);
};

}  // namespace dotwell
