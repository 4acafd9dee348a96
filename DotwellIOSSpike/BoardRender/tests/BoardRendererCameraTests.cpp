// The renderer's camera: layout and the uniform block for known camera states, conversions between
// the screen and the board, pan and pinch limits, glides and eased focus moves on the virtual clock
// and the frames, the tokens, the tutorial point and the framing of a finished picture.
#include "BoardRendererFixture.h"

#include <cmath>

namespace dotwell::test {
namespace {

using platform::ui::Point;
using platform::ui::Size;

/// The renderer's camera at `pose`.
void place(BoardRenderer& renderer, BoardCamera::Pose pose) {
  renderer.setCamera(BoardCamera(renderer.camera().cols(), renderer.camera().rows(), pose));
}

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
      {{375, 812}, 375, 812 * 0.4 - 375.0 / 4},                          // tall phone: half scale, full width
      {{768, 1024}, 768 * 0.85, 1024 * 0.4 - 768 * 0.85 / 4},            // 4:3 pad: 15 % smaller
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
  using U = BoardUniformBlock;
  struct Expect {
    const char* field;
    float U::*member;
    float value;
  };
#define FIELD(name) #name, &U::name
  struct Case {
    const char* name;
    std::function<void()> setUp;
    Size view;
    std::vector<Expect> expected;
  } cases[] = {
      {"at creation, nothing selected",
       [&] { model->selectedIndex.set(0); },
       {375, 812},
       {{FIELD(half), 0.5f},
        {FIELD(oneMinusViewCenterY), 0.6f},
        {FIELD(aspect), 812.0f / 375},
        {FIELD(boardScale), 0.5f},
        {FIELD(panX), 0},
        {FIELD(panY), 0},
        {FIELD(unused1z), 0},
        {FIELD(unused1w), 0},
        {FIELD(tileGrid), 1},
        {FIELD(tileFrames), 1},
        {FIELD(one), 1},
        {FIELD(selectedSlot), -1},
        {FIELD(columns), 20},
        {FIELD(zoom), 0.85f},
        {FIELD(randomness), 0.05f},
        {FIELD(zoomFraction), 0},
        {FIELD(zoomedOutTileStrength), 0.25f},
        {FIELD(saturation), 1},
        {FIELD(independentZoom), 1},
        {FIELD(displace), 0.05f},
        {FIELD(noiseScale), 2},
        {FIELD(noiseSpeed), 0},
        {FIELD(gyroFactor), 0},
        {FIELD(sparkle), 0},
        {FIELD(sheenStrength), 0.5f},
        {FIELD(sheenPeriod), 3},
        {FIELD(secretStrength), 0},
        {FIELD(overlayOpacity), 0.9f},
        {FIELD(offsetFlag), 0}}},
      {"zoomed in to the limit, off centre, secret, sparkle texture",
       [&] {
         model->selectedIndex.set(2);
         place(*renderer, {2, {0.25f, 0.75f}, 0.3f});
         model->isSecret.set(true);  // the overlay at full strength: nothing has faded it
         model->setTileTextureIndex(9);
       },
       {768, 1024},
       // A 4:3 view shows the board 15 % smaller (0.5 × 0.85); the centre a quarter in from the left
       // and three quarters down is 5 columns off the middle each way (y up in the shader).
       {{FIELD(oneMinusViewCenterY), 0.7f},
        {FIELD(aspect), 1024.0f / 768},
        {FIELD(boardScale), 0.425f},
        {FIELD(panX), -5},
        {FIELD(panY), -5},
        {FIELD(selectedSlot), 1},
        {FIELD(zoom), 2},
        {FIELD(zoomFraction), 1},
        {FIELD(sparkle), 0.85f},
        {FIELD(secretStrength), 1},
        {FIELD(offsetFlag), 0}}},
      {"animated gems and an interlocking texture",
       [&] {
         // The geometric middle of 0.85 ... 2 is half way on the log scale of the zoom fraction.
         auto pose = renderer->camera().pose();
         pose.zoom = std::sqrt(2.0f * 0.85f);
         place(*renderer, pose);
         model->setTileTextureIndex(3);
         renderer->setTilt(-0.25f, 0.5f);
       },
       {375, 812},
       {{FIELD(tileGrid), 4},
        {FIELD(tileFrames), 16},
        {FIELD(tileMinFps), 0.4f},
        {FIELD(tileMaxFps), 0.6f},
        {FIELD(zoomFraction), 0.5f},
        {FIELD(gyroFactor), 5},
        {FIELD(gyroSigned), -0.25f},
        {FIELD(gyroUnsigned), 0.5f}}},
      {"weave",
       [&] { model->setTileTextureIndex(19); },
       {375, 812},
       {{FIELD(tileGrid), 2}, {FIELD(tileFrames), 4}, {FIELD(zoomedOutTileStrength), 0}, {FIELD(offsetFlag), 1}}},
  };
#undef FIELD
  for (const auto& c : cases) {
    c.setUp();
    renderer->setViewSize(c.view);
    view->setDrawableSize(c.view);
    frame();  // the frame picks up the texture choice
    const U u = BoardUniformBlock::from(renderer->uniformBlock(c.view));
    for (const auto& e : c.expected) EXPECT_NEAR(u.*e.member, e.value, 1e-4) << c.name << ": " << e.field;
  }
}

TEST_F(BoardRendererTest, ScreenAndBoardPointsAgree) {
  makeRenderer(wideBoard(), {375, 812});
  place(*renderer, {1.7f, {0.4f, 0.6f}, 0.4f});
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
  EXPECT_EQ(renderer->camera().center().x, 0.0f);
  renderer->releasePan();
  run(0.5);
  EXPECT_EQ(renderer->camera().center().x, 0.0f);
  EXPECT_NE(renderer->camera().panInertia(), (BoardVec{0, 0})) << "still pushing";
  run(1.5);
  EXPECT_EQ(renderer->camera().center().x, 0.0f);
  EXPECT_EQ(renderer->camera().panInertia(), (BoardVec{0, 0})) << "decayed";

  // 20 columns zoom up to 2; a pinch of 2 at the limit changes neither zoom nor centre.
  renderer->zoomBy(10, {100, 300}, viewSize);
  EXPECT_EQ(renderer->camera().zoom(), 2.0f);
  const auto centre = renderer->camera().center();
  renderer->zoomBy(2, {300, 500}, viewSize);
  EXPECT_EQ(renderer->camera().zoom(), 2.0f);
  EXPECT_EQ(renderer->camera().center(), centre);
  renderer->zoomBy(0.01f, {100, 300}, viewSize);
  EXPECT_EQ(renderer->camera().zoom(), 0.85f);

  // The board point under a pinch stays put.
  place(*renderer, {renderer->camera().zoom(), {0.5f, 0.5f}, renderer->camera().viewCenterY()});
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
  renderer->glideZoom(1.1f, {187, 325});
  frame();
  EXPECT_NEAR(renderer->camera().zoom(), 0.935f, 1e-5);  // 0.85 × 1.1
  EXPECT_NEAR(renderer->camera().zoomInertia(), 1.08f, 1e-5);
  run(1.0);
  EXPECT_EQ(renderer->camera().zoomInertia(), 1.0f);
  // 0.85 × 1.1 × 1.08 × 1.064 × 1.0512 × …, each factor's excess 0.8 of the last, for the 31
  // frames until the excess is under 0.0001: 1.3823 (the endless product would be 1.3830).
  EXPECT_NEAR(renderer->camera().zoom(), 1.3823f, 1e-3);
}

TEST_F(BoardRendererTest, FocusMovesEaseOnTheVirtualClock) {
  makeRenderer(wideBoard(), {375, 812});
  renderer->focusOnCell(19, 9);
  EXPECT_TRUE(renderer->camera().isFocusing());
  frame();
  EXPECT_NEAR(renderer->camera().zoom(), 0.85f, 1e-5);
  loop.advance(std::chrono::milliseconds(125));
  frame();
  // Halfway in time is halfway along the ease: zoom is the geometric middle of 0.85 and 2
  // (√1.7 = 1.3038), the centre half way from 0.5 to the cell's 0.975.
  EXPECT_NEAR(renderer->camera().zoom(), 1.3038f, 1e-3);
  EXPECT_NEAR(renderer->camera().center().x, 0.7375f, 1e-3);
  loop.advance(std::chrono::milliseconds(125));
  frame();
  EXPECT_FALSE(renderer->camera().isFocusing());
  EXPECT_EQ(renderer->camera().zoom(), 2.0f);
  EXPECT_NEAR(renderer->camera().center().y, 0.95f, 1e-5);

  // A pan cancels a running focus move.
  renderer->focusOnCell(0, 0);
  renderer->pan({1, 1}, viewSize);
  EXPECT_FALSE(renderer->camera().isFocusing());
}

TEST_F(BoardRendererTest, TokensTriggerHintsZoomTogglesAndCentreFocus) {
  makeRenderer(wideBoard(), {375, 812});
  // Hint: the nearest unpainted cell of the selected colour (colour of the corner cell).
  model->selectedIndex.set(model->value(0, 0));
  model->hintToken.set(model->hintToken.get() + 1);
  frame();
  EXPECT_TRUE(renderer->camera().isFocusing());
  EXPECT_EQ(renderer->camera().focusTarget().center, (BoardVec{0.5f / 20, 0.5f / 10}));
  run(0.3);

  // Zoom toggle out (remembering where it was), then back in to 0.9 of the limit.
  const auto zoomedInAt = renderer->camera().center();
  model->zoomToken.set(model->zoomToken.get() + 1);
  run(0.3);
  EXPECT_EQ(renderer->camera().zoom(), 0.85f);
  model->zoomToken.set(model->zoomToken.get() + 1);
  run(0.3);
  EXPECT_NEAR(renderer->camera().zoom(), 1.8f, 1e-4);
  EXPECT_EQ(renderer->camera().center(), zoomedInAt);

  // A hint when the colour has nothing left does nothing.
  model->paintCell(0, 0);
  model->afterPaint();
  model->selectedIndex.set(model->value(0, 0));
  model->hintToken.set(model->hintToken.get() + 1);
  frame();
  EXPECT_FALSE(renderer->camera().isFocusing());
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
    double viewCenterY;
    // On a 375-point phone the centre line sits 60 + 200 points down (+ 36 in onboarding).
  } cases[] = {{false, 300, 260.0 / 812}, {true, 375, 296.0 / 812}};
  for (const auto& c : cases) {
    makeRenderer(wideBoard(), {375, 812}, c.onboarding);
    model->finished.set(model->finished.get() + 1);
    frame();
    run(0.5);
    const auto l = renderer->boardLayout(viewSize);
    EXPECT_NEAR(l.boardW * renderer->camera().zoom(), c.shownWidth, 0.01) << c.onboarding;
    EXPECT_NEAR(renderer->camera().viewCenterY(), c.viewCenterY, 1e-5) << c.onboarding;
    if (!c.onboarding) {
      EXPECT_LT(renderer->camera().zoom(), 0.85f) << "the framing may go below the gesture limit";
    }
  }
}

}  // namespace
}  // namespace dotwell::test
