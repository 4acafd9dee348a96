// The cell sets of segments, brush footprints, floods, lines, rectangles and ellipses.
#include <Editor/Engine/PixelEditorRaster.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace dotwell {
namespace {

// Both ends are included, so block(5, 5, 6, 6) has four cells. A bottom above the top, or a right
// before the left, gives an empty set.
PixelCellSet block(std::int64_t top, std::int64_t left, std::int64_t bottom, std::int64_t right) {
  PixelCellSet cells;
  for (auto r = top; r <= bottom; ++r)
    for (auto c = left; c <= right; ++c) cells.emplace(r, c);
  return cells;
}

// Takes the whole block and removes what lies strictly inside. A 5 × 5 box keeps 25 - 9 = 16
// cells; a box of one or two rows or columns has no inside and stays whole.
PixelCellSet border(std::int64_t top, std::int64_t left, std::int64_t bottom, std::int64_t right) {
  PixelCellSet cells = block(top, left, bottom, right);
  for (auto r = top + 1; r < bottom; ++r)
    for (auto c = left + 1; c < right; ++c) cells.erase({r, c});
  return cells;
}

// The set comes in by value, so the caller's own set is untouched, and a cell that is not in it is
// ignored.
PixelCellSet without(PixelCellSet cells, std::initializer_list<PixelCell> gone) {
  for (const auto& cell : gone) cells.erase(cell);
  return cells;
}

TEST(Raster, SegmentsStepStrictlyAndIncludeBothEnds) {
  struct Case {
    PixelCell from, to;
    std::vector<PixelCell> cells;
  };
  // The longer axis moves one cell at a time and the other follows by rounding. From (0, 0) to (1,
  // 2) the middle row is exactly 0.5 and stays at 0; from (0, 0) to (3, 1) the columns 0.33 and
  // 0.67 give 0 and 1. The lists are compared in order, start first.
  const Case cases[] = {
      {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 2}}},         {{2, 2}, {2, 6}, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
      {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}}, {{3, 3}, {3, 3}, {{3, 3}}},
      {{4, 4}, {1, 1}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}}, {{0, 5}, {0, 3}, {{0, 5}, {0, 4}, {0, 3}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(segmentCells(c.from, c.to), c.cells) << c.from.first << "," << c.from.second;
  }
}

TEST(Raster, BrushFootprintsReachFurtherDownAndRightForEvenSizes) {
  struct Case {
    std::int64_t size;
    PixelCell at;
    PixelCellSet cells;
  };
  // Size 4 reaches one cell up and left but two down and right, so (5, 5) covers 4 to 7. Size 0 is
  // treated as one cell.
  const Case cases[] = {
      {1, {5, 5}, {{5, 5}}},          {0, {5, 5}, {{5, 5}}},          {2, {5, 5}, block(5, 5, 6, 6)},
      {3, {5, 5}, block(4, 4, 6, 6)}, {4, {5, 5}, block(4, 4, 7, 7)},
  };
  for (const auto& c : cases) {
    PixelCellSet cells;
    addBrushFootprint(cells, c.at, c.size);
    EXPECT_EQ(cells, c.cells) << c.size;
  }
}

TEST(Raster, FloodIsFourConnectedExactValueBreadthFirst) {
  const PixelRows pixels = {
      {0, 0, 1, 0},
      {0, 1, 0, 0},
      {4, -4, 0, 1},
      {4, 4, 1, 0},
  };
  const auto region = floodRegion(pixels, 0, 0);
  // This one is compared as a list, which fixes the order too: the neighbour below is visited
  // before the one to the right. The larger regions are compared as sets.
  EXPECT_EQ(region, (std::vector<PixelCell>{{0, 0}, {1, 0}, {0, 1}}));
  // The empty cells at (1, 2) … do not leak through the corner gap at (0, 1)/(1, 2).
  const auto right = floodRegion(pixels, 0, 3);
  EXPECT_EQ(PixelCellSet(right.begin(), right.end()), (PixelCellSet{{0, 3}, {1, 3}, {1, 2}, {2, 2}}));
  // A foreground and a background cell of one colour are different regions.
  const auto fore = floodRegion(pixels, 2, 0);
  EXPECT_EQ(PixelCellSet(fore.begin(), fore.end()), (PixelCellSet{{2, 0}, {3, 0}, {3, 1}}));
  EXPECT_EQ(floodRegion(pixels, 2, 1), (std::vector<PixelCell>{{2, 1}}));
  // A start outside the grid, by row or by column, gives an empty region.
  EXPECT_TRUE(floodRegion(pixels, -1, 0).empty());
  EXPECT_TRUE(floodRegion(pixels, 0, 4).empty());
}

TEST(Raster, LinesAreAsWideAsTheBrush) {
  // Each path cell is widened by the 3 × 3 footprint, so the block runs one cell past both ends,
  // from column 4 to 10.
  EXPECT_EQ(lineCells({5, 5}, {5, 9}, 3), block(4, 4, 6, 10));
  EXPECT_EQ(lineCells({2, 2}, {2, 7}, 1), block(2, 2, 2, 7));
}

TEST(Raster, ShapesFollowThicknessAndBorderMode) {
  using M = ShapeBorderMode;
  struct Case {
    const char* what;
    ShapeBox box;
    bool ellipse;
    ShapeOptions options;
    PixelCellSet cells;
  };
  const ShapeBox five{0, 0, 4, 4};
  const ShapeBox one{3, 3, 3, 3};
  PixelCellSet ellipseRing;
  // The expected ring is the middle three cells of each side, twelve in all, with the four corners
  // left out.
  for (const auto& cell : block(0, 0, 4, 4)) {
    if ((cell.first == 0 || cell.first == 4) && cell.second >= 1 && cell.second <= 3) ellipseRing.insert(cell);
    if (cell.first >= 1 && cell.first <= 3 && (cell.second == 0 || cell.second == 4)) ellipseRing.insert(cell);
  }
  // The options are filled, thickness and border mode, and a filled shape ignores the last two.
  // Inside, thickness 2 takes two rings from the 5 × 5 box and leaves its centre open. Centred,
  // thickness 3 adds one ring on either side of the edge: rows -1 to 5 with only (2, 2) left.
  // Outside, the box's own edge counts as the first ring, so one cell at thickness 2 becomes 3 ×
  // 3. An ellipse around one cell loses its corners only from 5 × 5 on.
  const Case cases[] = {
      {"filled rectangle", five, false, {true, 5, M::outside}, block(0, 0, 4, 4)},
      {"rectangle 2 inside", five, false, {false, 2, M::inside}, without(block(0, 0, 4, 4), {{2, 2}})},
      {"rectangle 2 outside",
       five,
       false,
       {false, 2, M::outside},
       [] {
         auto cells = border(0, 0, 4, 4);
         // The box's edge of 16 cells and the ring of 24 around it share no cell, so the outline
         // has 40.
         cells.merge(border(-1, -1, 5, 5));
         return cells;
       }()},
      {"rectangle 3 inside collapses", {0, 0, 2, 2}, false, {false, 3, M::inside}, block(0, 0, 2, 2)},
      {"rectangle 3 centred", five, false, {false, 3, M::centered}, without(block(-1, -1, 5, 5), {{2, 2}})},
      {"filled ellipse",
       five,
       true,
       {true, 1, M::inside},
       without(block(0, 0, 4, 4), {{0, 0}, {0, 4}, {4, 0}, {4, 4}})},
      {"ellipse 1 inside", five, true, {false, 1, M::inside}, ellipseRing},
      {"one cell filled", one, true, {true, 1, M::inside}, {{3, 3}}},
      {"one cell inside thick", one, false, {false, 4, M::inside}, {{3, 3}}},
      {"one cell centred", one, true, {false, 1, M::centered}, {{3, 3}}},
      {"one cell rectangle 2 outside", one, false, {false, 2, M::outside}, block(2, 2, 4, 4)},
      {"one cell ellipse 2 outside", one, true, {false, 2, M::outside}, block(2, 2, 4, 4)},
      {"one cell rectangle 3 outside", one, false, {false, 3, M::outside}, block(1, 1, 5, 5)},
      {"one cell ellipse 3 outside",
       one,
       true,
       {false, 3, M::outside},
       without(block(1, 1, 5, 5), {{1, 1}, {1, 5}, {5, 1}, {5, 5}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shapeCells(c.box, c.ellipse, c.options), c.cells) << c.what;
  }
  // Outlined ellipse, thickness 2 outside, box (0, 0)–(6, 6): one cell past the box, no centre.
  const auto wide = shapeCells({0, 0, 6, 6}, true, {false, 2, M::outside});
  // Only the middle of each side is checked, one cell beyond the box, where thickness 2 must
  // reach.
  for (const PixelCell& cell : {PixelCell{-1, 3}, PixelCell{7, 3}, PixelCell{3, -1}, PixelCell{3, 7}}) {
    EXPECT_TRUE(wide.count(cell)) << cell.first << "," << cell.second;
  }
  EXPECT_FALSE(wide.count({3, 3}));
}

}  // namespace
}  // namespace dotwell
