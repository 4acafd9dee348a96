#pragma once
// The cell sets the tools paint and preview: the strict all-octant Bresenham segment, the square
// brush footprint, the 4-connected flood region, and the cells of lines, rectangles and
// ellipses with their thickness and border mode. Cells may lie outside the grid; writers skip
// them.
//
// Pure functions: any thread.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/PixelEditorOptions.h>
#include <Editor/Engine/PixelSelectionModel.h>

#include <cstdint>
#include <set>
#include <vector>

namespace dotwell {

/// A set of (row, column) pairs: each cell once.
using PixelCellSet = std::set<PixelCell>;

/// Every cell from `from` to `to`, both included, by Bresenham's all-octant stepping with strict
/// comparisons (from (0, 0) to (1, 2): (0, 0), (0, 1), (1, 2)).
std::vector<PixelCell> segmentCells(PixelCell from, PixelCell to);

/// Adds the brush footprint of `cell`: the cell itself for a size up to 1, else the size × size
/// square whose top-left is the cell minus (size − 1) / 2 rounded down (an even size reaches one
/// cell further down and right).
void addBrushFootprint(PixelCellSet& cells, PixelCell cell, std::int64_t size);

/// The 4-connected region of cells holding exactly the start cell's value, in breadth-first
/// order (up, down, left, right); empty when the start lies outside the square matrix.
std::vector<PixelCell> floodRegion(const PixelRows& pixels, std::int64_t row, std::int64_t col);

/// A line as wide as the brush.
PixelCellSet lineCells(PixelCell start, PixelCell end, std::int64_t brushSize);

struct ShapeBox {
  std::int64_t minRow = 0, minCol = 0, maxRow = 0, maxCol = 0;
};
/// A rectangle or ellipse in an inclusive, ordered box.
PixelCellSet shapeCells(const ShapeBox& box, bool isEllipse, const ShapeOptions& options);

}  // namespace dotwell
