// The touch feedback views: the drop's geometry, the circles' zoom scale, how far the gauge's
// colour rises, that the gauge lets touches through, and goldens of the four views.
#include <Game/BoardTouchFeedbackViews.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Bitmap;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::decl::AnyView;
using platform::ui::decl::ZStack;

// The rectangle starts at the origin, so the path's coordinates can be compared directly. The tip
// at 40.5 leaves 3.5 of the 44 points of height free below it.
TEST(GaugeDropShapeTest, FitsTheDesignOutlineToItsRectangle) {
  const auto path = GaugeDropShape().path({0, 0, 22, 44});
  const auto& elements = path.elements();
  // Has to stop the test, because `front()` on an empty list is undefined.
  ASSERT_FALSE(elements.empty());
  const Point start = elements.front().points[0];
  EXPECT_NEAR(start.x, 3.289, 1e-9);
  EXPECT_NEAR(start.y, 11.407, 1e-9);
  const auto bounds = path.bounds();
  EXPECT_NEAR(bounds.maxY(), 40.5, 1e-3) << "the bottom tip";
  EXPECT_TRUE(path.contains({11, 40})) << "just above the tip, on the axis";
  // Same height as the point before, but 9 points left of the axis. A plain rectangle would
  // contain both, so the pair shows the taper.
  EXPECT_FALSE(path.contains({2, 40})) << "beside the tapering bottom";
}

// The expected scale is 1 - 0.75 × factor, with the factor held between 0 and 1: 0.5 gives 0.625,
// 3 counts as 1 and gives 0.25, and -0.4 counts as 0 and gives 1.
TEST(TouchCircleScaleTest, ShrinksLinearlyToAQuarter) {
  const struct {
    double factor;
    double scale;
  } cases[] = {{0, 1}, {0.5, 0.625}, {1, 0.25}, {3, 0.25}, {-0.4, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(touchCircleScale(c.factor), c.scale) << c.factor;
}

class BoardTouchFeedbackViewTest : public ::testing::Test {
 protected:
  Bitmap render(decl::AnyView view) {
    // Kept in the fixture, not in a local, because the tap test still needs the view after this
    // returns. The next call replaces it.
    host = std::make_shared<decl::HostingView>(std::move(view));
    driver.install(host);
    driver.settle();
    host->updateNow();
    driver.settle();
    return driver.render();
  }
  ::testing::AssertionResult matchesGolden(const Bitmap& actual, const std::string& name) {
    // The expected picture is found relative to this source file, so the `golden` folder has to
    // move with it. The actual one goes by the same name under the build's own directory.
    return platform::test::matchesGoldenImage(actual,
                                              platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                              std::filesystem::path(DOTWELL_GAME_ACTUAL_DIR) / (name + ".png"),
                                              {.pixel = 2, .looseShare = 0.002, .block = 3});
  }

  // Declared before the driver, which is built from it and must be destroyed first.
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({120, 200}, 2)};
  std::shared_ptr<decl::HostingView> host;
};

// The expected edge is 81 - 76 × progress, with the progress held between 0 and 1: 0.5 gives 81 -
// 38 = 43.
TEST_F(BoardTouchFeedbackViewTest, TheGaugesColourRisesWithTheClampedProgress) {
  // The gauge sits with its centre at (38, 104): design y maps to screen y = 60 + y.
  const struct {
    double progress;
    double colourTop;  // design y the colour reaches
  } cases[] = {{0, 81}, {0.5, 43}, {1, 5}, {-1, 81}, {2, 5}};
  for (const auto& c : cases) {
    const Bitmap b = render(ZStack({AnyView(Color::whiteColor()), AnyView(MagicFingerGauge(c.progress))}));
    // Tells colour from neutral tones by the gap between channels. White gives 0 and fails; (28,
    // 176, 246) gives 148 between red and green and passes.
    const auto coloured = [](Bitmap::RGBA px) {
      return std::abs(int{px.r} - int{px.g}) > 40 || std::abs(int{px.g} - int{px.b}) > 40;
    };
    // Scale 2: pixel = point × 2. Sample on the axis a little above and below the colour's edge.
    const auto at = [&b](double designY) { return b.pixel(38 * 2, static_cast<int>((60 + designY) * 2)); };
    // At progress 0.5 the samples fall at design y 45 and 41, which are pixel rows 210 and 202 in
    // column 76. With no progress nothing is filled, so this half is skipped.
    if (c.colourTop < 81) {
      EXPECT_TRUE(coloured(at(c.colourTop + 2))) << c.progress;
    }
    // Skipped for a full gauge, which has no unfilled stretch left above the colour.
    if (c.colourTop > 5) {
      EXPECT_FALSE(coloured(at(c.colourTop - 2))) << c.progress;
    }
  }
}

TEST_F(BoardTouchFeedbackViewTest, TheGaugeNeverTakesATouch) {
  // Shared with the tap closure, because the fixture's view outlives this function's locals.
  auto taps = std::make_shared<int>(0);
  // The gauge comes last in the stack and so lies on top. The bitmap is not needed; the call is
  // there to install the views.
  render(ZStack({AnyView(Color::whiteColor()).onTapGesture([taps] { ++*taps; }), AnyView(MagicFingerGauge(1))}));
  driver.tap(Point{38, 104});
  driver.settle();
  EXPECT_EQ(*taps, 1) << "what lies under the gauge gets the touch";
}

TEST_F(BoardTouchFeedbackViewTest, Goldens) {
  const auto on = [](decl::AnyView v) { return ZStack({AnyView(Color::rgb(60, 60, 70)), std::move(v)}); };
  EXPECT_TRUE(matchesGolden(render(on(MagicFingerGauge(0.5))), "magic_finger_gauge_half"));
  EXPECT_TRUE(matchesGolden(render(on(PaintTouchCircle(Color::rgb(224, 16, 16), 0))), "paint_touch_circle"));
  EXPECT_TRUE(
      matchesGolden(render(on(PaintTouchCircle(Color::rgb(16, 16, 224), 0.5))), "paint_touch_circle_zoomed_out"));
  // The ring as it appears, before its turn has moved it.
  EXPECT_TRUE(matchesGolden(render(on(MagicTouchCircle(0))), "magic_touch_circle"));
  // Twice the 22 × 44 rectangle of the shape test, so the proportions stay the same.
  EXPECT_TRUE(
      matchesGolden(render(on(GaugeDropShape().fill(Color::rgb(28, 176, 246)).frame(44, 88))), "gauge_drop_shape"));
}

}  // namespace
}  // namespace dotwell::test
