// The camera: layout and the uniform block for known camera states, conversions between the
// screen and the board, pan and pinch limits, inertia, eased focus moves on the virtual clock, the
// tutorial point and the framing of a finished picture.
#include "BoardRendererFixture.h"

#include <cmath>

namespace dotwell::test {
namespace {

using platform::ui::Point;
using platform::ui::Size;

// A 20 × 10 board of one colour, with a second colour in its first row.
DrawingRaw wideBoard() {
  std::vector<std::vector<std::int64_t>> m(10, std::vector<std::int64_t>(20, 1));
  m[0][0] = 2;
  return drawing(m, {"#808080", "#FF0000"});
}

TEST_F(BoardRendererTest, LayoutFollowsTheViewsAspect) {
  makeRenderer(wideBoard(), {375, 812});
  struct Case {
    Size view;
    double boardW, originY;
  } cases[] = {
      {{375, 812}, 375, 812 * 0.4 - 375.0 / 4},                   // tall phone: half scale, full width
      {{768, 1024}, 768 * 0.85, 1024 * 0.4 - 768 * 0.85 / 4},     // 4:3 pad: 15 % smaller
      {{400, 600}, 400 * 2 * 0.453125, 600 * 0.4 - 400 * 0.453125 / 2},  // between the two
  };
  for (const auto& c : cases) {
    const auto l = renderer->boardLayout(c.view);
    EXPECT_NEAR(l.boardW, c.boardW, 1e-3) << c.view.width;
    EXPECT_NEAR(l.boardH, c.boardW / 2, 1e-3);
    EXPECT_NEAR(l.originX, (c.view.width - c.boardW) / 2, 1e-3);
    EXPECT_NEAR(l.originY, c.originY, 1e-3);
  }
}

TEST_F(BoardRendererTest, UniformBlockCarriesTheCameraAndTheTile) {
  makeRenderer(wideBoard(), {375, 812});
  struct Case {
    const char* name;
    std::function<void()> setUp;
    Size view;
    std::vector<std::pair<int, float>> expected;  // byte offset, value
  } cases[] = {
      {"at creation, nothing selected",
       [&] { model->selectedIndex.set(0); },
       {375, 812},
       {{0, 0.5f}, {4, 0.6f}, {8, 812.0f / 375}, {12, 0.5f}, {16, 0}, {20, 0}, {24, 0}, {28, 0}, {32, 1}, {36, 1},
        {64, 1}, {68, -1}, {72, 20}, {76, 0.85f}, {80, 0.05f}, {84, 0}, {88, 0.25f}, {92, 1}, {96, 1},
        {100, 0.05f}, {104, 2}, {108, 0}, {112, 0}, {116, 0}, {120, 0.5f}, {124, 3}, {128, 0}, {132, 0.9f},
        {136, 0}}},
      {"zoomed in to the limit, off centre, secret, sparkle texture",
       [&] {
         model->selectedIndex.set(2);
         renderer->zoom = 2;
         renderer->center = {0.25f, 0.75f};
         renderer->viewCenterY = 0.3f;
         renderer->secretAlpha = 0.5f;
         model->isSecret.set(true);
         model->setTileTextureIndex(9);
       },
       {768, 1024},
       {{4, 0.7f}, {8, 1024.0f / 768}, {12, 0.425f}, {16, -5}, {20, -5}, {68, 1}, {76, 2}, {84, 1}, {116, 0.85f},
        {128, 0.5f}, {136, 0}}},
      {"animated gems and an interlocking texture",
       [&] {
         renderer->zoom = std::sqrt(2.0f * 0.85f);
         model->setTileTextureIndex(3);
       },
       {375, 812},
       {{32, 4}, {36, 16}, {40, 0.4f}, {44, 0.6f}, {84, 0.5f}, {112, 5}}},
      {"weave",
       [&] { model->setTileTextureIndex(19); },
       {375, 812},
       {{32, 2}, {36, 4}, {88, 0}, {136, 1}}},
  };
  for (const auto& c : cases) {
    c.setUp();
    renderer->setViewSize(c.view);
    view->setDrawableSize(c.view);
    frame();  // the frame picks up the texture choice
    const auto u = renderer->uniformBlock(c.view);
    for (const auto& [offset, value] : c.expected) EXPECT_NEAR(u[static_cast<std::size_t>(offset / 4)], value, 1e-4) << c.name << " @" << offset;
  }
}

TEST_F(BoardRendererTest, ScreenAndBoardPointsAgree) {
  makeRenderer(wideBoard(), {375, 812});
  renderer->zoom = 1.7f;
  renderer->center = {0.4f, 0.6f};
  for (std::int64_t col : {0, 7, 19}) {
    for (std::int64_t row : {0, 4, 9}) {
      const auto p = renderer->cellScreenPoint(col, row, viewSize);
      const auto b = renderer->boardPoint(p, viewSize);
      EXPECT_NEAR(b.x, col + 0.5, 1e-3);
      EXPECT_NEAR(b.y, row + 0.5, 1e-3);
      EXPECT_EQ(renderer->hitCell(p, viewSize), (BoardCell{col, row}));
    }
  }
  EXPECT_EQ(renderer->hitCell({1, 1}, viewSize), std::nullopt);
}

TEST_F(BoardRendererTest, PanAndPinchStayWithinTheirLimits) {
  makeRenderer(wideBoard(), {375, 812});
  // A pan beyond the edge stops at 0; inertia keeps pushing against it until it decays.
  renderer->pan({10000, 0}, viewSize);
  EXPECT_EQ(renderer->center.x, 0.0f);
  renderer->panInertia = renderer->lastPanDelta;
  run(0.5);
  EXPECT_EQ(renderer->center.x, 0.0f);
  EXPECT_NE(renderer->panInertia, (BoardVec{0, 0})) << "still pushing";
  run(1.5);
  EXPECT_EQ(renderer->center.x, 0.0f);
  EXPECT_EQ(renderer->panInertia, (BoardVec{0, 0})) << "decayed";

  // 20 columns zoom up to 2; a pinch of 2 at the limit changes neither zoom nor centre.
  renderer->zoomBy(10, {100, 300}, viewSize);
  EXPECT_EQ(renderer->zoom, 2.0f);
  const auto centre = renderer->center;
  renderer->zoomBy(2, {300, 500}, viewSize);
  EXPECT_EQ(renderer->zoom, 2.0f);
  EXPECT_EQ(renderer->center, centre);
  renderer->zoomBy(0.01f, {100, 300}, viewSize);
  EXPECT_EQ(renderer->zoom, 0.85f);

  // The board point under a pinch stays put.
  renderer->center = {0.5f, 0.5f};
  const Point at{250, 330};
  const auto before = renderer->boardPoint(at, viewSize);
  renderer->zoomBy(1.5f, at, viewSize);
  const auto after = renderer->boardPoint(at, viewSize);
  EXPECT_NEAR(before.x, after.x, 1e-3);
  EXPECT_NEAR(before.y, after.y, 1e-3);

  // A board narrower than 10 columns cannot zoom beyond 1; a 40-column one reaches 4.
  makeRenderer(filled(3, 8), {375, 812});
  EXPECT_EQ(renderer->maxZoom(), 1.0f);
  makeRenderer(filled(3, 40), {375, 812});
  EXPECT_EQ(renderer->maxZoom(), 4.0f);
}

TEST_F(BoardRendererTest, ZoomInertiaGlidesAndStops) {
  makeRenderer(wideBoard(), {375, 812});
  renderer->lastZoomPoint = {187, 325};
  renderer->zoomInertia = 1.1f;
  frame();
  EXPECT_NEAR(renderer->zoom, 0.85f * 1.1f, 1e-5);
  EXPECT_NEAR(renderer->zoomInertia, 1.08f, 1e-5);
  run(1.0);
  EXPECT_EQ(renderer->zoomInertia, 1.0f);
  float expected = 0.85f * 1.1f;
  for (float i = 1.08f; std::abs(i - 1) > 0.0001f; i = 1 + (i - 1) * 0.8f) expected = std::min(expected * i, 2.0f);
  EXPECT_NEAR(renderer->zoom, expected, 1e-3);
}

TEST_F(BoardRendererTest, FocusMovesEaseOnTheVirtualClock) {
  makeRenderer(wideBoard(), {375, 812});
  renderer->focusOnCell(19, 9);
  EXPECT_TRUE(renderer->focusActive);
  frame();
  EXPECT_NEAR(renderer->zoom, 0.85f, 1e-5);
  loop.advance(std::chrono::milliseconds(125));
  frame();
  // Halfway in time is halfway along the ease: zoom is the geometric middle.
  EXPECT_NEAR(renderer->zoom, std::sqrt(0.85f * 2.0f), 1e-3);
  EXPECT_NEAR(renderer->center.x, (0.5f + 19.5f / 20) / 2, 1e-3);
  loop.advance(std::chrono::milliseconds(125));
  frame();
  EXPECT_FALSE(renderer->focusActive);
  EXPECT_EQ(renderer->zoom, 2.0f);
  EXPECT_NEAR(renderer->center.y, 9.5f / 10, 1e-5);

  // A pan cancels a running focus move.
  renderer->focusOnCell(0, 0);
  renderer->pan({1, 1}, viewSize);
  EXPECT_FALSE(renderer->focusActive);
}

TEST_F(BoardRendererTest, TokensTriggerHintsZoomTogglesAndCentreFocus) {
  makeRenderer(wideBoard(), {375, 812});
  // Hint: the nearest unpainted cell of the selected colour (colour of the corner cell).
  model->selectedIndex.set(model->value(0, 0));
  model->hintToken.set(model->hintToken.get() + 1);
  frame();
  EXPECT_TRUE(renderer->focusActive);
  EXPECT_EQ(renderer->focusTargetCenter, (BoardVec{0.5f / 20, 0.5f / 10}));
  run(0.3);

  // Zoom toggle out (remembering where it was), then back in to 0.9 of the limit.
  const auto zoomedInAt = renderer->center;
  model->zoomToken.set(model->zoomToken.get() + 1);
  run(0.3);
  EXPECT_EQ(renderer->zoom, 0.85f);
  model->zoomToken.set(model->zoomToken.get() + 1);
  run(0.3);
  EXPECT_NEAR(renderer->zoom, 1.8f, 1e-4);
  EXPECT_EQ(renderer->center, zoomedInAt);

  // A hint when the colour has nothing left does nothing.
  model->paintCell(0, 0);
  model->afterPaint();
  model->selectedIndex.set(model->value(0, 0));
  model->hintToken.set(model->hintToken.get() + 1);
  frame();
  EXPECT_FALSE(renderer->focusActive);
}

TEST_F(BoardRendererTest, TheTutorialPointIsPublishedAfterTheFocusMove) {
  makeRenderer(wideBoard(), {375, 812});
  model->tutorialTarget.set(BoardTutorialTarget::drawing(model->value(0, 0)));
  frame();
  EXPECT_EQ(model->tutorialCellPoint.get(), std::nullopt);
  run(0.2);
  EXPECT_EQ(model->tutorialCellPoint.get(), std::nullopt);
  run(0.1);
  ASSERT_TRUE(model->tutorialCellPoint.get().has_value());
  const auto expected = renderer->cellScreenPoint(0, 0, viewSize);
  EXPECT_NEAR(model->tutorialCellPoint.get()->x, expected.x, 1e-3);
  EXPECT_NEAR(model->tutorialCellPoint.get()->y, expected.y, 1e-3);
}

TEST_F(BoardRendererTest, AFinishedPictureIsFramedThreeHundredPointsWide) {
  struct Case {
    bool onboarding;
    double shownWidth;
  } cases[] = {{false, 300}, {true, 375}};
  for (const auto& c : cases) {
    makeRenderer(wideBoard(), {375, 812}, c.onboarding);
    model->finished.set(model->finished.get() + 1);
    frame();
    run(0.5);
    const auto l = renderer->boardLayout(viewSize);
    EXPECT_NEAR(l.boardW * renderer->zoom, c.shownWidth, 0.01) << c.onboarding;
    const double k = 375.0 / 375;
    EXPECT_NEAR(renderer->viewCenterY, (k * 60 + k * 200 + (c.onboarding ? k * 36 : 0)) / 812, 1e-5);
    if (!c.onboarding) {
      EXPECT_LT(renderer->zoom, 0.85f) << "the framing may go below the gesture limit";
    }
  }
}

}  // namespace
}  // namespace dotwell::test
