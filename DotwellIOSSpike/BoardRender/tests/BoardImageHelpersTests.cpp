// The number atlas labels and the CPU image helpers: the rounded face by weight, grey from the
// red channel, tile crops, the stored texture's overlay, and finished-board snapshots.
#include <BoardModel/tests/BoardFixture.h>

#include <Theme/AppFont.h>
#include <BoardRender/BoardImageHelpers.h>
#include <BoardRender/BoardRenderer.h>
#include <BoardModel/TileTextureDef.h>

#include <Platform/Storage/UserDefaults.h>

namespace dotwell::test {
namespace {

using platform::ui::Bitmap;

// Whether atlas cell i holds any ink, and where its ink's middle lies.
struct Ink {
  int pixels = 0;
  double midX = 0, midY = 0;
};
Ink inkOf(const Bitmap& atlas, int i) {
  Ink ink;
  const int x0 = (i % 10) * 128, y0 = (i / 10) * 128;
  double sx = 0, sy = 0;
  for (int y = y0; y < y0 + 128; ++y)
    for (int x = x0; x < x0 + 128; ++x)
      if (atlas.pixel(x, y).a > 128) {
        ++ink.pixels;
        sx += x - x0;
        sy += y - y0;
      }
  if (ink.pixels > 0) {
    ink.midX = sx / ink.pixels;
    ink.midY = sy / ink.pixels;
  }
  return ink;
}

TEST(NumberAtlas, LabelsEveryColourUpToAHundredCentredInTheirCells) {
  struct Case {
    std::int64_t paletteCount;
    int labels;
  } cases[] = {{0, 1}, {3, 3}, {100, 100}, {150, 100}};
  for (const auto& c : cases) {
    const Bitmap atlas = BoardRenderer::numberAtlasBitmap(c.paletteCount);
    ASSERT_EQ(atlas.width(), 1280);
    for (int i = 0; i < 100; ++i) {
      const Ink ink = inkOf(atlas, i);
      if (i < c.labels) {
        EXPECT_GT(ink.pixels, 150) << "label " << i + 1 << " of " << c.paletteCount;
        EXPECT_NEAR(ink.midX, 64, 14) << i + 1;
        EXPECT_NEAR(ink.midY, 64, 16) << i + 1;
      } else {
        EXPECT_EQ(ink.pixels, 0) << "cell " << i << " of " << c.paletteCount;
      }
    }
  }
  // Dark ink: the labels are drawn in a near-black grey.
  const Bitmap atlas = BoardRenderer::numberAtlasBitmap(1);
  bool found = false;
  for (int y = 0; y < 128 && !found; ++y)
    for (int x = 0; x < 128 && !found; ++x) {
      const auto p = atlas.pixel(x, y);
      if (p.a == 255) {
        EXPECT_NEAR(p.r, 31, 2);
        found = true;
      }
    }
  EXPECT_TRUE(found);
  // "1" and "8" differ: the cells hold their own labels, not one repeated.
  const Bitmap many = BoardRenderer::numberAtlasBitmap(10);
  EXPECT_LT(inkOf(many, 0).pixels * 3 / 2, inkOf(many, 7).pixels);
}

// The atlas follows the screen's density: the phone's 1280 at 3 pixels a point and above, in
// proportion below, never under squares of 32; a label still sits in the middle of its square.
TEST(NumberAtlas, IsSizedForThePixelsPerPointItIsShownAt) {
  struct Case {
    double pixelsPerPoint;
    int width;
  } cases[] = {{3, 1280}, {4, 1280}, {2, 850}, {1.5, 640}, {1, 430}, {0.5, 320}, {0, 1280}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelsPerPoint);
    EXPECT_EQ(BoardRenderer::atlasCellPixels(c.pixelsPerPoint) * 10, c.width);
    EXPECT_EQ(BoardRenderer::numberAtlasBitmap(12, c.pixelsPerPoint).width(), c.width);
  }
  const Bitmap small = BoardRenderer::numberAtlasBitmap(12, 1);
  int ink = 0;
  double sumX = 0;
  for (int y = 0; y < 43; ++y)
    for (int x = 0; x < 43; ++x)
      if (small.pixel(x, y).a > 127) ++ink, sumX += x;
  ASSERT_GT(ink, 10) << "label 1 is drawn at 1 pixel a point";
  EXPECT_NEAR(sumX / ink, 21.5, 6);
}

// A labelled cell's numbered quad covers only its label's box: any texel a filtered read inside
// the cell can reach with ink (1.5 texels around it, a neighbouring square's too) must lie in it,
// and a square without ink draws nothing.
TEST(NumberAtlas, LabelBoxesHoldEveryReadThatCanSeeInk) {
  const auto expectCovered = [](const Bitmap& atlas, int cell, const std::string& what) {
    const auto boxes = BoardRenderer::labelInkBoxes(atlas, cell);
    for (int i = 0; i < 100; ++i) {
      const int x0 = (i % 10) * cell, y0 = (i / 10) * cell;
      const float* box = boxes.data() + static_cast<std::size_t>(i) * 4;
      bool inked = false;
      for (int y = std::max(y0 - 1, 0); y < std::min(y0 + cell + 1, atlas.height()); ++y)
        for (int x = std::max(x0 - 1, 0); x < std::min(x0 + cell + 1, atlas.width()); ++x) {
          if (atlas.pixel(x, y).a == 0) continue;
          inked = true;
          // Reads within 1.5 texels of this one, as fractions of the cell, clipped to it.
          const double left = std::max(0.0, (x - 1.5 - x0) / cell), right = std::min(1.0, (x + 2.5 - x0) / cell);
          const double top = std::max(0.0, (y - 1.5 - y0) / cell), bottom = std::min(1.0, (y + 2.5 - y0) / cell);
          const bool covered = box[0] <= left && box[2] >= right && box[1] <= top && box[3] >= bottom;
          ASSERT_TRUE(covered) << what << ": square " << i << " misses the ink at " << x << ", " << y;
        }
      const bool drawn = box[2] > box[0] && box[3] > box[1];
      EXPECT_TRUE(inked || !drawn) << what << ": square " << i << " has no ink";
    }
  };
  expectCovered(BoardRenderer::numberAtlasBitmap(40), 128, "forty labels at 3 pixels a point");
  expectCovered(BoardRenderer::numberAtlasBitmap(100, 1), BoardRenderer::atlasCellPixels(1), "a hundred at 1");
  // Ink on a square's edge and in a neighbour's first column: both reach into the square.
  Bitmap dots(40, 40);
  dots.data()[(static_cast<std::size_t>(5) * dots.stride()) + 3 * 4 + 3] = 255;
  dots.data()[(static_cast<std::size_t>(1) * dots.stride()) + 8 * 4 + 3] = 255;
  expectCovered(dots, 4, "single dots");
  const auto boxes = BoardRenderer::labelInkBoxes(dots, 4);
  EXPECT_FLOAT_EQ(boxes[4 * 1 + 2], 1.0f) << "square 1's right edge: a read there sees the dot next door";
  EXPECT_EQ(BoardRenderer::labelInkBoxes(Bitmap(), 4)[2], 0.0f);
}

TEST(AppFontFaces, WeightsPickTheirFace) {
  struct Case {
    double weight;
    std::string_view face;
  } cases[] = {
      {AppFont::kWeightRegular, "SFCompactRounded-Medium"}, {AppFont::kWeightMedium, "SFCompactRounded-Medium"},
      {AppFont::kWeightSemibold, "SFCompactRounded-Bold"},  {AppFont::kWeightBold, "SFCompactRounded-Bold"},
      {AppFont::kWeightHeavy, "SFCompactRounded-Black"},    {AppFont::kWeightBlack, "SFCompactRounded-Black"}};
  for (const auto& c : cases) EXPECT_EQ(AppFont::faceName(c.weight), c.face) << c.weight;
  // Without the package faces the rounded system font stands in at the requested size.
  const auto font = AppFont::rounded(70.4, AppFont::kWeightBold);
  EXPECT_EQ(font.size, 70.4);
  EXPECT_EQ(font.weight, platform::ui::FontWeight::Bold);

  // The screens' form picks by named weight: medium and lighter Medium, semibold and bold Bold.
  using W = platform::ui::FontWeight;
  const std::pair<W, std::string_view> named[] = {
      {W::Light, "SFCompactRounded-Medium"},  {W::Medium, "SFCompactRounded-Medium"},
      {W::Semibold, "SFCompactRounded-Bold"}, {W::Bold, "SFCompactRounded-Bold"},
      {W::Heavy, "SFCompactRounded-Black"},   {W::Black, "SFCompactRounded-Black"}};
  for (const auto& [weight, face] : named) EXPECT_EQ(AppFont::faceName(weight), face);
  const auto screenFont = AppFont::appRounded(17, W::Semibold);
  EXPECT_EQ(screenFont.size, 17);
  EXPECT_EQ(screenFont.weight, W::Semibold);
}

TEST(BoardImageHelpers, GreyFromRedCopiesRedIntoGreenAndBlue) {
  Bitmap b(2, 1);
  b.setPixel(0, 0, {255, 0, 0, 255});
  b.setPixel(1, 0, {0, 255, 0, 255});
  const Bitmap g = BoardImageHelpers::greyFromRedChannel(b);
  EXPECT_EQ(g.pixel(0, 0), (Bitmap::RGBA{255, 255, 255, 255}));
  EXPECT_EQ(g.pixel(1, 0), (Bitmap::RGBA{0, 0, 0, 255}));
}

TEST_F(BoardTest, TheStoredTexturesOverlayIsClampedIntoTheTable) {
  struct Case {
    std::int64_t stored;
    BoardImageHelpers::TextureOverlay expected;
  } cases[] = {{-3, {"tile_origami", 1, 0.25}}, {99, {"tiles_weave", 2, 0.0}}, {3, {"tile_gems_ruby", 4, 1.0}}};
  for (const auto& c : cases) {
    defaults->setInteger(TileTextureDef::kStoredIndexKey, c.stored);
    const auto o = BoardImageHelpers::currentTextureOverlay(*defaults);
    EXPECT_EQ(o.file, c.expected.file) << c.stored;
    EXPECT_EQ(o.tiles, c.expected.tiles) << c.stored;
    EXPECT_NEAR(o.opacity, c.expected.opacity, 1e-6) << c.stored;
  }
}

TEST_F(BoardTest, TextureTilesAreCroppedGreyAndCached) {
  Bitmap image(100, 100);
  image.clear(platform::ui::Color{1, 0, 0, 1});
  const auto path = dir / "tile_test.png";
  image.writePNG(path);
  const auto tile = BoardImageHelpers::textureTileImage("tile_test", 3, path.string());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->width(), 33);
  EXPECT_EQ(tile->height(), 33);
  // Grey from the red channel, as a hard-light layer: the board's full shade of 1 is 1.12 / 2.
  EXPECT_EQ(tile->pixel(5, 5), (Bitmap::RGBA{143, 143, 143, 255}));
  EXPECT_EQ(BoardImageHelpers::textureTileImage("tile_test", 3, path.string()), tile);
  EXPECT_EQ(BoardImageHelpers::textureTileImage("missing", 3, (dir / "missing.png").string()), nullptr);
  EXPECT_EQ(BoardImageHelpers::textureTileCache().count("missing#3"), 0u) << "misses are not cached";
  // The package's own tile images load too.
  EXPECT_NE(BoardImageHelpers::textureTileImage("tile_lego", 1), nullptr);
}

TEST(BoardImageHelpers, SnapshotsDrawColourGreyAndWhiteCells) {
  const std::map<std::int64_t, BoardImageHelpers::RGB8> palette{
      {1, {0, 0, 0}}, {2, {255, 255, 255}}, {3, {200, 10, 10}}};
  // Row 0 is shorter than the columns; row 1 longer (cut at 3).
  const std::vector<std::vector<std::int64_t>> matrix{{1, -3}, {2, 3, 0, 3}};
  struct Case {
    bool includeNegative, greyAll;
    std::optional<std::set<std::int64_t>> painted;
    std::vector<std::pair<std::pair<int, int>, Bitmap::RGBA>> cells;  // (col, row) → colour
  } cases[] = {
      {true,
       false,
       std::nullopt,
       {{{0, 0}, {0, 0, 0, 255}},
        {{1, 0}, {200, 10, 10, 255}},
        {{2, 0}, {255, 255, 255, 255}},
        {{1, 1}, {200, 10, 10, 255}},
        {{2, 1}, {255, 255, 255, 255}}}},
      {false, false, std::nullopt, {{{1, 0}, {255, 255, 255, 255}}}},
      {true, true, std::nullopt, {{{0, 0}, {191, 191, 191, 255}}, {{0, 1}, {255, 255, 255, 255}}}},
      {true, false, std::set<std::int64_t>{4}, {{{1, 1}, {200, 10, 10, 255}}, {{0, 0}, {191, 191, 191, 255}}}},
  };
  for (const auto& c : cases) {
    Bitmap target(6, 4);
    BoardImageHelpers::SnapshotOptions o;
    o.includeNegative = c.includeNegative;
    o.greyAll = c.greyAll;
    o.painted = c.painted;
    o.cell = 2;
    BoardImageHelpers::drawGridSnapshot(target, matrix, 3, palette, o);
    for (const auto& [cell, colour] : c.cells)
      EXPECT_EQ(target.pixel(cell.first * 2 + 1, cell.second * 2 + 1), colour) << cell.first << "," << cell.second;
  }
  // A texture is laid over coloured cells with hard light: mid grey leaves the colour alone.
  Bitmap grey(2, 2);
  grey.clear(platform::ui::Color{128 / 255.0, 128 / 255.0, 128 / 255.0, 1});
  Bitmap target(2, 2);
  BoardImageHelpers::SnapshotOptions o;
  o.cell = 2;
  o.opacity = 1;
  o.texture = std::make_shared<const Bitmap>(grey);
  BoardImageHelpers::drawGridSnapshot(target, {{3}}, 1, palette, o);
  const auto p = target.pixel(1, 1);
  EXPECT_NEAR(p.r, 200, 2);
  EXPECT_NEAR(p.g, 10, 2);
}

}  // namespace
}  // namespace dotwell::test
