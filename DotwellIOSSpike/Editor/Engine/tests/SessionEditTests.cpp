// Editing through the session: strokes, taps and their undo steps, the tools' previews and
// handles, selection edits, overlays and canvas resizes.
#include "SessionTestSupport.h"

#include <Editor/Engine/BrushTool.h>
#include <Editor/Engine/EditorConsole.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dotwell {
namespace {

using test::cellAt;
using test::makeSession;
using test::SignalLog;

// Cells of both layers count, since any value but 0 is taken. The set drops the order of painting,
// so tests compare only where paint lies.
std::set<PixelCell> paintedCells(const PixelEditorSession& session) {
  std::set<PixelCell> cells;
  for (std::int64_t r = 0; r < session.grid.size; ++r)
    for (std::int64_t c = 0; c < session.grid.size; ++c)
      if (cellAt(session, r, c) != 0) cells.emplace(r, c);
  return cells;
}

// A preview must be pending, because the pointer is used unchecked. Values are left out, and tests
// that care about the layer read the cells directly.
std::set<PixelCell> previewCells(const PixelEditorSession& session) {
  std::set<PixelCell> cells;
  for (const auto& cell : session.preview->cells) cells.emplace(cell.row, cell.col);
  return cells;
}

// Plays a whole touch in the order a session expects: begin, moves, end on the last cell, then
// endStroke to close the undo step. The path needs at least one cell, and a single cell makes a
// stroke without moves.
void drag(PixelEditorSession& session, std::vector<PixelCell> path) {
  session.beginStroke(path.front().first, path.front().second);
  for (std::size_t i = 1; i < path.size(); ++i) session.activeTool->touchMoved(session, path[i].first, path[i].second);
  session.activeTool->touchEnded(session, path.back().first, path.back().second);
  session.endStroke();
}

TEST(SessionCreation, StartsWithTheDocumentedDefaults) {
  const auto session = makeSession(32);
  EXPECT_EQ(session->grid.size, 32);
  EXPECT_EQ(session->viewMode, PixelEditorViewMode::all);
  // Tests below lean on the one-cell brush: a drag or tap there paints just the cells of its path
  // unless the size is set first.
  EXPECT_EQ(session->brushOptions->size, 1);
  EXPECT_EQ(session->shapeOptions->thickness, 1);
  EXPECT_EQ(session->shapeOptions->borderMode, ShapeBorderMode::inside);
  EXPECT_EQ(session->selectionOptions->scope, SelectionScope::group);
  EXPECT_EQ(session->handleGrabCellRadius, 1);
  EXPECT_EQ(session->highlightedColorIndex, -1);
  EXPECT_EQ(session->activeTool->type(), PixelEditorToolType::brush);
  EXPECT_EQ(session->tools.size(), 8u);
  EXPECT_EQ(session->selection.gridSize, 32);
}

TEST(SessionQueries, SelectionLayerAndForegroundCells) {
  const auto session = makeSession(4, pixel_cell::background(0));
  EXPECT_FALSE(session->hasForegroundCells());
  EXPECT_EQ(session->selectionLayer(), std::nullopt);
  session->grid.pixels[1][1] = 0;
  session->addToSelection({{1, 1}});
  EXPECT_EQ(session->selectionLayer(), std::nullopt);  // only empty cells
  session->addToSelection({{0, 0}});
  // Once a painted cell is selected, the empty one beside it no longer matters, and the layer is
  // that of the painted cells.
  EXPECT_EQ(session->selectionLayer(), PixelEditorLayer::background);
  // With all layers in view a tap paints the foreground, here over a background cell.
  session->tap(3, 3);
  EXPECT_TRUE(session->hasForegroundCells());
}

TEST(SessionCreation, CellsBeyondThePaletteAndRaggedRowsOpenEmptied) {
  PixelEditorSession session({{1, 5, -9}, {2}, {-2, 0, 3}}, {test::kTestWhite, test::kTestBlack});
  // The longest row sets the side to 3 and shorter rows are filled with 0. With two colours the
  // values 5, -9 and 3 name nothing and become 0, while 2 and -2 are both counted as uses of entry
  // 1.
  EXPECT_EQ(session.grid.pixels, (PixelRows{{1, 0, 0}, {2, 0, 0}, {-2, 0, 0}}));
  EXPECT_EQ(session.usageCounts(), (std::vector<std::int64_t>{1, 2}));
}

TEST(SessionStrokes, BrushDragsPaintSegmentsAndMakeOneUndoStep) {
  const auto session = makeSession(10);
  session->selectColor(1);
  drag(*session, {{0, 0}, {3, 1}});
  // The drag has one move of three rows and one column. The segment fills the rows between, with
  // column 1/3 rounding to 0 and 2/3 to 1, so no gap is left between touch positions.
  EXPECT_EQ(paintedCells(*session), (std::set<PixelCell>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(cellAt(*session, 0, 0), 2);
  EXPECT_EQ(session->history.undoStack().size(), 1u);
  session->undo();
  EXPECT_TRUE(paintedCells(*session).empty());
  // The step was moved to the redo stack, not dropped, which is what lets redo paint the four
  // cells again.
  EXPECT_TRUE(session->history.redoStack().size() == 1u && !session->history.canUndo());
  session->redo();
  EXPECT_EQ(paintedCells(*session).size(), 4u);
}

TEST(SessionStrokes, FootprintsAndTheStartColourRule) {
  {
    const auto session = makeSession(10);
    session->brushOptions->size = 2;
    session->tap(5, 5);
    EXPECT_EQ(paintedCells(*session), (std::set<PixelCell>{{5, 5}, {5, 6}, {6, 5}, {6, 6}}));
    session->brushOptions->size = 3;
    session->tap(0, 0);
    // A 3 × 3 footprint at the corner keeps only the four cells on the grid; with the four from
    // the first tap that makes eight.
    EXPECT_TRUE(paintedCells(*session).count({1, 1}) && paintedCells(*session).size() == 8u);
  }
  {
    // Only cells holding the start value change: a drag begun on an empty cell skips painted ones.
    const auto session = makeSession(10);
    session->grid.pixels[0][2] = -1;
    session->brushOptions->paintOnlyStartColor = true;
    // The start cell is empty, so 0 is the value to replace. The stroke passes over the background
    // cell in column 2 and goes on painting in column 3.
    drag(*session, {{0, 0}, {0, 4}});
    EXPECT_EQ(cellAt(*session, 0, 2), -1);
    EXPECT_EQ(cellAt(*session, 0, 3), 1);
    // Begun outside the grid, the rule is off.
    drag(*session, {{-1, 2}, {1, 2}});
    // No start value could be read from row -1, so the cell skipped before is now overwritten on
    // the way down.
    EXPECT_EQ(cellAt(*session, 0, 2), 1);
  }
}

TEST(SessionStrokes, BackgroundModePaintsTheComplement) {
  const auto session = makeSession(6, 0, {test::kTestWhite, test::kTestBlack, test::kTestRed});
  session->selectColor(2);
  session->setViewMode(PixelEditorViewMode::background);
  session->tap(0, 0);
  // Entry 2 is 3 in the foreground and its bitwise complement in the background: ~2 is -3.
  EXPECT_EQ(cellAt(*session, 0, 0), -3);
  session->selectTool(PixelEditorToolType::bucket);
  session->tap(3, 3);
  EXPECT_EQ(cellAt(*session, 5, 5), -3);
  session->setViewMode(PixelEditorViewMode::all);
  // The bucket is still active and by now the whole grid holds -3, so this tap turns one region
  // covering every cell into foreground 3, not just the corner.
  session->tap(0, 0);
  EXPECT_EQ(cellAt(*session, 0, 0), 3);
}

TEST(SessionStrokes, RepeatedMovesAndNoOpTapsAddNoHistory) {
  const auto session = makeSession(6);
  session->tap(1, 1);
  session->tap(1, 1);
  session->selectTool(PixelEditorToolType::bucket);
  session->tap(1, 1);  // its region already holds the paint value
  session->tap(-1, 0);
  // Only the first tap changed anything. Painting the same value again, filling a region that
  // already holds it and tapping off the grid leave no steps behind.
  EXPECT_EQ(session->history.undoStack().size(), 1u);
  session->selectTool(PixelEditorToolType::brush);
  session->beginStroke(4, 4);
  // Beginning the stroke painted (4, 4) and marked it changed. Clearing the mark by hand shows
  // that a move within the same cell does not set it again.
  session->strokeChanged = false;
  session->activeTool->touchMoved(*session, 4, 4);
  EXPECT_FALSE(session->strokeChanged);
}

TEST(SessionStrokes, CancelRestoresTheGridAndAddsNoStep) {
  const auto session = makeSession(6);
  session->beginStroke(0, 0);
  session->activeTool->touchMoved(*session, 0, 5);
  // Puts back the cells as they were when the stroke began, including the segment already painted
  // by the move, without going through the undo stack.
  session->cancelStroke();
  EXPECT_TRUE(paintedCells(*session).empty());
  EXPECT_FALSE(session->history.canUndo());
}

TEST(SessionStrokes, ToolFieldsSurviveSwitchingAway) {
  const auto session = makeSession(6);
  drag(*session, {{1, 1}, {2, 4}});
  // The reference is taken before the switches and read after them, so the session has to keep the
  // same tool object rather than make a new one. The cast relies on the entry under this key being
  // a BrushTool.
  auto& brush = static_cast<BrushTool&>(*session->tools.at(PixelEditorToolType::brush));
  session->selectTool(PixelEditorToolType::bucket);
  session->selectTool(PixelEditorToolType::brush);
  EXPECT_EQ(brush.lastRow, 2);
  EXPECT_EQ(brush.lastCol, 4);
}

TEST(SessionPreviews, HandlesAndTheirHitOrder) {
  const LinePreview line(2, 3, 7, 3);
  // The centre is the halfway cell rounded down: rows 2 and 7 give 4. It comes last in the list,
  // so an end wins where both are within reach.
  EXPECT_EQ(line.handles(), (std::vector<PreviewHandle>{{PreviewHandleType::lineStart, 2, 3},
                                                        {PreviewHandleType::lineEnd, 7, 3},
                                                        {PreviewHandleType::center, 4, 3}}));
  const ShapePreview shape(false, 1, 1, 4, 6);
  // A shape's maximum row and column are cells it contains, so its far handles sit one past them:
  // (4, 6) gives a corner at (5, 7).
  EXPECT_EQ(shape.handles(), (std::vector<PreviewHandle>{{PreviewHandleType::cornerTopLeft, 1, 1},
                                                         {PreviewHandleType::cornerTopRight, 1, 7},
                                                         {PreviewHandleType::cornerBottomLeft, 5, 1},
                                                         {PreviewHandleType::cornerBottomRight, 5, 7},
                                                         {PreviewHandleType::center, 2, 3}}));
  const OverlayPreview overlay({{1}}, {test::kTestRed}, false, 5, 5, 15, 15);
  // An overlay's maximum is already one past its last cell, so this handle sits on it with nothing
  // added, unlike a shape's.
  EXPECT_EQ(overlay.handles()[3], (PreviewHandle{PreviewHandleType::cornerBottomRight, 15, 15}));
  SelectionMovePreview move({{0, 0, 1}, {0, 3, 1}});
  move.deltaRow = 2;
  move.deltaCol = 1;
  // Columns 0 and 3 have their middle at 1.5, rounded up to 2, and the move adds one more. The row
  // is 0 + 2.
  EXPECT_EQ(move.handles(), (std::vector<PreviewHandle>{{PreviewHandleType::center, 2, 3}}));
  // A one-cell shape: every handle is within reach; the first listed wins.
  const ShapePreview dot(false, 3, 3, 3, 3);
  EXPECT_EQ(dot.handleAt(3, 3, 1)->type, PreviewHandleType::cornerTopLeft);
  EXPECT_EQ(dot.handleAt(3, 3, 0)->type, PreviewHandleType::cornerTopLeft);
  EXPECT_FALSE(dot.handleAt(9, 9, 1));
}

TEST(SessionPreviews, FootprintIsClampedAndCut) {
  const auto session = makeSession(32);
  session->brushOptions->size = 4;
  session->showBrushFootprint(0, 0);
  std::set<PixelCell> cells;
  for (const auto& cell : session->brushFootprint->cells) cells.emplace(cell.row, cell.col);
  // Size 4 at (0, 0) covers rows and columns -1 to 2, and cutting off what lies outside leaves 3 ×
  // 3.
  EXPECT_EQ(cells.size(), 9u);
  EXPECT_TRUE(cells.count({2, 2}) && !cells.count({3, 3}));
  session->brushOptions->size = 1;
  session->showBrushFootprint(50, 50);
  // A position off the grid is first pulled to the nearest cell, so the footprint shows at the
  // last corner instead of vanishing.
  EXPECT_EQ(session->brushFootprint->cells, (std::vector<PreviewCell>{{31, 31, 1}}));
}

TEST(LineTool, TwoTapsLeaveAPendingLineThatCommitsOnSwitch) {
  const auto session = makeSession(10);
  session->selectTool(PixelEditorToolType::line);
  session->tap(2, 2);
  session->tap(2, 7);
  ASSERT_TRUE(session->pendingPreview<LinePreview>());
  EXPECT_EQ(previewCells(*session).size(), 6u);
  EXPECT_TRUE(paintedCells(*session).empty());
  // The pending line is not fixed to the layer it was drawn in: its cells take the new mode's
  // values, and 1 becomes -1.
  session->setViewMode(PixelEditorViewMode::background);
  EXPECT_EQ(session->preview->cells.front().value, -1);
  // Switching tools commits what is pending. The six cells reach the grid as one undo step, and
  // the earlier taps added none.
  session->selectTool(PixelEditorToolType::brush);
  EXPECT_EQ(paintedCells(*session).size(), 6u);
  EXPECT_EQ(session->history.undoStack().size(), 1u);
}

TEST(LineTool, SecondTapOnTheSameCellThenHandlesThenANewLine) {
  const auto session = makeSession(10);
  session->selectTool(PixelEditorToolType::line);
  session->tap(4, 4);
  // The second tap sets the end even when it falls on the start, so a line of one cell is
  // possible.
  session->tap(4, 4);
  ASSERT_TRUE(session->pendingPreview<LinePreview>());
  session->tap(4, 4);  // on its handles: nothing
  EXPECT_TRUE(paintedCells(*session).empty());
  // (8, 8) is further than the grab radius of 1 from every handle at (4, 4), so it cannot be taken
  // for a handle.
  session->tap(8, 8);  // elsewhere: commits and starts a new line
  EXPECT_EQ(paintedCells(*session), (std::set<PixelCell>{{4, 4}}));
  EXPECT_EQ(session->pendingPreview<LinePreview>()->startRow, 8);
}

TEST(LineTool, DraggingTheCentreMovesBothEnds) {
  const auto session = makeSession(10);
  session->selectTool(PixelEditorToolType::line);
  session->setPreview(std::make_unique<LinePreview>(0, 0, 4, 4));
  // (2, 2) is the line's centre. Moving from there to (3, 4) adds one row and two columns to both
  // ends.
  session->beginStroke(2, 2);
  session->activeTool->touchMoved(*session, 3, 4);
  session->activeTool->touchEnded(*session, 3, 4);
  session->endStroke();
  const auto* line = session->pendingPreview<LinePreview>();
  ASSERT_TRUE(line);
  EXPECT_EQ((std::vector<std::int64_t>{line->startRow, line->startCol, line->endRow, line->endCol}),
            (std::vector<std::int64_t>{1, 2, 5, 6}));
}

TEST(ShapeTool, CornerDragsKeepTheOppositeCornerAndFlipThroughIt) {
  const auto session = makeSession(20);
  session->selectTool(PixelEditorToolType::rect);
  session->tap(2, 2);
  session->tap(5, 6);
  // The session owns the preview and this pointer only borrows it. It holds through the drags
  // below because they change the same object and never replace it.
  auto* shape = session->pendingPreview<ShapePreview>();
  ASSERT_TRUE(shape);
  // The bottom-right corner handle sits at (6, 7).
  session->beginStroke(6, 7);
  // The dragged corner becomes the touched cell itself, so the maximum is (8, 9), though the
  // handle was grabbed one past the old one.
  session->activeTool->touchMoved(*session, 8, 9);
  EXPECT_EQ((std::vector<std::int64_t>{shape->minRow, shape->minCol, shape->maxRow, shape->maxCol}),
            (std::vector<std::int64_t>{2, 2, 8, 9}));
  // The opposite corner (2, 2) stays put. Once the finger passes it, the two change roles: (2, 2)
  // is now the maximum and (0, 0) the minimum, so the box never turns inside out.
  session->activeTool->touchMoved(*session, 0, 0);
  EXPECT_EQ((std::vector<std::int64_t>{shape->minRow, shape->minCol, shape->maxRow, shape->maxCol}),
            (std::vector<std::int64_t>{0, 0, 2, 2}));
  session->activeTool->touchEnded(*session, 0, 0);
  session->endStroke();
  // A drag off the corners moves the whole shape.
  session->beginStroke(10, 10);
  // The move is taken from where the stroke began, not from the shape: (10, 10) to (11, 13) shifts
  // the box by one row and three columns.
  session->activeTool->touchMoved(*session, 11, 13);
  EXPECT_EQ((std::vector<std::int64_t>{shape->minRow, shape->minCol, shape->maxRow, shape->maxCol}),
            (std::vector<std::int64_t>{1, 3, 3, 5}));
  session->activeTool->touchEnded(*session, 11, 13);
  session->endStroke();
  // A thicker outline restyles the pending shape; the grid waits for the commit.
  session->shapeOptions->filled = true;
  // Rebuilds the pending cells from the options. Filled, the 3 × 3 box has nine cells where its
  // outline had eight.
  session->refresh();
  EXPECT_EQ(previewCells(*session).size(), 9u);
  EXPECT_TRUE(paintedCells(*session).empty());
}

TEST(SelectTool, SingleAndGroupScopesToggleCells) {
  const auto session = makeSession(6);
  for (int c = 0; c < 3; ++c) session->grid.pixels[1][static_cast<std::size_t>(c)] = 2;
  session->selectTool(PixelEditorToolType::select);
  session->selectionOptions->scope = SelectionScope::single;
  session->tap(1, 1);
  EXPECT_EQ(session->selection.selectedCells(), (std::vector<PixelCell>{{1, 1}}));
  session->tap(1, 1);
  EXPECT_TRUE(session->selection.isEmpty());
  session->selectionOptions->scope = SelectionScope::group;
  // Called directly and not by a tap, so it adds no undo step. The four steps counted below are
  // the four taps.
  session->addToSelection({{1, 0}});
  session->tap(1, 2);  // part selected: the rest joins
  EXPECT_EQ(session->selection.indices.size(), 3u);
  session->tap(1, 0);  // all selected: all leave
  EXPECT_TRUE(session->selection.isEmpty());
  // Selection taps are undo steps of their own.
  EXPECT_EQ(session->history.undoStack().size(), 4u);
  session->undo();
  EXPECT_EQ(session->selection.indices.size(), 3u);
}

TEST(SelectTool, MovingTheSelectionIsOneConfirmedEdit) {
  const auto session = makeSession(10);
  session->grid.pixels[2][5] = 2;
  session->grid.pixels[3][5] = -2;
  session->grid.pixels[3][7] = 1;
  session->selectTool(PixelEditorToolType::select);
  session->selectionOptions->scope = SelectionScope::single;
  session->tap(2, 5);
  session->tap(3, 5);
  session->tap(9, 9);  // an empty cell: selected, but never moved
  ASSERT_EQ(session->history.undoStack().size(), 3u);
  // Read before the stroke, because the first step of the move drops the empty cell (9, 9) and
  // with it shifts the centre.
  const auto centre = session->selection.centerCell();
  session->beginStroke(centre.first, centre.second);
  // Moves by two columns, so the cell from (3, 5) lands on (3, 7), where another one is waiting.
  session->activeTool->touchMoved(*session, centre.first, centre.second + 2);
  EXPECT_TRUE(session->selectionEditModified);
  session->activeTool->touchEnded(*session, centre.first, centre.second + 2);
  session->endStroke();
  ASSERT_TRUE(session->pendingPreview<SelectionMovePreview>());
  EXPECT_EQ(session->selection.indices.size(), 2u);  // the empty cell left at the first step
  session->selectTool(PixelEditorToolType::brush);   // confirms
  EXPECT_EQ(cellAt(*session, 2, 7), 2);
  EXPECT_EQ(cellAt(*session, 3, 7), -2);  // overwrote the cell there
  EXPECT_EQ(cellAt(*session, 2, 5), 0);
  EXPECT_TRUE(session->selection.isEmpty());
  // Three taps and one confirmed move. Undoing that single step has to bring back both the moved
  // cells and the one they covered.
  EXPECT_EQ(session->history.undoStack().size(), 4u);
  session->undo();
  EXPECT_EQ(cellAt(*session, 2, 5), 2);
  EXPECT_EQ(cellAt(*session, 3, 7), 1);
}

TEST(SelectTool, AMoveBackToItsStartLeavesNothingPending) {
  const auto session = makeSession(10);
  session->grid.pixels[2][5] = 2;
  session->selectTool(PixelEditorToolType::select);
  session->tap(2, 5);
  session->beginStroke(2, 5);
  session->activeTool->touchMoved(*session, 2, 6);
  session->activeTool->touchMoved(*session, 2, 5);
  session->activeTool->touchEnded(*session, 2, 5);
  session->endStroke();
  // Back at a distance of zero the preview is taken away, so a later tool switch has nothing to
  // confirm.
  EXPECT_FALSE(session->preview);
}

TEST(SelectionEdit, RecolourKeepsLayersAndUndoInsideAnEditDropsIt) {
  const auto session = makeSession(6, 0, {test::kTestWhite, test::kTestBlack, test::kTestRed});
  session->grid.pixels[0][0] = 1;
  session->grid.pixels[0][1] = -1;
  session->addToSelection({{0, 0}, {0, 1}, {0, 2}});
  const auto before = session->history.undoStack().size();
  // Each cell takes entry 2 in the layer it is in, so 1 becomes 3 and -1 becomes -3. The empty
  // cell stays empty.
  session->recolorSelection(2);
  EXPECT_EQ(cellAt(*session, 0, 0), 3);
  EXPECT_EQ(cellAt(*session, 0, 1), -3);
  EXPECT_EQ(cellAt(*session, 0, 2), 0);
  EXPECT_EQ(session->selectionLayer(), std::nullopt);  // both layers
  EXPECT_EQ(session->history.undoStack().size(), before);
  // While an edit is open, undo throws away that edit with its selection. It takes no step from
  // the undo stack and leaves nothing to redo.
  session->undo();
  EXPECT_EQ(cellAt(*session, 0, 0), 1);
  EXPECT_TRUE(session->selection.isEmpty());
  EXPECT_FALSE(session->selectionEditActive);
  EXPECT_EQ(session->history.undoStack().size(), before);
  EXPECT_FALSE(session->history.canRedo());
  // A confirmed edit is one step, however many changes it held.
  session->addToSelection({{0, 0}, {0, 1}});
  session->recolorSelection(2);
  // Turns the recoloured background cell from -3 into 3, so both cells share a layer and the
  // selection has one again.
  session->moveSelectionToLayer(PixelEditorLayer::foreground);
  EXPECT_EQ(session->selectionLayer(), PixelEditorLayer::foreground);
  session->confirmSelectionEdit();
  EXPECT_EQ(session->history.undoStack().size(), before + 1);
}

TEST(SelectionModel, IndicesOutlinesCentresAndResize) {
  PixelSelectionModel selection(10);
  // An index is row × side + column: 23 in a grid of side 10 is (2, 3).
  selection.indices = {23};
  EXPECT_EQ(selection.selectedCells(), (std::vector<PixelCell>{{2, 3}}));
  EXPECT_EQ(selection.boundarySegments().size(), 4u);
  selection.indices.clear();
  for (std::int64_t i = 0; i < 100; ++i) selection.indices.insert(i);
  // Sides between two selected cells are left out, so a full grid has only its rim, 4 × 10.
  EXPECT_EQ(selection.boundarySegments().size(), 40u);
  // The last column's right side closes even when the next row's first cell is selected.
  selection.indices = {9, 10};
  const auto segments = selection.boundarySegments();
  EXPECT_NE(std::find(segments.begin(), segments.end(),
                      PixelSelectionModel::BoundarySegment{0, 9, PixelSelectionModel::Side::right}),
            segments.end());
  // Two cells have eight sides, and the one they share drops out from both.
  EXPECT_EQ(PixelSelectionModel::boundarySegmentsOfCells({{0, 0}, {0, 1}}).size(), 6u);
  selection.indices = {0, 3};
  EXPECT_EQ(selection.centerCell(), (PixelCell{0, 2}));
  selection.indices.clear();
  EXPECT_EQ(selection.centerCell(), (PixelCell{0, 0}));
  selection.indices = {34, 11, 88};
  // The new grid's origin lies at the old cell (2, 2). Index 34 is (3, 4) and becomes (1, 2),
  // which is 1 × 5 + 2 = 7. (1, 1) would become (-1, -1) and (8, 8) would become (6, 6), both
  // outside the new side of 5, so they are dropped.
  selection.resize(5, 2, 2);
  EXPECT_EQ(selection.indices, (SelectionIndices{7}));
  EXPECT_EQ(selection.gridSize, 5);
}

TEST(Overlay, ScalesRotatesAndStampsItsColours) {
  const auto session = makeSession(20, 0, {test::kTestWhite, test::kTestBlack});
  // A 10 × 10 source of one red cell at its top-left.
  PixelRows source(10, std::vector<std::int64_t>(10, 0));
  source[0][0] = 1;
  session->beginOverlay(source, {test::kTestRed});
  auto* overlay = session->pendingPreview<OverlayPreview>();
  ASSERT_TRUE(overlay);
  // A source of 10 is centred on a grid of 20, with (20 - 10) / 2 = 5 free cells before it.
  EXPECT_EQ(overlay->minRow, 5);
  overlay->minRow = overlay->minCol = 0;
  overlay->maxRow = overlay->maxCol = 10;
  // Overlays stay square and the longer reach decides. Column 19 needs a side of 20 from the
  // anchor at 0, so row 14 is extended to match.
  session->resizeOverlay(PreviewHandleType::cornerBottomRight, 14, 19);
  EXPECT_EQ((std::vector<std::int64_t>{overlay->minRow, overlay->minCol, overlay->maxRow, overlay->maxCol}),
            (std::vector<std::int64_t>{0, 0, 20, 20}));
  // The side has doubled from 10 to 20, so the one red source cell covers 2 × 2 grid cells.
  EXPECT_EQ(previewCells(*session), (std::set<PixelCell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  session->resizeOverlay(PreviewHandleType::cornerTopLeft, -2, -2);  // anchor (20, 20): side 22
  EXPECT_EQ(overlay->minRow, -2);
  session->commitPreview();
  EXPECT_EQ(session->paletteStorage.back(), test::kTestRed);
  // Red joined the palette as its third entry, hence 3. The cell is two in from the overlay's
  // edge, and 2 × 10 / 22 rounds down to source cell 0, still the red one.
  EXPECT_EQ(cellAt(*session, 0, 0), 3);
  EXPECT_EQ(session->history.undoStack().size(), 1u);

  // Rotation: [[A, B], [C, D]] turned once shows [[C, A], [D, B]], twice [[D, C], [B, A]].
  const auto turned = makeSession(2);
  turned->beginOverlay({{1, 2}, {3, 4}}, {test::kTestRed, test::kTestGreen, test::kTestBlue, test::kTestBlack});
  auto* quarter = turned->pendingPreview<OverlayPreview>();
  const auto values = [&turned] {
    std::vector<std::int64_t> v;
    for (const auto& cell : turned->preview->cells) v.push_back(cell.value);
    return v;
  };
  quarter->rotation = 1;
  // The field is set from outside, so the cells have to be rebuilt before they show the turn. They
  // are listed row by row, which makes 3, 1, 4, 2 the rows [3, 1] and [4, 2].
  turned->refresh();
  EXPECT_EQ(values(), (std::vector<std::int64_t>{3, 1, 4, 2}));
  quarter->rotation = 2;
  turned->refresh();
  EXPECT_EQ(values(), (std::vector<std::int64_t>{4, 3, 2, 1}));
}

TEST(Overlay, ForegroundOnlyRaggedSourcesAndAFullPalette) {
  const auto session = makeSession(4);
  session->overlayOptions->foregroundOnly = true;
  session->beginOverlay({{1, -1, 0, 1}, {1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, {test::kTestRed});
  // Background and missing cells are not shown.
  EXPECT_EQ(session->preview->cells.size(), 11u);

  std::vector<RGBA32> full;
  for (int i = 0; i < 255; ++i) full.push_back(RGBA32{static_cast<std::uint8_t>(i), 0, 0, 255});
  const auto crowded = makeSession(4, 0, full);
  std::vector<std::string> lines;
  // The observer writes into a local list by reference, so it must be removed before this test
  // ends. That happens after the resize below, whose line is counted too.
  setEditorConsoleObserver([&lines](std::string_view line) { lines.emplace_back(line); });
  crowded->beginOverlay({{1, 2}, {2, 3}}, {RGBA32{100, 1, 0, 255}, RGBA32{0, 0, 250, 255}, RGBA32{7, 0, 0, 255}});
  crowded->commitPreview();
  EXPECT_EQ(crowded->paletteStorage.size(), 255u);
  // Every source colour the palette lacks falls back to entry 0, with one line for the commit; a
  // colour it holds keeps its own entry.
  EXPECT_EQ(cellAt(*crowded, 1, 1), 1);
  EXPECT_EQ(cellAt(*crowded, 1, 2), 1);
  EXPECT_EQ(cellAt(*crowded, 2, 2), 8);
  const std::string fullLine = "PixelEditor: palette is full \u2014 reusing the first colour.";
  EXPECT_EQ(lines, (std::vector<std::string>{fullLine}));

  // A resize on the full palette without white extends with background entry 0.
  crowded->beginResize();
  // The touched cell becomes the last one on the canvas: cell 11 gives a side of 12.
  crowded->resizeCanvas(PreviewHandleType::cornerBottomRight, 11, 11);
  crowded->commitPreview();
  setEditorConsoleObserver(nullptr);
  EXPECT_EQ(crowded->grid.size, 12);
  EXPECT_EQ(crowded->paletteStorage.size(), 255u);
  EXPECT_EQ(cellAt(*crowded, 11, 11), pixel_cell::background(0));
  // One line for each commit, the overlay's and the resize's. The overlay missed two colours and
  // still wrote just one.
  EXPECT_EQ(lines, (std::vector<std::string>{fullLine, fullLine}));
}

TEST(CanvasResize, LimitsFireOncePerExcursionAndTheCommitFillsWithWhite) {
  const auto session = makeSession(20, 2, {test::kTestRed, test::kTestBlack});
  session->addToSelection({{5, 5}});
  session->beginResize();
  // Created after beginResize, so signals sent while the resize starts are not in the log.
  SignalLog log(*session);
  const auto limits = [&log] {
    std::vector<std::string> out;
    for (const auto& name : log.take())
      if (name.rfind("limit", 0) == 0) out.push_back(name);
    return out;
  };
  // Cell 119 asks for a side of 120, over the limit of 100. The signal marks the crossing, so
  // going on to 150 adds none and the side stays at 100.
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 119, 119);
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 150, 150);
  EXPECT_EQ(limits(), (std::vector<std::string>{"limit:true"}));
  auto* resize = session->pendingPreview<ResizePreview>();
  EXPECT_EQ(resize->maxRow, 100);
  // A side of 50 is within the limits again, which readies the signal for the next crossing. Sides
  // of 5 and 3 are then both under the minimum of 10 but give only one signal.
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 49, 49);
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 4, 4);
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 2, 2);
  EXPECT_EQ(limits(), (std::vector<std::string>{"limit:false"}));
  EXPECT_EQ(resize->maxRow, 10);
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 29, 29);
  session->commitPreview();
  EXPECT_EQ(session->grid.size, 30);
  EXPECT_EQ(session->paletteStorage.back(), test::kTestWhite);
  // White was missing and joined as the third entry, and new cells take it in the background, so
  // -3. Old cells keep their places because the canvas grew to the bottom right.
  EXPECT_EQ(cellAt(*session, 25, 25), -3);
  EXPECT_EQ(cellAt(*session, 5, 5), 2);
  EXPECT_EQ(session->selection.gridSize, 30);
  EXPECT_TRUE(session->selection.contains(5, 5));
  // The step covers size, palette and selection grid alike. Selection indices depend on the grid's
  // side, so restoring the cells alone would make them point elsewhere.
  session->undo();
  EXPECT_EQ(session->grid.size, 20);
  EXPECT_EQ(session->selection.gridSize, 20);
  EXPECT_EQ(session->paletteStorage.size(), 2u);
}

TEST(History, KeepsTheLatest64AndMovesSnapshotsBetweenStacks) {
  PixelEditorHistory history;
  const auto state = [](std::int64_t v) { return PixelEditorHistory::Snapshot{{{v}}, {}, {}}; };
  // One push more than the history holds: state 0 falls out at the old end and state 1 becomes the
  // oldest.
  for (std::int64_t i = 0; i < 65; ++i) history.push(state(i));
  ASSERT_EQ(history.undoStack().size(), 64u);
  EXPECT_EQ(history.undoStack().front(), state(1));
  auto current = state(100);
  for (int i = 0; i < 10; ++i) {
    // Undo takes the current state over to the redo stack and hands back the newest stored one.
    // The total therefore stays at the limit: after ten undos 54 and 10.
    auto undone = history.undo(current);
    ASSERT_TRUE(undone);
    current = std::move(*undone);
    EXPECT_LE(history.undoStack().size() + history.redoStack().size(), 64u);
  }
  // Dereferenced without a check, which holds because there are exactly as many redos as undos
  // before them. They end at the state the undos began from.
  for (int i = 0; i < 10; ++i) current = std::move(*history.redo(current));
  EXPECT_EQ(current, state(100));
  EXPECT_EQ(history.undoStack().size(), 64u);
  // A new edit starts from another state, so what could be redone no longer fits and is dropped.
  history.push(state(7));
  EXPECT_FALSE(history.canRedo());
  PixelEditorHistory empty;
  auto untouched = state(3);
  // With nothing stored, the call returns no state and must leave the one passed in intact, or the
  // caller would lose its current drawing.
  EXPECT_FALSE(empty.undo(untouched));
  EXPECT_FALSE(empty.redo(untouched));
  EXPECT_EQ(untouched, state(3));
}

}  // namespace
}  // namespace dotwell
