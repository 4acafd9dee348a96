// The grid renderer's bytes: layers dimmed by view mode, previews, the selection tint and the
// brush footprint, each over what the earlier steps left.
#include "SessionTestSupport.h"

#include <Editor/Engine/PixelEditorRenderer.h>

#include <gtest/gtest.h>

#include <array>

namespace dotwell {
namespace {

using Pixel = std::array<int, 4>;

// The buffer holds the rows one after another, four bytes to a cell, and n is the grid's side. In
// a 10 × 10 grid cell (2, 4) starts at byte (2 × 10 + 4) × 4 = 96. Nothing checks the range here,
// so row and col must lie on the grid.
Pixel pixelOf(const std::vector<std::uint8_t>& buffer, std::int64_t n, std::int64_t row, std::int64_t col) {
  const auto at = static_cast<std::size_t>((row * n + col) * 4);
  return {buffer[at], buffer[at + 1], buffer[at + 2], buffer[at + 3]};
}

TEST(GridRenderer, AnEmptyGridIsTransparentZeroBytes) {
  auto session = test::makeSession(10);
  PixelEditorRenderer renderer;
  const auto& buffer = renderer.render(*session);
  // Ten by ten cells of four bytes. The size is asserted first because all_of over an empty buffer
  // would hold as well.
  ASSERT_EQ(buffer.size(), 400u);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(GridRenderer, InactiveLayerShowsAtThirtyFivePercentByViewMode) {
  // Column 0 a background cell of (200, 100, 50, 255); column 1 a foreground cell of alpha 200;
  // column 2 names a colour past the palette.
  const std::vector<RGBA32> colours{{200, 100, 50, 255}, {10, 20, 30, 200}};
  struct Case {
    PixelEditorViewMode mode;
    Pixel background, foreground;
  };
  // Dimming scales alpha alone and leaves the colour bytes as they were: 35 % of 255 is 89.25,
  // stored as 89, and 35 % of 200 is 70. In the mode for all layers nothing is dimmed.
  const Case cases[] = {
      {PixelEditorViewMode::foreground, {200, 100, 50, 89}, {10, 20, 30, 200}},
      {PixelEditorViewMode::background, {200, 100, 50, 255}, {10, 20, 30, 70}},
      {PixelEditorViewMode::all, {200, 100, 50, 255}, {10, 20, 30, 200}},
  };
  for (const auto& c : cases) {
    PixelEditorSession session(PixelRows(10, std::vector<std::int64_t>(10, 0)), colours);
    session.grid.pixels[0][0] = pixel_cell::background(0);
    session.grid.pixels[0][1] = pixel_cell::foreground(1);
    // Written after construction, since the constructor empties cells that point past the palette
    // and this value would never reach the renderer.
    session.grid.pixels[0][2] = 9;
    session.viewMode = c.mode;
    PixelEditorRenderer renderer;
    const auto& buffer = renderer.render(session);
    EXPECT_EQ(pixelOf(buffer, 10, 0, 0), c.background) << static_cast<int>(c.mode);
    EXPECT_EQ(pixelOf(buffer, 10, 0, 1), c.foreground) << static_cast<int>(c.mode);
    EXPECT_EQ(pixelOf(buffer, 10, 0, 2), (Pixel{0, 0, 0, 0}));
  }
}

TEST(GridRenderer, SelectionTintsEmptyAndWhiteCellsTowardBlue) {
  auto session = test::makeSession(10);
  session->grid.pixels[0][1] = pixel_cell::foreground(0);  // opaque white
  session->addToSelection({{0, 0}, {0, 1}});
  PixelEditorRenderer renderer;
  const auto& buffer = renderer.render(*session);
  // An empty cell starts from four zero bytes, so it shows just the tint's own share, with 35 % of
  // 255 as alpha.
  EXPECT_EQ(pixelOf(buffer, 10, 0, 0), (Pixel{22, 54, 89, 89}));
  // White keeps 65 % of each channel, 165.75, and adds the shares seen above: 22, 54 and 89 give
  // 188, 220 and 255 after rounding.
  EXPECT_EQ(pixelOf(buffer, 10, 0, 1), (Pixel{188, 220, 255, 255}));
}

TEST(GridRenderer, BrushFootprintBlendsSixtyPercentTowardItsColour) {
  auto session = test::makeSession(10, 0, {test::kTestWhite, test::kTestRed});
  session->grid.pixels[0][1] = pixel_cell::foreground(0);
  session->brushFootprint = std::make_unique<BrushFootprintPreview>();
  // The third cell lies above the grid. Its offset would be (-1 × 10 + 3) × 4 = -28, before the
  // buffer's start, so the renderer has to pass over it.
  session->brushFootprint->cells = {
      {0, 0, pixel_cell::foreground(1)}, {0, 1, pixel_cell::foreground(1)}, {-1, 3, pixel_cell::foreground(1)}};
  PixelEditorRenderer renderer;
  const auto& buffer = renderer.render(*session);
  // Over nothing the footprint gives 60 % of red and of its alpha, 153 each. Over white the green
  // and blue keep 40 % of 255, which is 102.
  EXPECT_EQ(pixelOf(buffer, 10, 0, 0), (Pixel{153, 0, 0, 153}));
  EXPECT_EQ(pixelOf(buffer, 10, 0, 1), (Pixel{255, 102, 102, 255}));
}

TEST(GridRenderer, SelectionMoveClearsTheSourceAndShowsTheCellsAtTheirNewPlace) {
  auto session = test::makeSession(10, 0, {test::kTestWhite, test::kTestRed});
  session->grid.pixels[2][2] = pixel_cell::foreground(1);
  auto move = std::make_unique<SelectionMovePreview>(std::vector<PreviewCell>{{2, 2, pixel_cell::foreground(1)}});
  // The grid still holds the red cell while the move is pending; this list is what makes its old
  // place look empty.
  move->clearedCells = {{2, 2}};
  move->cells = {{2, 4, pixel_cell::foreground(1)}};
  session->preview = std::move(move);
  PixelEditorRenderer renderer;
  const auto& buffer = renderer.render(*session);
  EXPECT_EQ(pixelOf(buffer, 10, 2, 2), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(pixelOf(buffer, 10, 2, 4), (Pixel{255, 0, 0, 255}));
}

TEST(GridRenderer, OverlayCellsTakeTheSourcesColoursPastTheSessionPalette) {
  auto session = test::makeSession(10);
  const std::vector<RGBA32> source{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 128}};
  // Value 3 names the third source colour in every cell, so whichever source cell lands on (5, 5)
  // must show (7, 8, 9) with its alpha of 128 unchanged.
  session->beginOverlay(PixelRows(10, std::vector<std::int64_t>(10, 3)), source);
  ASSERT_NE(session->pendingPreview<OverlayPreview>(), nullptr);
  PixelEditorRenderer renderer;
  const auto& buffer = renderer.render(*session);
  EXPECT_EQ(pixelOf(buffer, 10, 5, 5), (Pixel{7, 8, 9, 128}));
}

TEST(GridRenderer, BufferFollowsTheGridSize) {
  auto session = test::makeSession(10);
  PixelEditorRenderer renderer;
  EXPECT_EQ(renderer.render(*session).size(), 400u);
  session->beginResize();
  session->resizeCanvas(PreviewHandleType::cornerBottomRight, 14, 14);
  session->commitPreview();
  ASSERT_GT(session->grid.size, 10);
  // The expected size comes from the grid itself, so the test does not rest on how a handle
  // position turns into a side length.
  EXPECT_EQ(renderer.render(*session).size(), static_cast<std::size_t>(session->grid.size * session->grid.size * 4));
}

}  // namespace
}  // namespace dotwell
