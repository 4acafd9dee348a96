// The rhombus pattern's lattice (rows, columns, the two passes, the size falloff, empty cases)
// and its single translucent layer; the completed check's ring; a drawing tile kept to its size.
#include "OverlayTestSupport.h"

#include <Overlay/CompletedCheck.h>
#include <Overlay/DrawingTile.h>
#include <Overlay/RhombusPattern.h>

#include <cmath>
#include <limits>
#include <set>

namespace dotwell::test {
namespace {

TEST(RhombusPatternTest, TwoShiftedPassesRunPastEveryEdge) {
  // Twice as tall as wide, 4 columns: cell 25, 8 rows needed, rows 0…9 and columns -1…4 a pass.
  const auto all = RhombusPattern(4, 0.05, 0, 1).diamonds({100, 200});
  ASSERT_EQ(all.size(), 2u * 10 * 6);
  std::set<double> xs, ys;
  for (std::size_t i = 0; i < 60; ++i) {
    xs.insert(all[i].center.x);
    ys.insert(all[i].center.y);
  }
  EXPECT_EQ(xs, (std::set<double>{-12.5, 12.5, 37.5, 62.5, 87.5, 112.5}));
  EXPECT_EQ(*ys.begin(), 12.5);
  EXPECT_EQ(*ys.rbegin(), 237.5);
  EXPECT_EQ(all[60].center.x, all[0].center.x + 12.5) << "second pass shifted half a cell right";
  EXPECT_EQ(all[60].center.y, all[0].center.y + 12.5) << "and down";
}

TEST(RhombusPatternTest, DiamondsShrinkTowardsTheTopBySizeReduction) {
  const Size size{100, 200};
  for (const auto& d : RhombusPattern(4, 0.05, 0, 1).diamonds(size)) {
    EXPECT_NEAR(d.halfDiagonal + d.rounding, 0.42 * 25, 1e-9);
  }
  for (const auto& d : RhombusPattern(4, 0.05, 1, 1).diamonds(size)) {
    // k = cy / H: tiny at the top, full at the bottom edge.
    const double k = d.center.y / size.height;
    EXPECT_NEAR(d.halfDiagonal + d.rounding, 0.42 * 25 * k, 1e-9);
    EXPECT_NEAR(d.rounding, 0.05 * 25 * k, 1e-9);
  }
}

TEST(RhombusPatternTest, DegenerateParametersDrawNothingOrSharpDiamonds) {
  const Size size{100, 200};
  EXPECT_TRUE(RhombusPattern(4, 0.42, 0, 1).diamonds(size).empty()) << "rounding eats the whole diamond";
  EXPECT_TRUE(RhombusPattern(4, 0.6, 0, 1).diamonds(size).empty());
  EXPECT_TRUE(RhombusPattern(0.5, 0.1, 0, 1).diamonds(size).empty());
  EXPECT_TRUE(RhombusPattern(std::numeric_limits<double>::quiet_NaN(), 0.1, 0, 1).diamonds(size).empty());
  EXPECT_TRUE(RhombusPattern(std::numeric_limits<double>::infinity(), 0.1, 0, 1).diamonds(size).empty());
  EXPECT_TRUE(RhombusPattern(4, 0.1, 0, 1).diamonds({100, 0}).empty());
  for (const auto& d : RhombusPattern(4, 0, 0, 1).diamonds(size)) EXPECT_EQ(d.rounding, 0);
}

TEST_F(OverlayFixture, RhombusPatternIsOneTranslucentLayer) {
  // Fill and stroke overlap on every diamond; drawn as one layer the texture stays at 10 %.
  show(decl::ZStack({decl::AnyView(Color::whiteColor()), RhombusPattern(6, 0.12, 0.5, 0.1)}));
  const Bitmap frame = driver.render();
  int darkest = 255, tinted = 0;
  for (int y = 0; y < frame.height(); y += 2) {
    for (int x = 0; x < frame.width(); x += 2) {
      const int v = frame.pixel(x, y).r;
      darkest = std::min(darkest, v);
      tinted += v < 250 ? 1 : 0;
    }
  }
  EXPECT_GE(darkest, 228);
  EXPECT_LE(darkest, 231);
  EXPECT_GT(tinted, 1000);
}

TEST_F(OverlayFixture, RhombusPatternTakesNoTouches) {
  int taps = 0;
  show(
      decl::ZStack({decl::AnyView(Color::whiteColor()).onTapGesture([&] { ++taps; }), RhombusPattern(6, 0.1, 0, 0.2)}));
  tap({187, 300});
  EXPECT_EQ(taps, 1);
}

TEST_F(OverlayFixture, AWideThumbnailStaysInsideItsDrawingTile) {
  // A landscape picture scaled to fill a square tile is twice the tile's width; the picture, its
  // progress bar and the frame stay inside the 172-point square, centred in a white screen.
  const Color red = Color::rgb(255, 0, 0);
  auto tile = DrawingTile(false, 0.5, 1, 4, true, false, [red] {
    return decl::AnyView(decl::Rectangle().fill(red)).aspectRatio(2, decl::AspectMode::Fill);
  });
  show(decl::ZStack({decl::AnyView(Color::whiteColor()), decl::AnyView(tile).frame(172, 172)}));
  const Bitmap frame = driver.render();
  const int left = (375 - 172) / 2, right = left + 172, top = (667 - 172) / 2;
  for (const int y : {top + 40, top + 86, top + 168}) {
    for (const int x : {left - 30, left - 3, right + 2, right + 30}) {
      const auto p = frame.pixel(x, y);
      EXPECT_TRUE(p.r > 250 && p.g > 250 && p.b > 250) << "ink outside the tile at " << x << ", " << y;
    }
  }
  // Inside, the picture fills the area and the bar runs along its bottom from the leading edge.
  EXPECT_GT(frame.pixel(left + 86, top + 86).r, 250);
  EXPECT_LT(frame.pixel(left + 86, top + 86).g, 10);
  const auto bar = frame.pixel(left + 10, top + 172 - 6);
  EXPECT_GT(bar.g, 150);
  EXPECT_LT(bar.r, 150);
}

TEST_F(OverlayFixture, CompletedCheckRingStraddlesTheDiscsEdge) {
  for (bool ring : {false, true}) {
    SCOPED_TRACE(ring);
    show(decl::ZStack({decl::AnyView(Color::black()), decl::AnyView(CompletedCheck(40, 20, ring)).position(100, 100)}));
    const Bitmap frame = driver.render();
    // The disc ends at radius 20; the ring covers 19…21.
    EXPECT_TRUE(near(frame.pixel(100, 100 - 18), Color::rgb(88, 204, 2)));
    const auto outside = frame.pixel(100, 100 - 21);  // row 79: half a point outside the disc
    EXPECT_EQ(outside.r > 200 && outside.g > 200 && outside.b > 200, ring);
    EXPECT_TRUE(near(frame.pixel(100, 100 - 23), Color::black()));
  }
}

}  // namespace
}  // namespace dotwell::test
