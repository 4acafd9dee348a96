// The camera as a value, without a GPU: its geometry, gestures, glides and focus moves on a
// 20 × 10 board in a 375 × 812 phone view, each checked against numbers worked out by hand.
//
// The worked frame: on a view taller than 16:9 the board at zoom 1 is the view's full width, so
// 375 × 187.5 points, its centre line at 0.4 × 812 = 324.8, its top at 324.8 − 93.75 = 231.05.
#include <BoardRender/BoardCamera.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

using platform::ui::Point;
using platform::ui::Size;

constexpr Size kPhone{375, 812};

BoardCamera wideCamera(BoardCamera::Pose pose = {}) { return {20, 10, pose}; }

TEST(BoardCameraTest, GeometryOfTheOpeningView) {
  const BoardCamera camera = wideCamera();
  const auto l = camera.layout(kPhone);
  EXPECT_DOUBLE_EQ(l.boardW, 375);
  EXPECT_DOUBLE_EQ(l.boardH, 187.5);
  EXPECT_DOUBLE_EQ(l.originX, 0);
  EXPECT_NEAR(l.originY, 231.05, 1e-4);

  // Zoomed out to 0.85 about the middle: the first cell's centre, 0.475 of the board left of the
  // middle, is 0.475 × 0.85 × 375 = 151.40625 points left of 187.5.
  const auto p = camera.cellScreenPoint(0, 0, kPhone);
  EXPECT_NEAR(p.x, 36.09375, 1e-4);
  EXPECT_NEAR(p.y, 324.8 - 0.45 * 0.85 * 187.5, 1e-4);
  EXPECT_EQ(camera.hitCell(p, kPhone), (BoardCell{0, 0}));
  EXPECT_EQ(camera.hitCell({190, 330}, kPhone), (BoardCell{10, 5})) << "just right of and below the middle";
  EXPECT_EQ(camera.hitCell({1, 1}, kPhone), std::nullopt) << "above the board";
  EXPECT_EQ(camera.boardPoint({10, 10}, {0, 0}), (BoardVec{-1, -1})) << "no view, no board";

  EXPECT_EQ(camera.maxZoom(), 2.0f);
  EXPECT_FALSE(camera.isZoomedIn());
  EXPECT_DOUBLE_EQ(camera.zoomedOutFactor(), 1.0);
  EXPECT_TRUE(camera.isStill());
}

TEST(BoardCameraTest, ZoomLevelsAndTheirLimits) {
  struct Case {
    std::int64_t cols;
    float zoom;
    float maxZoom;
    bool zoomedIn;
    double zoomedOutFactor;
  } cases[] = {
      {20, 0.85f, 2, false, 1},     {20, 1.3f, 2, false, 0.6087},  // just under √(2 × 0.85) = 1.3038
      {20, 1.31f, 2, true, 0.6},    {20, 1.425f, 2, true, 0.5},    // half way between 0.85 and 2
      {20, 2, 2, true, 0},          {8, 1, 1, true, 0},            // under 10 columns the limit is 1
      {40, 1.8f, 4, false, 0.6984},                                // just under √(4 × 0.85) = 1.8439
      {40, 2.425f, 4, true, 0.5},
  };
  for (const auto& c : cases) {
    const BoardCamera camera(c.cols, 10, {c.zoom, {0.5f, 0.5f}, 0.4f});
    EXPECT_EQ(camera.maxZoom(), c.maxZoom) << c.cols;
    EXPECT_NEAR(camera.zoomedOutFactor(), c.zoomedOutFactor, 1e-4) << c.cols << " @" << c.zoom;
    EXPECT_EQ(camera.isZoomedIn(), c.zoomedIn) << c.cols << " @" << c.zoom;
  }
}

TEST(BoardCameraTest, PanMovesTheBoardWithTheFingerAndGlidesAfterRelease) {
  BoardCamera camera = wideCamera({1, {0.5f, 0.5f}, 0.4f});
  // A finger moving 37.5 points left and 18.75 up drags the board a tenth of itself each way.
  EXPECT_TRUE(camera.pan({-37.5, -18.75}, kPhone));
  EXPECT_NEAR(camera.center().x, 0.6f, 1e-6);
  EXPECT_NEAR(camera.center().y, 0.6f, 1e-6);
  EXPECT_TRUE(camera.isStill()) << "no glide until the finger lets go";

  camera.releasePan();
  EXPECT_FALSE(camera.isStill());
  // Each frame moves by the glide, which then slows to 0.85 of itself: 0.1, 0.085, 0.07225.
  for (const float expected : {0.7f, 0.785f, 0.85725f}) {
    EXPECT_TRUE(camera.stepInertia(kPhone));
    EXPECT_NEAR(camera.center().x, expected, 1e-5);
  }
  for (int frame = 0; frame < 3; ++frame) camera.stepInertia(kPhone);
  EXPECT_EQ(camera.center().x, 1.0f) << "0.919, 0.971, then past the edge, which holds";

  // A touch stops it; an empty view moves nothing.
  camera.stop();
  EXPECT_TRUE(camera.isStill());
  EXPECT_FALSE(camera.pan({10, 10}, {0, 0}));
}

TEST(BoardCameraTest, PinchKeepsThePointUnderTheFingersAndItsLimits) {
  BoardCamera camera = wideCamera({1, {0.5f, 0.5f}, 0.4f});
  // Doubling at the middle of the board's right edge: that point (0.5 right of the middle at
  // zoom 1) stays put, so the centre moves to 0.5 + 0.5 × (1 − 1/2) = 0.75.
  camera.zoomBy(2, {375, 324.8}, kPhone);
  EXPECT_EQ(camera.zoom(), 2.0f);
  EXPECT_NEAR(camera.center().x, 0.75f, 1e-6);
  EXPECT_NEAR(camera.center().y, 0.5f, 1e-6);

  // At the limit a further pinch changes nothing; pinching far out stops at 0.85.
  camera.zoomBy(3, {100, 300}, kPhone);
  EXPECT_EQ(camera.zoom(), 2.0f);
  EXPECT_NEAR(camera.center().x, 0.75f, 1e-6);
  camera.zoomBy(0.01f, {187.5, 324.8}, kPhone);
  EXPECT_EQ(camera.zoom(), 0.85f);

  // A released pinch glides: 0.85 × 1.1, then × 1.08, × 1.064, … until the factor is within 0.0001
  // of 1 (31 frames): 1.3823.
  camera = wideCamera();
  camera.glideZoom(1.1f, {187.5, 324.8});
  EXPECT_TRUE(camera.stepInertia(kPhone));
  EXPECT_NEAR(camera.zoom(), 0.935f, 1e-6);
  EXPECT_NEAR(camera.zoomInertia(), 1.08f, 1e-6);
  for (int frame = 0; frame < 60; ++frame) camera.stepInertia(kPhone);
  EXPECT_EQ(camera.zoomInertia(), 1.0f);
  EXPECT_NEAR(camera.zoom(), 1.3823f, 1e-3);
  EXPECT_TRUE(camera.isStill());
}

TEST(BoardCameraTest, FocusMovesEaseAndLandExactly) {
  BoardCamera camera = wideCamera();
  camera.focusOnCell(19, 9, 10.0);
  EXPECT_TRUE(camera.isFocusing());
  EXPECT_EQ(camera.focusTarget(), (BoardCamera::Pose{2, {0.975f, 0.95f}, 0.4f}));
  // Half way in time is half way along the cosine ease: the centre half way to 0.975, the zoom the
  // geometric middle of 0.85 and 2 (√1.7 = 1.30384).
  EXPECT_TRUE(camera.stepFocus(10.125));
  EXPECT_NEAR(camera.zoom(), 1.30384f, 1e-4);
  EXPECT_NEAR(camera.center().x, 0.7375f, 1e-5);
  EXPECT_NEAR(camera.center().y, 0.725f, 1e-5);
  EXPECT_TRUE(camera.stepFocus(10.25));
  EXPECT_FALSE(camera.isFocusing());
  EXPECT_EQ(camera.pose(), (BoardCamera::Pose{2, {0.975f, 0.95f}, 0.4f}));
  EXPECT_FALSE(camera.stepFocus(10.5)) << "nothing left to move";

  // A glide waits while a focus move runs; a pan cancels the move.
  camera.focusOnCell(0, 0, 11.0);
  camera.glideZoom(1.1f, {0, 0});
  EXPECT_FALSE(camera.stepInertia(kPhone));
  camera.pan({1, 1}, kPhone);
  EXPECT_FALSE(camera.isFocusing());
}

TEST(BoardCameraTest, FramingCellsAndTogglingTheZoom) {
  BoardCamera camera = wideCamera();
  EXPECT_FALSE(camera.focusOnCells({}, true, 0.5, 0)) << "no cells, no move";
  // Tight around columns 4 ... 7 (4 wide) and rows 2 ... 3: 20 / 4 = 5, held at the limit of 2;
  // the middle (6, 3) of a 20 × 10 board is (0.3, 0.3).
  EXPECT_TRUE(camera.focusOnCells({{4, 2}, {7, 3}}, true, 0.5, 0));
  EXPECT_EQ(camera.focusTarget(), (BoardCamera::Pose{2, {0.3f, 0.3f}, 0.4f}));
  // Not tight: what is on screen now (the whole board at 0.85, 23.5 columns) stays in the frame,
  // so the zoom is 20 / 23.53 = 0.85 and the centre the board's middle.
  EXPECT_TRUE(camera.focusOnCells({{4, 2}, {7, 3}}, false, 0.5, 0));
  EXPECT_NEAR(camera.focusTarget().zoom, 0.85f, 1e-6);
  EXPECT_NEAR(camera.focusTarget().center.x, 0.5f, 1e-6);

  // Toggling: from zoomed in at (0.975, 0.95) out to the whole board, then back in to 0.9 of the
  // limit at the same place (the limit itself for a secret picture).
  camera = wideCamera({2, {0.975f, 0.95f}, 0.4f});
  camera.toggleZoom(false, 0);
  EXPECT_EQ(camera.focusTarget(), (BoardCamera::Pose{0.85f, {0.5f, 0.5f}, 0.4f}));
  camera.stepFocus(1);
  camera.toggleZoom(false, 1);
  EXPECT_NEAR(camera.focusTarget().zoom, 1.8f, 1e-6);
  EXPECT_EQ(camera.focusTarget().center, (BoardVec{0.975f, 0.95f}));
  camera.stepFocus(2);
  camera.toggleZoom(false, 2);
  camera.stepFocus(3);
  camera.toggleZoom(true, 3);
  EXPECT_EQ(camera.focusTarget().zoom, 2.0f);
}

TEST(BoardCameraTest, AFinishedPictureIsFramedInTheTopOfTheView) {
  struct Case {
    Size view;
    double topInset;
    bool onboarding;
    BoardCamera::Pose expected;
  } cases[] = {
      // A tall phone: 300 points wide (300 / 375 = 0.8), centre line 60 + 200 points down (+ 36
      // in onboarding, where the picture is a quarter larger).
      {kPhone, 0, false, {0.8f, {0.5f, 0.5f}, 260.0f / 812}},
      {kPhone, 0, true, {1.0f, {0.5f, 0.5f}, 296.0f / 812}},
      {kPhone, 44, false, {0.8f, {0.5f, 0.5f}, 304.0f / 812}},
      // A 4:3 pad: 0.6 of the width (460.8 of a board 652.8 wide = 0.70588), the line
      // 1024 / 812 × 60 + 768 × 0.58 / 300 × 200 + 1024 / 812 × 2.4 = 375.6516 points down.
      {{768, 1024}, 0, false, {0.705882f, {0.5f, 0.5f}, 375.6516f / 1024}},
  };
  for (const auto& c : cases) {
    BoardCamera camera = wideCamera();
    camera.frameResult(c.view, c.topInset, c.onboarding, 0);
    camera.stepFocus(0.5);
    EXPECT_NEAR(camera.zoom(), c.expected.zoom, 1e-5) << c.view.width << " " << c.onboarding;
    EXPECT_NEAR(camera.viewCenterY(), c.expected.viewCenterY, 1e-5) << c.view.width << " " << c.onboarding;
    EXPECT_EQ(camera.center(), c.expected.center);
  }
}

TEST(BoardCameraTest, TheCentreLineFollowsTheResultsLayoutUnlessAFocusMoveRuns) {
  BoardCamera camera = wideCamera();
  EXPECT_FALSE(camera.followViewCenterY(0.4004f)) << "within half a thousandth";
  EXPECT_TRUE(camera.followViewCenterY(0.3f));
  EXPECT_EQ(camera.viewCenterY(), 0.3f);
  camera.focusOnCell(0, 0, 0);
  EXPECT_FALSE(camera.followViewCenterY(0.5f));
  EXPECT_EQ(camera.viewCenterY(), 0.3f);
}

}  // namespace
}  // namespace dotwell::test
