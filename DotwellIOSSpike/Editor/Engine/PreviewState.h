#pragma once
// Pending tool edits: an edit a tool has proposed but not yet written into the drawing (a line
// or shape being dragged out, selected cells being moved, another picture laid over the grid, a
// new canvas size), with the handles the user can grab. The session holds at most one, computes
// its cells and commits or drops it; the brush footprint is a preview-like record that only
// shows which cells the brush would cover.
//
// Boxes: line and shape previews hold inclusive cell boxes; overlay and resize previews hold
// grid-line boxes whose maxima are exclusive. Corner handles sit on grid lines, line-end and
// centre handles on cells.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/PixelSelectionModel.h>
#include <Editor/Engine/RGBA32.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace dotwell {

struct PreviewCell {
  std::int64_t row = 0;
  std::int64_t col = 0;
  /// A stored cell value (an overlay's in the source's own numbering).
  std::int64_t value = 0;
  friend bool operator==(const PreviewCell&, const PreviewCell&) = default;
};

enum class PreviewHandleType {
  lineStart,
  lineEnd,
  center,
  cornerTopLeft,
  cornerTopRight,
  cornerBottomLeft,
  cornerBottomRight,
};

struct PreviewHandle {
  PreviewHandleType type = PreviewHandleType::center;
  std::int64_t row = 0;
  std::int64_t col = 0;
  friend bool operator==(const PreviewHandle&, const PreviewHandle&) = default;
};

class PreviewState {
 public:
  virtual ~PreviewState() = default;

  /// Drawn over the grid while pending; for most previews also what a commit writes.
  std::vector<PreviewCell> cells{};
  /// Drawn as empty while pending (the old place of moved cells).
  std::vector<PixelCell> clearedCells{};

  /// The grabbable points, in the order hit tests try them.
  virtual std::vector<PreviewHandle> handles() const { return {}; }

  /// The first handle within max(radius, 1) of the cell on both axes.
  std::optional<PreviewHandle> handleAt(std::int64_t row, std::int64_t col, std::int64_t radius) const;
};

class LinePreview final : public PreviewState {
 public:
  LinePreview(std::int64_t startRow, std::int64_t startCol, std::int64_t endRow, std::int64_t endCol)
      : startRow(startRow), startCol(startCol), endRow(endRow), endCol(endCol) {}
  std::int64_t startRow, startCol, endRow, endCol;
  std::vector<PreviewHandle> handles() const override;
};

class ShapePreview final : public PreviewState {
 public:
  ShapePreview(bool isEllipse, std::int64_t minRow, std::int64_t minCol, std::int64_t maxRow, std::int64_t maxCol)
      : isEllipse(isEllipse), minRow(minRow), minCol(minCol), maxRow(maxRow), maxCol(maxCol) {}
  bool isEllipse;
  /// Inclusive; the corners may be stored in either order until the session normalises them.
  std::int64_t minRow, minCol, maxRow, maxCol;
  std::vector<PreviewHandle> handles() const override;
  /// Swaps minima and maxima that crossed.
  void normalize();
};

class SelectionMovePreview final : public PreviewState {
 public:
  explicit SelectionMovePreview(std::vector<PreviewCell> sourceCells) : sourceCells(std::move(sourceCells)) {}
  /// The selected non-empty cells with their values when the move began.
  std::vector<PreviewCell> sourceCells;
  std::int64_t deltaRow = 0;
  std::int64_t deltaCol = 0;
  std::vector<PreviewHandle> handles() const override;
};

class BrushFootprintPreview final : public PreviewState {};

class OverlayPreview final : public PreviewState {
 public:
  OverlayPreview(PixelRows sourcePixels, std::vector<RGBA32> sourceColors, bool foregroundOnly, std::int64_t minRow,
                 std::int64_t minCol, std::int64_t maxRow, std::int64_t maxCol)
      : sourcePixels(std::move(sourcePixels)),
        sourceColors(std::move(sourceColors)),
        foregroundOnly(foregroundOnly),
        minRow(minRow),
        minCol(minCol),
        maxRow(maxRow),
        maxCol(maxCol) {}
  PixelRows sourcePixels;
  std::vector<RGBA32> sourceColors;
  /// Clockwise quarter turns, taken modulo 4.
  std::int64_t rotation = 0;
  bool foregroundOnly;
  /// Maxima exclusive.
  std::int64_t minRow, minCol, maxRow, maxCol;
  std::vector<PreviewHandle> handles() const override;
};

class ResizePreview final : public PreviewState {
 public:
  ResizePreview(std::int64_t originalSize, std::int64_t minRow, std::int64_t minCol, std::int64_t maxRow,
                std::int64_t maxCol)
      : originalSize(originalSize), minRow(minRow), minCol(minCol), maxRow(maxRow), maxCol(maxCol) {}
  /// The grid size when the resize began.
  std::int64_t originalSize;
  /// The new canvas as an area of the old grid, maxima exclusive; may reach beyond it.
  std::int64_t minRow, minCol, maxRow, maxCol;
  std::vector<PreviewHandle> handles() const override;
};

}  // namespace dotwell
