// The board view's touch handling, end to end through the host's input path: touches go into a
// headless window, reach the hosted board view (or not, outside its band), and come out as the
// model's tokens and finger state and as the renderer's paint and pans.
#include <Game/BoardMTKView.h>
#include <Game/PixelBoardView.h>
#include <Game/PixelBoardViewCoordinator.h>

#include <BoardModel/tests/BoardFixture.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::test {
namespace {

using platform::ui::Point;
using Phase = platform::ui::TouchInjector::Phase;

// A 600-point-high screen with safe areas of 20 (top) and 10 (bottom): the board takes touches
// from y = 72 to y = 440 inclusive; the 20 × 20 board lies from y = 200 to 400, cells of 10 points.
constexpr double kTopEdge = 20 + BoardMTKView::kTopBand;
constexpr double kBottomEdge = 600 - (10 + BoardMTKView::kBottomBand);

class BoardTouchTest : public BoardTest {
 public:
  // Public: the table's cases set the board up and name cells through the fixture.
  void SetUp() override {
    release();
    // 20 × 20 (so a pinch can zoom to 2): the left half one colour, the right half the other.
    std::vector<std::int64_t> line(20, 1);
    std::fill(line.begin() + 10, line.end(), 2);
    model = BoardModel::make(drawing(std::vector<std::vector<std::int64_t>>(20, line), {"#E01010", "#1010E0"}), false,
                             saves, *defaults);
    PixelBoardViewOptions options;
    options.onRendererReady = [this](const std::shared_ptr<BoardRenderer>& r) { renderer = r; };
    // Full screen, as the game screen lays the board out.
    host = std::make_shared<platform::ui::decl::HostingView>(
        platform::ui::decl::AnyView(PixelBoardView(model, options)).ignoresSafeArea());
    driver.install(host);
    driver.settle();
    host->updateNow();
    driver.settle();
    ASSERT_NE(renderer, nullptr);
    renderer->setAutoSelectPending(false);
    paintColour = model->value(0, 0);
    model->selectedIndex.set(paintColour);
  }

  void TearDown() override { release(); }

  /// Lets the shown board go and waits for its frames in flight, so nothing of it runs after the
  /// test (or the next case) has moved on.
  void release() {
    driver.touches().cancelAll();
    if (host) driver.install(platform::ui::View::make<platform::ui::View>());
    host.reset();
    renderer.reset();
    model.reset();
    platform::gpu::Device::shared().waitUntilIdle();
    driver.settle();
  }

  /// One event: the given fingers change together.
  void send(std::vector<platform::ui::TouchInjector::Change> changes) {
    driver.advance(0.02);
    driver.touches().send(changes);
    driver.settle();
  }
  FakeSaveStore& saveStore() { return *saves; }
  Point cell(std::int64_t col, std::int64_t row) const { return renderer->cellScreenPoint(col, row, {200, 600}); }
  std::int64_t paintedCount() const { return model->paintedCount.get(); }

  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({200, 600}, 1, {20, 0, 10, 0})};
  std::shared_ptr<BoardModel> model;
  std::shared_ptr<BoardRenderer> renderer;
  std::shared_ptr<platform::ui::decl::HostingView> host;
  std::int64_t paintColour = 0;
};

struct Step {
  int finger = 0;
  Phase phase = Phase::Move;
  Point point;
  bool together = false;  // sent in one event with the step before
};

// Two fingers 60 points apart about `centre`, landing together and moving 40 points down in four
// steps (the two-finger pan begins after 10 points and changes on the later steps).
std::vector<Step> twoFingerDrag(Point centre, int firstFinger) {
  const Point a = centre - Point{30, 0}, c = centre + Point{30, 0};
  std::vector<Step> steps{{firstFinger, Phase::Down, a}, {firstFinger + 1, Phase::Down, c, true}};
  for (int i = 1; i <= 4; ++i) {
    steps.push_back({firstFinger, Phase::Move, a + Point{0, 10.0 * i}});
    steps.push_back({firstFinger + 1, Phase::Move, c + Point{0, 10.0 * i}, true});
  }
  steps.push_back({firstFinger, Phase::Up, a + Point{0, 40}});
  steps.push_back({firstFinger + 1, Phase::Up, c + Point{0, 40}, true});
  return steps;
}

// A one-finger drag from the first cell, then a two-finger drag over the board's centre.
std::vector<Step> dragThenTwoFingerDrag(Point firstCell, Point centre) {
  std::vector<Step> steps{{0, Phase::Down, firstCell},
                          {0, Phase::Move, firstCell + Point{0, 40}},
                          {0, Phase::Up, firstCell + Point{0, 40}}};
  for (const auto& step : twoFingerDrag(centre, 1)) steps.push_back(step);
  return steps;
}

struct SequenceCase {
  std::string name;
  std::function<void(BoardTouchTest&)> setUp;
  std::function<std::vector<Step>(BoardTouchTest&)> steps;
  std::int64_t inputComplete = 0;
  std::int64_t boardMoved = 0;
  bool paints = false;
  bool moves = false;  // the camera's centre or zoom changed
};

TEST_F(BoardTouchTest, TouchSequencesGiveTheirTokensPaintAndMoves) {
  const Point b = {100, 300};  // the board's centre
  const std::vector<SequenceCase> cases = {
      {"StrokeOnTheSelectedColourPaintsAlongItsPath",
       {},
       [](BoardTouchTest& t) {
         return std::vector<Step>{{0, Phase::Down, t.cell(0, 0)},
                                  {0, Phase::Move, t.cell(0, 1)},
                                  {0, Phase::Move, t.cell(0, 2)},
                                  {0, Phase::Up, t.cell(0, 2)}};
       },
       1,
       1,
       true,
       false},
      {"DragFromAnotherColourPansTheBoard",
       {},
       [](BoardTouchTest& t) {
         const Point s = t.cell(15, 5);
         return std::vector<Step>{
             {0, Phase::Down, s}, {0, Phase::Move, s + Point{0, 40}}, {0, Phase::Up, s + Point{0, 40}}};
       },
       1,
       1,
       false,
       true},
      {"AMoveOfExactlyTheSlopIsStillATap",
       {},
       [](BoardTouchTest& t) {
         const Point s = t.cell(15, 5);
         return std::vector<Step>{
             {0, Phase::Down, s}, {0, Phase::Move, s + Point{3, 4}}, {0, Phase::Up, s + Point{3, 4}}};
       },
       1,
       0,
       false,
       false},
      {"ATapWithTheBucketFillsAtTheLiftPoint", [](BoardTouchTest& t) { t.model->tool.set(BoardTool::bucket); },
       [](BoardTouchTest& t) {
         return std::vector<Step>{{0, Phase::Down, t.cell(1, 1)}, {0, Phase::Up, t.cell(1, 1)}};
       },
       1, 0, false, false},
      {"ATouchJustAboveTheTopBandNeverReachesTheBoard",
       {},
       [](BoardTouchTest&) {
         return std::vector<Step>{{0, Phase::Down, {100, kTopEdge - 0.5}}, {0, Phase::Up, {100, kTopEdge - 0.5}}};
       },
       0,
       0,
       false,
       false},
      {"ATouchOnTheTopBandEdgeReachesTheBoard",
       {},
       [](BoardTouchTest&) {
         return std::vector<Step>{{0, Phase::Down, {100, kTopEdge}}, {0, Phase::Up, {100, kTopEdge}}};
       },
       1,
       0,
       false,
       false},
      {"ATouchOnTheBottomBandEdgeReachesTheBoard",
       {},
       [](BoardTouchTest&) {
         return std::vector<Step>{{0, Phase::Down, {100, kBottomEdge}}, {0, Phase::Up, {100, kBottomEdge}}};
       },
       1,
       0,
       false,
       false},
      {"ATouchJustBelowTheBottomBandNeverReachesTheBoard",
       {},
       [](BoardTouchTest&) {
         return std::vector<Step>{{0, Phase::Down, {100, kBottomEdge + 0.5}}, {0, Phase::Up, {100, kBottomEdge + 0.5}}};
       },
       0,
       0,
       false,
       false},
      {"ASecondFingerEndsTheStrokeAsCompletedOnce",
       {},
       [b](BoardTouchTest&) {
         // The first finger lands on the selected colour (left half) and paints; the second
         // comes down in an event of its own.
         auto steps = twoFingerDrag(b, 0);
         steps[1].together = false;
         return steps;
       },
       1,
       0,
       true,
       true},
      {"TwoFingersTogetherEndNothingAndPanTheBoard",
       {},
       [b](BoardTouchTest&) { return twoFingerDrag(b, 0); },
       0,
       0,
       false,
       true},
      {"ACompleteBoardStartsNoStrokeAndIgnoresTwoFingers",
       [](BoardTouchTest& t) {
         // Opened complete (a finished save): the board does not play its finish, so whatever
         // moves the camera here would be the touches.
         FakeSaveStore::Record done{.paintedIndices = {}, .complete = true};
         for (std::int64_t i = 0; i < 400; ++i) done.paintedIndices.push_back(i);
         t.saveStore().records["d1"] = done;
         t.SetUp();
       },
       [b](BoardTouchTest& t) { return dragThenTwoFingerDrag(t.cell(0, 0), b); }, 0, 0, false, false},
      {"BlockedInputIgnoresTouchesAndGestures", [](BoardTouchTest& t) { t.model->fireworksInputBlocked.set(true); },
       [b](BoardTouchTest& t) { return dragThenTwoFingerDrag(t.cell(0, 0), b); }, 0, 0, false, false},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (HasFatalFailure()) return;
    if (c.setUp) c.setUp(*this);
    const auto inputBefore = model->inputCompleteToken.get();
    const auto movedBefore = model->boardMovedToken.get();
    const auto paintedBefore = paintedCount();
    const auto cameraBefore = renderer->camera();
    std::vector<platform::ui::TouchInjector::Change> pending;
    const auto steps = c.steps(*this);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto& s = steps[i];
      pending.push_back({static_cast<platform::ui::TouchInjector::Key>(s.finger + 1), s.phase, s.point});
      if (i + 1 == steps.size() || !steps[i + 1].together) send(std::exchange(pending, {}));
    }
    EXPECT_EQ(model->inputCompleteToken.get() - inputBefore, c.inputComplete);
    EXPECT_EQ(model->boardMovedToken.get() - movedBefore, c.boardMoved);
    EXPECT_EQ(paintedCount() > paintedBefore, c.paints);
    const auto& after = renderer->camera();
    const bool moved = after.center() != cameraBefore.center() || after.zoom() != cameraBefore.zoom();
    EXPECT_EQ(moved, c.moves);
    EXPECT_FALSE(model->paintTouching.get()) << "no finger is left on the board";
  }
}

TEST_F(BoardTouchTest, APaintStrokePublishesTheFingerUntilItLifts) {
  const Point a = cell(0, 0), c = cell(0, 2);
  send({{1, Phase::Down, a}});
  EXPECT_TRUE(model->paintTouching.get());
  EXPECT_EQ(model->paintFingerPoint.get(), (BoardPoint{a.x, a.y}));
  EXPECT_TRUE(model->isPainted(0, 0));
  send({{1, Phase::Move, c}});
  EXPECT_EQ(model->paintFingerPoint.get(), (BoardPoint{c.x, c.y}));
  EXPECT_TRUE(model->isPainted(0, 1)) << "the segment between the points is painted";
  EXPECT_EQ(model->boardMovedToken.get(), 1);
  send({{1, Phase::Move, a}});
  EXPECT_EQ(model->boardMovedToken.get(), 1) << "one board move per touch";
  send({{1, Phase::Up, a}});
  EXPECT_FALSE(model->paintTouching.get());
  EXPECT_EQ(model->inputCompleteToken.get(), 1);
}

TEST_F(BoardTouchTest, InputBlockedDuringAStrokeEndsItNotCompletedAndIgnoresTheRest) {
  const Point a = cell(0, 0);
  send({{1, Phase::Down, a}});
  ASSERT_TRUE(model->paintTouching.get());
  const auto painted = paintedCount();
  model->fireworksInputBlocked.set(true);
  send({{1, Phase::Move, cell(0, 5)}});
  EXPECT_FALSE(model->paintTouching.get());
  EXPECT_EQ(paintedCount(), painted) << "the blocked move paints nothing";
  model->fireworksInputBlocked.set(false);
  send({{1, Phase::Up, cell(0, 1)}});
  EXPECT_EQ(model->inputCompleteToken.get(), 0) << "the blocked stroke is not a completed input";
}

TEST_F(BoardTouchTest, APinchZoomsAboutItsPointAndGlidesOnAfterRelease) {
  const float before = renderer->camera().zoom();
  driver.pinch({100, 300}, 60, 120, 0.2, 8);
  driver.settle();
  const float after = renderer->camera().zoom();
  EXPECT_GT(after, before * 1.5f);
  EXPECT_NE(renderer->camera().zoomInertia(), 1.0f) << "the last step's factor is left as the glide";
  EXPECT_EQ(model->inputCompleteToken.get(), 0) << "two fingers that landed together end no stroke";
}

// A desktop's pointer through the window host's mapping: the wheel and a touchpad pinch zoom
// about the pointer, a right or middle drag pans as two fingers do, a left drag is one finger,
// and every one of them stops where a touch pinch or pan stops.
TEST_F(BoardTouchTest, TheWheelAndATouchpadPinchZoomAboutThePointer) {
  using Desktop = platform::ui::DesktopInput;
  const struct {
    const char* name;
    std::function<void(Desktop&, Point)> zoomIn;
  } cases[] = {
      {"wheel", [](Desktop& d, Point p) { d.wheel(p, 3); }},
      {"touchpad",
       [](Desktop& d, Point p) {
         for (int i = 0; i < 4; ++i) d.touchpadPinch(p, 0.03);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const Point pointer = cell(4, 6);
    const float before = renderer->camera().zoom();
    c.zoomIn(driver.desktop(), pointer);
    driver.settle();
    driver.advance(0.5);  // the gesture ends once the input rests, and the glide runs out
    EXPECT_GT(renderer->camera().zoom(), before * 1.2f);
    const Point after = cell(4, 6);
    EXPECT_NEAR(after.x, pointer.x, 1.5) << "the cell under the pointer stays under it";
    EXPECT_NEAR(after.y, pointer.y, 1.5);
    EXPECT_EQ(model->inputCompleteToken.get(), 0) << "a pinch ends no stroke";
    EXPECT_EQ(paintedCount(), 0);
  }
}

// Every notch is one even step about the pointer, alone or in a quick spin: a lone notch is not
// lost to the pinch's start, a burst does not land at once or glide on after the wheel rests,
// and a notch the other way takes one step back, not the board back to fit.
TEST_F(BoardTouchTest, EveryWheelNotchIsOneEvenZoomStepAboutThePointer) {
  const double step = platform::ui::DesktopInput::kWheelPinchStep;
  const struct {
    const char* name;
    double notches;  // this turn's notches, +1 zooming in, -1 out
    double gap;      // seconds until the next turn
  } turns[] = {
      {"a lone notch", 1, 2},
      {"another, two seconds later", 1, 2},
      {"a spin: first notch", 1, 0.03},
      {"second notch", 1, 0.03},
      {"third notch", 1, 2},
      {"one back", -1, 2},
      {"two back in a spin", -1, 0.04},
      {"", -1, 2},
  };
  const Point pointer = cell(5, 8);
  const auto underPointer = [&] { return renderer->boardPoint(pointer, {200, 600}); };
  const auto boardPoint = underPointer();
  double expected = renderer->camera().zoom();
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.name);
    driver.desktop().wheel(pointer, turn.notches);
    driver.settle();
    expected *= std::pow(step, turn.notches);
    EXPECT_NEAR(renderer->camera().zoom(), expected, 1e-4 * expected) << "one step, at once";
    driver.advance(turn.gap);
    EXPECT_NEAR(renderer->camera().zoom(), expected, 1e-4 * expected) << "nothing glides on";
    const auto at = underPointer();
    EXPECT_NEAR(at.x, boardPoint.x, 0.02) << "the board point under the pointer stays there";
    EXPECT_NEAR(at.y, boardPoint.y, 0.02);
  }
  EXPECT_EQ(driver.touches().activeCount(), 0u) << "the fingers lift once the wheel rests";
  EXPECT_EQ(paintedCount(), 0);
}

TEST_F(BoardTouchTest, DesktopZoomStopsWhereATouchPinchStops) {
  driver.pinch({100, 300}, 20, 400, 0.3, 10);
  driver.advance(1);
  const float touchLimit = renderer->camera().zoom();
  SetUp();
  for (int i = 0; i < 10; ++i) {
    driver.desktop().wheel({100, 300}, 5);
    driver.advance(0.05);
  }
  driver.advance(1);
  EXPECT_FLOAT_EQ(renderer->camera().zoom(), touchLimit);
  EXPECT_FLOAT_EQ(renderer->camera().zoom(), renderer->camera().maxZoom());
  // Turned the other way as far, it stops at the smallest zoom a pinch reaches.
  for (int i = 0; i < 20; ++i) {
    driver.desktop().wheel({100, 300}, -5);
    driver.advance(0.05);
  }
  driver.advance(1);
  const float wheelLow = renderer->camera().zoom();
  driver.pinch({100, 300}, 400, 20, 0.3, 10);
  driver.advance(1);
  EXPECT_FLOAT_EQ(wheelLow, renderer->camera().zoom());
}

TEST_F(BoardTouchTest, ARightOrMiddleDragPansAsTwoFingersDoAndALeftDragIsOneFinger) {
  using Button = platform::ui::DesktopInput::Button;
  // The camera's move for a drag of 60 points down, zoomed in first so the board can move.
  auto panned = [this](const std::function<void(Point, Point)>& drag) {
    SetUp();
    driver.pinch({100, 300}, 60, 150, 0.2, 6);
    driver.advance(1);
    const auto before = renderer->camera().center();
    const Point from = cell(10, 10);
    drag(from, from + Point{0, 60});
    driver.advance(1);
    const auto after = renderer->camera().center();
    return std::pair<double, double>{static_cast<double>(after.x - before.x), static_cast<double>(after.y - before.y)};
  };
  const auto fingers = panned([this](Point from, Point to) { driver.twoFingerPan(from, to, 60, 0.3, 10); });
  ASSERT_GT(std::abs(fingers.second), 0.01) << "two fingers pan the board";
  for (const Button button : {Button::Right, Button::Middle}) {
    const auto mouse = panned([this, button](Point from, Point to) {
      auto& desktop = driver.desktop();
      desktop.buttonDown(button, from);
      for (int i = 1; i <= 10; ++i) {
        driver.advance(0.03);
        desktop.pointerMoved(from + (to - from) * (i / 10.0));
        driver.settle();
      }
      desktop.buttonUp(button, to);
      driver.settle();
    });
    EXPECT_NEAR(mouse.first, fingers.first, 0.05 * std::abs(fingers.second));
    EXPECT_NEAR(mouse.second, fingers.second, 0.05 * std::abs(fingers.second));
    EXPECT_EQ(paintedCount(), 0) << "a pan paints nothing";
  }
  // The left button on the selected colour paints, as one finger does.
  SetUp();
  auto& desktop = driver.desktop();
  desktop.buttonDown(Button::Left, cell(0, 0));
  driver.advance(0.03);
  desktop.pointerMoved(cell(0, 3));
  driver.settle();
  desktop.buttonUp(Button::Left, cell(0, 3));
  driver.settle();
  EXPECT_TRUE(model->isPainted(0, 2));
  EXPECT_EQ(model->inputCompleteToken.get(), 1);
}

TEST_F(BoardTouchTest, ARendererThatCannotBeMadeLeavesTheFallbackPictureAndInertTouches) {
  PixelBoardViewOptions options;
  options.renderer.shaderDirectory = dir.path() / "no-shaders";
  bool told = false;
  options.onRendererReady = [&told](const std::shared_ptr<BoardRenderer>&) { told = true; };
  host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(PixelBoardView(model, options)));
  driver.install(host);
  driver.settle();
  host->updateNow();
  driver.settle();
  EXPECT_FALSE(told);
  ASSERT_EQ(host->subviews().size(), 1u);
  auto* board = dynamic_cast<BoardMTKView*>(host->subviews().front().get());
  ASSERT_NE(board, nullptr);
  EXPECT_NE(board->source(), board->gpuView()) << "the CPU picture stands in for the GPU frames";
  EXPECT_TRUE(board->touchHandler.expired());
  const auto picture = board->source() ? board->source()->currentFrame() : nullptr;
  ASSERT_NE(picture, nullptr) << "a picture, not a blank view";
  EXPECT_FALSE(picture->isEmpty());
  const auto input = model->inputCompleteToken.get();
  send({{1, Phase::Down, {100, 300}}});
  send({{1, Phase::Move, {100, 340}}});
  send({{1, Phase::Up, {100, 340}}});
  EXPECT_EQ(model->inputCompleteToken.get(), input);
  EXPECT_EQ(model->paintedCount.get(), 0);
}

TEST_F(BoardTouchTest, TheFingerEmitterStopAfterATapHoldsTheCoordinatorWeakly) {
  model->tool.set(BoardTool::bucket);
  send({{1, Phase::Down, cell(1, 1)}});
  send({{1, Phase::Up, cell(1, 1)}});
  // The board goes before the delayed stop falls due: the stop finds nothing and does nothing.
  host.reset();
  renderer.reset();
  driver.install(platform::ui::View::make<platform::ui::View>());
  EXPECT_NO_FATAL_FAILURE(driver.advance(0.5));
}

// The board's pixels follow the scale it is shown at: the device's headless (1 here), a window
// host's otherwise, changed while the board is up. Its frame is drawn again at the new size, and
// a touch still lands on the cell under it: the hit test works in points, whatever the pixels.
TEST_F(BoardTouchTest, DrawsAtTheScaleItIsShownAtAndTouchesLandOnTheCellUnderThem) {
  struct Case {
    std::optional<double> hostScale;
    double pixelsPerPoint;
    std::int64_t col, row;
  };
  const Case cases[] = {
      {std::nullopt, 1, 0, 0}, {1, 1, 1, 3}, {2, 2, 4, 5}, {3, 3, 7, 9}, {1.5, 1.5, 2, 12}, {std::nullopt, 1, 5, 19},
  };
  auto* board = dynamic_cast<BoardMTKView*>(
      driver.findAll([](const platform::ui::View& v) { return dynamic_cast<const BoardMTKView*>(&v) != nullptr; })
          .at(0));
  ASSERT_NE(board, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostScale ? *c.hostScale : 0);
    platform::ui::DisplayScale::setHostScale(c.hostScale);
    const platform::ui::Size want{200 * c.pixelsPerPoint, 600 * c.pixelsPerPoint};
    const bool resized = board->gpuView()->drawableSize() != want;
    const auto framesBefore = renderer->drawnFrameCount();
    (void)driver.render();
    // A few ticks of the board's display link, each given the GPU's time (a tick that finds both
    // targets still in use skips its frame and leaves it to the next).
    for (int tick = 0; tick < 4; ++tick) {
      driver.advance(0.02);
      platform::gpu::Device::shared().waitUntilIdle();
      driver.settle();
    }
    EXPECT_EQ(board->gpuView()->drawableSize(), want);
    if (resized) {
      EXPECT_GT(renderer->drawnFrameCount(), framesBefore) << "the board is drawn again at its new size";
    }
    send({{1, Phase::Down, cell(c.col, c.row)}});
    send({{1, Phase::Up, cell(c.col, c.row)}});
    EXPECT_TRUE(model->isPainted(c.col, c.row));
  }
  platform::ui::DisplayScale::setHostScale(std::nullopt);
}

// Opaque bars over the board (the HUD's) leave its GPU frame cleared, not drawn, in the rows they
// cover whole, at every scale; a row covered in part is drawn. Only a bar across the whole width
// from an edge counts. Touches still land on the cell under them.
TEST_F(BoardTouchTest, RowsUnderOpaqueBarsAreClearedAndTouchesStillLandOnTheCellUnderThem) {
  using platform::gpu::ScissorRect;
  using platform::ui::Rect;
  struct Case {
    const char* name;
    std::optional<double> hostScale;
    std::vector<Rect> bars;
    std::optional<ScissorRect> drawn;
    std::int64_t col, row;
  };
  // The board lies from about y = 155 to 325; the bars cover it above 200.5 and below 280.
  const std::vector<Rect> bars = {{0, 0, 200, 200.5}, {0, 280, 200, 320}};
  const Case cases[] = {
      {"scale 1", 1, bars, ScissorRect{0, 200, 200, 80}, 1, 2},
      {"scale 2", 2, bars, ScissorRect{0, 401, 400, 159}, 6, 17},
      {"headless", std::nullopt, bars, ScissorRect{0, 200, 200, 80}, 3, 8},
      {"a bar short of the width", 1, {{0, 0, 150, 200}, {0, 280, 200, 320}}, ScissorRect{0, 0, 200, 280}, 9, 9},
      {"a bar off the edges", 1, {{0, 20, 200, 180}}, std::nullopt, 8, 4},
  };
  auto* board = dynamic_cast<BoardMTKView*>(
      driver.findAll([](const platform::ui::View& v) { return dynamic_cast<const BoardMTKView*>(&v) != nullptr; })
          .at(0));
  ASSERT_NE(board, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ui::DisplayScale::setHostScale(c.hostScale);
    (void)driver.render();
    board->setCoveringFrames(c.bars);
    for (int tick = 0; tick < 4; ++tick) {
      (void)driver.render();
      driver.advance(0.02);
      platform::gpu::Device::shared().waitUntilIdle();
      driver.settle();
    }
    EXPECT_EQ(board->gpuView()->drawnArea(), c.drawn);
    const auto frame = board->gpuView()->currentFrame();
    ASSERT_TRUE(frame);
    const double perPoint = c.hostScale.value_or(1);
    for (const double y : {180.0, 240.0, 300.0}) {
      const double pixel = y * perPoint;
      const bool drawn = !c.drawn || (pixel >= c.drawn->y && pixel < c.drawn->y + c.drawn->height);
      EXPECT_EQ(frame->pixel(frame->width() / 2, static_cast<int>(pixel)).a, drawn ? 255 : 0)
          << "y " << y << (drawn ? ": the board is drawn" : ": covered, cleared only");
    }
    send({{1, Phase::Down, cell(c.col, c.row)}});
    send({{1, Phase::Up, cell(c.col, c.row)}});
    EXPECT_TRUE(model->isPainted(c.col, c.row));
  }
  platform::ui::DisplayScale::setHostScale(std::nullopt);
}

// A lifted cover (the HUD fading out) gives the whole drawable back at once and draws it again; a
// cover that comes back waits until the bars have faded in. The first cover, before anything was
// known of the bars, stands at once.
TEST_F(BoardTouchTest, ALiftedCoverDrawsEverythingAtOnceAndAReturningOneWaitsForTheFadeIn) {
  auto* board = dynamic_cast<BoardMTKView*>(
      driver.findAll([](const platform::ui::View& v) { return dynamic_cast<const BoardMTKView*>(&v) != nullptr; })
          .at(0));
  ASSERT_NE(board, nullptr);
  const std::vector<platform::ui::Rect> bars = {{0, 0, 200, 200}, {0, 280, 200, 320}};
  const platform::gpu::ScissorRect band{0, 200, 200, 80};
  const auto tick = [&] {
    (void)driver.render();
    driver.advance(0.02);
    platform::gpu::Device::shared().waitUntilIdle();
    driver.settle();
  };
  board->setCoveringFrames(bars);
  tick();
  ASSERT_EQ(board->gpuView()->drawnArea(), band);

  const auto framesBefore = renderer->drawnFrameCount();
  board->setCoveringFrames(std::vector<platform::ui::Rect>{});
  EXPECT_EQ(board->gpuView()->drawnArea(), std::nullopt);
  tick();
  EXPECT_GT(renderer->drawnFrameCount(), framesBefore) << "the rows out from under the bars are drawn";

  board->setCoveringFrames(bars);
  for (double waited = 0.02; waited < BoardMTKView::kCoverSettle - 0.03; waited += 0.02) {
    tick();
    ASSERT_EQ(board->gpuView()->drawnArea(), std::nullopt) << waited << " s after the cover came back";
  }
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(board->gpuView()->drawnArea(), band);

  // A standing bar that grows (as by an animated layout) hides the rows it takes only once it has
  // settled; one that shrinks gives its rows back at once.
  board->setCoveringFrames(std::vector<platform::ui::Rect>{{0, 0, 200, 220}, {0, 280, 200, 320}});
  tick();
  EXPECT_EQ(board->gpuView()->drawnArea(), band);
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(board->gpuView()->drawnArea(), (platform::gpu::ScissorRect{0, 220, 200, 60}));
  board->setCoveringFrames(std::vector<platform::ui::Rect>{{0, 0, 200, 180}, {0, 280, 200, 320}});
  EXPECT_EQ(board->gpuView()->drawnArea(), (platform::gpu::ScissorRect{0, 180, 200, 100}));
}

}  // namespace
}  // namespace dotwell::test
