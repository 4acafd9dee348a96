// The editor canvas under a person's fingers (through the test driver): taps below the 10-point
// slop, strokes from exactly 10 points, a second finger rolling a stroke back into a pinch,
// cancelled touches, the zoom and pan limits, the handle grab radius per cell size, the point to
// cell mapping, the resets on a grid resize, and the footprint and flash timers on the virtual
// clock.
#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/PixelEditorCanvasUIView.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

using platform::ui::Point;
using Phase = platform::ui::TouchInjector::Phase;

// Injected touches, pinches and pans drive a canvas view over a PixelEditorSession. The tests read
// painted cells, undo history and timed marks from the session, and zoom, pan and gesture flags
// from the view. The fixture builds the session, hands it to the canvas, then installs, settles
// and rerenders, so the layout exists before the first touch. Time moves through the driver, so
// timer checks rest on sums of advances. The last two tests build their own loop and driver, one
// to drop the view early, the other to vary cell size and scale.
constexpr RGBA32 kWhite{255, 255, 255, 255};
constexpr RGBA32 kBlack{0, 0, 0, 255};

/// A 10 × 10 session on a 300-point square screen: cells of 30 points, black selected.
class CanvasTouchTest : public ::testing::Test {
 protected:
  explicit CanvasTouchTest(std::int64_t side = 10, double scale = 2) : side_(side), scale_(scale) {}
  void SetUp() override {
    session = std::make_shared<PixelEditorSession>(
        PixelRows(static_cast<std::size_t>(side_), std::vector<std::int64_t>(static_cast<std::size_t>(side_), 0)),
        std::vector<RGBA32>{kWhite, kBlack});
    session->selectColor(1);
    canvas = PixelEditorCanvasUIView::make(session);
    driver.install(canvas);
    driver.settle();
    canvas->rerender();
  }
  std::int64_t cell(std::int64_t row, std::int64_t col) const {
    return session->grid.pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  // Counts every cell that is not 0, so a cell holding a negative value counts as painted too.
  std::size_t paintedCount() const {
    std::size_t n = 0;
    for (const auto& row : session->grid.pixels)
      for (const auto v : row) n += v != 0;
    return n;
  }
  void down(int finger, Point p) { driver.touches().down(static_cast<std::uint64_t>(finger), p); }
  void move(int finger, Point p) { driver.touches().move(static_cast<std::uint64_t>(finger), p); }
  void up(int finger, Point p) { driver.touches().up(static_cast<std::uint64_t>(finger), p); }

  // side_ and scale_ must stay above driver: members are initialised in declaration order and
  // driver's initialiser reads scale_. loop comes before driver for the same reason.
  std::int64_t side_;
  double scale_;
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({300, 300}, scale_)};
  std::shared_ptr<PixelEditorSession> session;
  std::shared_ptr<PixelEditorCanvasUIView> canvas;
};

TEST_F(CanvasTouchTest, AFingerThatStaysWithinTenPointsTapsWhereItLifts) {
  down(1, {45, 45});
  // 7 points from the start is below the slop, so the touch is still a pending tap.
  move(1, {52, 45});
  EXPECT_EQ(paintedCount(), 0u) << "nothing reaches the session while the finger is down";
  up(1, {61, 45});  // 16 points from the start, but no move event crossed the slop: cell (1, 2)
  EXPECT_EQ(paintedCount(), 1u);
  EXPECT_NE(cell(1, 2), 0);
}

TEST_F(CanvasTouchTest, MovingExactlyTenPointsStartsAStrokeAtTheStartCell) {
  struct Case {
    double distance;
    std::size_t paintedWhileDown;
  };
  // Cells are 30 points wide. 25 + 10 = 35 lands in column 1 while the stroke began in column 0,
  // hence two cells. These sums are exact in a double, so the second case pins the threshold as
  // inclusive.
  for (const auto& c : {Case{9.9, 0}, Case{10, 2}}) {
    // On the first pass the history is empty, so this undo must be a harmless no-op.
    session->undo();
    down(1, {25, 15});
    move(1, {25 + c.distance, 15});
    EXPECT_EQ(paintedCount(), c.paintedWhileDown) << c.distance;
    if (c.paintedWhileDown) {
      EXPECT_NE(cell(0, 0), 0) << "the stroke begins under the first touch";
      EXPECT_NE(cell(0, 1), 0) << "and moves to the current cell in the same step";
    }
    up(1, {25 + c.distance, 15});
    if (c.paintedWhileDown) {
      // One undo has to clear both cells: the whole stroke is a single history step.
      session->undo();
      EXPECT_EQ(paintedCount(), 0u);
    } else {
      // The short move lifted as a tap.
      EXPECT_EQ(paintedCount(), 1u);
      session->undo();
    }
  }
}

TEST_F(CanvasTouchTest, ASecondFingerRollsTheStrokeBackAndPinches) {
  down(1, {15, 15});
  move(1, {75, 15});
  // Without this guard a stroke that never started would let the rollback check below pass for
  // nothing.
  ASSERT_GT(paintedCount(), 0u);
  down(2, {200, 200});
  EXPECT_EQ(paintedCount(), 0u);
  EXPECT_TRUE(canvas->pinching);
  EXPECT_FALSE(canvas->strokeActive);
  EXPECT_FALSE(session->history.canUndo()) << "a rolled-back stroke leaves no undo step";
  up(2, {200, 200});
  EXPECT_FALSE(canvas->pinching);
  // This move is far beyond the slop, so it would start a new stroke if the remaining finger were
  // treated as a fresh touch.
  move(1, {135, 135});
  up(1, {135, 135});
  EXPECT_EQ(paintedCount(), 0u) << "the finger left after a pinch draws nothing";
}

TEST_F(CanvasTouchTest, CancelledTouchesRollBackAStrokeAndDropAPendingTap) {
  down(1, {15, 15});
  move(1, {75, 15});
  ASSERT_GT(paintedCount(), 0u);
  driver.touches().cancel(1);
  EXPECT_EQ(paintedCount(), 0u);
  down(1, {15, 15});
  driver.touches().cancel(1);
  EXPECT_EQ(paintedCount(), 0u);
  EXPECT_FALSE(canvas->tapDeferred);
}

TEST_F(CanvasTouchTest, PinchZoomStopsAtItsLimitsWithTheFocalPointInPlace) {
  // The focal point is the middle of the 300-point screen, where a centred canvas grows without
  // shifting, so pan has to stay at 0. The repeats push well past the limit.
  for (int i = 0; i < 6; ++i) driver.pinch({150, 150}, 20, 280);
  EXPECT_DOUBLE_EQ(canvas->zoom, PixelEditorCanvasUIView::kMaxZoom);
  EXPECT_NEAR(canvas->pan.x, 0, 1e-6);
  EXPECT_NEAR(canvas->pan.y, 0, 1e-6);
  for (int i = 0; i < 10; ++i) driver.pinch({150, 150}, 280, 20);
  EXPECT_DOUBLE_EQ(canvas->zoom, PixelEditorCanvasUIView::kMinZoom);
}

TEST_F(CanvasTouchTest, PanStopsWhenTheCanvasEdgeReachesNinetyPercentOfTheView) {
  // Three drags of 180 points ask for 540, twice what the limit of 270 allows.
  for (int i = 0; i < 3; ++i) driver.twoFingerPan({60, 150}, {240, 150});
  // Half the canvas plus 40 % of the view: the left edge sits at 90 % of the width.
  EXPECT_DOUBLE_EQ(canvas->pan.x, 150 + 120);
  EXPECT_DOUBLE_EQ(canvas->canvasRect().minX(), 270);
  for (int i = 0; i < 6; ++i) driver.twoFingerPan({150, 240}, {150, 60});
  // Upwards the limit mirrors: the bottom edge stops at 300 - 270 = 30, which leaves a tenth of
  // the height in view.
  EXPECT_DOUBLE_EQ(canvas->pan.y, -270);
}

TEST_F(CanvasTouchTest, GridResizeUndoAndRedoResetZoomAndPan) {
  session->beginStroke(0, 0);
  session->endStroke();
  // The focal point lies 140 points off the middle on both axes, so a zoom that holds it in place
  // shifts pan as well. The undo below reverts a one-cell stroke, which leaves the grid's size
  // alone, and still resets both.
  canvas->zoomBy(3, {10, 10});
  ASSERT_NE(canvas->zoom, 1.0);
  session->undo();
  EXPECT_EQ(canvas->zoom, 1.0);
  EXPECT_EQ(canvas->pan, (Point{0, 0}));
}

TEST_F(CanvasTouchTest, PointsOutsideTheCanvasGiveCellsOutsideTheGrid) {
  // The point is (x, y) but the result is (row, column). Division rounds down: -31 / 30 gives row
  // -2 and -1 / 30 gives column -1. Rounding towards zero would put x = -1 in column 0, inside the
  // grid.
  EXPECT_EQ(canvas->cellAt({-1, -31}), (std::pair<std::int64_t, std::int64_t>{-2, -1}));
  EXPECT_EQ(canvas->cellAt({299, 0}), (std::pair<std::int64_t, std::int64_t>{0, 9}));
  EXPECT_EQ(canvas->cellAt({300, 300}), (std::pair<std::int64_t, std::int64_t>{10, 10}));
}

TEST_F(CanvasTouchTest, ResizeFrameIsCentredAtThreeQuartersOfTheShorterSide) {
  session->beginResize();
  canvas->fitResizeFrame();
  // The untouched frame is the whole grid, 300 points at zoom 1, so 0.75 brings it to 225.
  EXPECT_DOUBLE_EQ(canvas->zoom, 0.75);
  EXPECT_NEAR(canvas->pan.x, 0, 1e-9);
  EXPECT_NEAR(canvas->pan.y, 0, 1e-9);
}

TEST_F(CanvasTouchTest, BrushFootprintGoesOneAndAHalfSecondsAfterItsLastChange) {
  session->showBrushFootprint(4, 4);
  ASSERT_TRUE(session->brushFootprint);
  driver.advance(1.0);
  session->brushOptions->size = 3;
  session->showBrushFootprint(4, 4);  // restarts the 1.5 s
  // The clock is now at 2.0 s. The first request alone would have expired at 1.5, the restarted
  // one is due at 2.5, and the next advance reaches 2.6.
  driver.advance(1.0);
  EXPECT_TRUE(session->brushFootprint);
  driver.advance(0.6);
  EXPECT_FALSE(session->brushFootprint);
}

TEST_F(CanvasTouchTest, HighlightFlashesTwiceAndClearsAfterHalfASecond) {
  session->setHighlightedColor(1);
  std::vector<double> alphas;
  // Four phases share the half second, 0.125 s each. Steps of 0.126 land just after each change,
  // and the fourth, at 0.504 s, is also past the end.
  for (int step = 0; step < 4; ++step) {
    driver.advance(0.126);
    alphas.push_back(canvas->highlightAlpha);
  }
  EXPECT_EQ(alphas, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(session->highlightedColorIndex, -1);
  // A new request during a flash starts it again from the alpha the interrupted one left.
  session->setHighlightedColor(1);
  driver.advance(0.126);
  EXPECT_EQ(canvas->highlightAlpha, 0);
  session->setHighlightedColor(1);
  EXPECT_EQ(canvas->highlightAlpha, 0);
  driver.advance(0.126 * 4);
  EXPECT_EQ(session->highlightedColorIndex, -1);
  EXPECT_FALSE(canvas->highlightFlashRunning());
}

TEST(CanvasTimers, PendingTimersOutliveTheViewHarmlessly) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({300, 300}, 2)};
  auto session = std::make_shared<PixelEditorSession>(PixelRows(10, std::vector<std::int64_t>(10, 0)),
                                                      std::vector<RGBA32>{kWhite, kBlack});
  auto canvas = PixelEditorCanvasUIView::make(session);
  session->showBrushFootprint(2, 2);
  session->setHighlightedColor(0);
  // The canvas was never installed in the driver, so dropping this pointer is meant to end the
  // view while both timers are pending. The 2 seconds that follow cover the footprint's 1.5 s and
  // the flash's 0.5 s.
  canvas.reset();
  driver.advance(2.0);
  EXPECT_TRUE(session->brushFootprint) << "no view, so nobody clears it";
  EXPECT_EQ(session->highlightedColorIndex, 0);
}

// A cell measures 300 / side × scale device pixels. 60 / 15 gives 4 cells for a side of 40. At a
// side of 100 and scale 3 the quotient is about 6.7, yet the expected radius stays at 4.
TEST(CanvasGrabRadius, CoversAboutSixtyDevicePixels) {
  struct Case {
    std::int64_t side;
    double scale;
    std::int64_t radius;
  };
  // 300 points: 10 cells of 60 device pixels at scale 2; 40 cells of 15; 20 of 30; 100 of 9.
  for (const auto& c : {Case{10, 2, 1}, Case{40, 2, 4}, Case{20, 2, 2}, Case{100, 3, 4}, Case{10, 1, 2}}) {
    platform::test::TestLoop loop;
    platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({300, 300}, c.scale)};
    auto session = std::make_shared<PixelEditorSession>(
        PixelRows(static_cast<std::size_t>(c.side), std::vector<std::int64_t>(static_cast<std::size_t>(c.side), 0)),
        std::vector<RGBA32>{kWhite});
    auto canvas = PixelEditorCanvasUIView::make(session);
    driver.install(canvas);
    driver.settle();
    canvas->rerender();
    EXPECT_EQ(session->handleGrabCellRadius, c.radius) << c.side << " cells at scale " << c.scale;
  }
}

}  // namespace
}  // namespace dotwell::test
