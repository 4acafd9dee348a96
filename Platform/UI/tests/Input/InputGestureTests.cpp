// Gesture recognizers under the dispatcher: tap against pan by slop, multi-tap with a failure
// requirement, long-press timing on the virtual clock, pan translation and velocity, pinch scale,
// simultaneous recognition, touch cancellation in views, system cancel, and hit testing into
// transformed views.
#include "InputTestSupport.h"

#include <Platform/UI/Input/GestureRecognizer.h>
#include <Platform/UI/Input/LongPressGestureRecognizer.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>
#include <Platform/UI/Input/TapGestureRecognizer.h>

#include <numbers>

namespace platform::ui::test {
namespace {

using InputGestureTest = InputTest;

/// Records every state a recognizer's action sees.
struct StateLog {
  std::vector<GestureState> states;
  GestureRecognizer::Action action() {
    return [this](GestureRecognizer& r) { states.push_back(r.state()); };
  }
  int count(GestureState s) const { return static_cast<int>(std::count(states.begin(), states.end(), s)); }
};

class AllowSimultaneous : public GestureRecognizerDelegate {
 public:
  bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

TEST_F(InputGestureTest, SlopDecidesBetweenTapAndPan) {
  struct Case {
    double movement;
    int taps;
    int pans;
  };
  const Case cases[] = {{0, 1, 0}, {5, 1, 0}, {10, 1, 0}, {15, 0, 1}, {40, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movement);
    auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
    auto window = showWindow(root);
    StateLog tapLog, panLog;
    auto tapR = std::make_shared<TapGestureRecognizer>(tapLog.action());
    auto panR = std::make_shared<PanGestureRecognizer>(panLog.action());
    addGestureRecognizer(*root, tapR);
    addGestureRecognizer(*root, panR);
    drag(1, {100, 100}, {100 + c.movement, 100}, 4);
    EXPECT_EQ(tapLog.count(GestureState::Recognized), c.taps);
    EXPECT_EQ(panLog.count(GestureState::Began), c.pans);
    EXPECT_EQ(panLog.count(GestureState::Ended), c.pans);
    // Whichever recognized took the touch from the view: it ends as cancelled there.
    EXPECT_EQ(root->calls.back(), "cancelled");
    EXPECT_EQ(tapR->state(), GestureState::Possible);  // reset once the touches are gone
    EXPECT_EQ(panR->state(), GestureState::Possible);
    window->setHidden(true);
  }
}

TEST_F(InputGestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  StateLog single, twice;
  auto singleR = std::make_shared<TapGestureRecognizer>(single.action());
  auto doubleR = std::make_shared<TapGestureRecognizer>(twice.action());
  doubleR->setNumberOfTapsRequired(2);
  singleR->requireToFail(doubleR);
  addGestureRecognizer(*root, singleR);
  addGestureRecognizer(*root, doubleR);

  tap(1, {50, 50});
  EXPECT_TRUE(single.states.empty());  // waiting: a second tap may follow
  advance(0.3);
  EXPECT_TRUE(single.states.empty());
  advance(0.1);  // the double tap gave up 0.35 s after the lift
  EXPECT_EQ(single.states, std::vector<GestureState>{GestureState::Recognized});
  EXPECT_TRUE(twice.states.empty());

  advance(1);
  tap(2, {50, 50});
  advance(0.2);
  tap(3, {53, 52});
  EXPECT_EQ(touches.touch(3), nullptr);
  EXPECT_EQ(twice.states, std::vector<GestureState>{GestureState::Recognized});
  advance(1);
  EXPECT_EQ(single.states.size(), 1u);  // the single tap failed when the double tap recognized
  EXPECT_EQ(singleR->state(), GestureState::Possible);
}

TEST_F(InputGestureTest, TapCountsRepeatWithinIntervalAndDistance) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  std::vector<int> counts;
  for (auto [gap, dx] : std::vector<std::pair<double, double>>{{0, 0}, {0.2, 3}, {0.2, 0}, {0.5, 0}, {0.1, 30}}) {
    advance(gap);
    touches.touchDown(1, {100 + dx, 100});
    counts.push_back(touches.touch(1)->tapCount());
    touches.touchUp(1, {100 + dx, 100});
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(InputGestureTest, LongPressBeginsAfterTheMinimumDurationOnTheVirtualClock) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  StateLog log;
  auto press = std::make_shared<LongPressGestureRecognizer>(log.action());
  addGestureRecognizer(*root, press);

  touches.touchDown(1, {100, 100});
  advance(0.49);
  EXPECT_EQ(press->state(), GestureState::Possible);
  EXPECT_EQ(root->calls, std::vector<std::string>{"began"});
  advance(0.02);
  EXPECT_EQ(press->state(), GestureState::Began);
  EXPECT_EQ(root->calls.back(), "cancelled");  // the press took the touch from the view
  touches.touchMove(1, {160, 100});            // any distance once it began
  expectNear(press->locationIn(root.get()), {160, 100});
  touches.touchUp(1, {160, 100});
  EXPECT_EQ(log.states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));

  // Straying beyond 10 points or lifting early fails it.
  log.states.clear();
  touches.touchDown(2, {100, 100});
  touches.touchMove(2, {100, 111});
  advance(1);
  touches.touchUp(2, {100, 111});
  touches.touchDown(3, {100, 100});
  advance(0.3);
  touches.touchUp(3, {100, 100});
  advance(1);
  EXPECT_TRUE(log.states.empty());
}

TEST_F(InputGestureTest, PanReportsTranslationAndVelocityInTheViewsSpace) {
  auto root = View::make(Rect{0, 0, 320, 480});
  auto scaled = View::make(Rect{0, 0, 100, 100});
  scaled->setTransform(AffineTransform::scale(2, 2));  // 200 × 200 on screen, centred at (50, 50)
  root->addSubview(scaled);
  auto window = showWindow(root);
  std::vector<Point> translations, velocities;
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->addTarget([&](GestureRecognizer& r) {
    auto& p = static_cast<PanGestureRecognizer&>(r);
    translations.push_back(p.translationIn(nullptr));
    velocities.push_back(p.velocityIn(scaled.get()));
  });
  addGestureRecognizer(*scaled, pan);

  // 6 points every 10 ms: 600 points per second on screen, 300 in the doubled view.
  touches.touchDown(1, {20, 20});
  for (int i = 1; i <= 10; ++i) {
    advance(0.01);
    touches.touchMove(1, {20.0 + 6 * i, 20});
  }
  ASSERT_EQ(pan->state(), GestureState::Changed);
  expectNear(translations.front(), {12, 0});  // began after 10 points: the slop is included
  expectNear(pan->translationIn(nullptr), {60, 0});
  expectNear(pan->translationIn(scaled.get()), {30, 0});
  expectNear(velocities.back(), {300, 0}, 1e-6);

  pan->setTranslation({}, nullptr);
  advance(0.01);
  touches.touchMove(1, {86, 20});
  expectNear(pan->translationIn(nullptr), {6, 0});
  expectNear(pan->velocityIn(nullptr), {600, 0}, 1e-6);  // a reset translation leaves the velocity alone

  // Resting longer than the velocity window before lifting ends with no velocity.
  advance(0.2);
  touches.touchUp(1, {86, 20});
  EXPECT_EQ(pan->state(), GestureState::Possible);
  expectNear(velocities.back(), {0, 0});
}

TEST_F(InputGestureTest, PanHonoursItsTouchCountLimits) {
  auto root = View::make(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  StateLog log;
  auto pan = std::make_shared<PanGestureRecognizer>(log.action());
  pan->setMinimumNumberOfTouches(2);
  pan->setMaximumNumberOfTouches(2);
  addGestureRecognizer(*root, pan);

  drag(1, {100, 100}, {100, 200});  // one finger never pans
  EXPECT_TRUE(log.states.empty());

  touches.send({{{2, TouchPhase::Began, {100, 100}}, {3, TouchPhase::Began, {200, 100}}}});
  touches.send({{{2, TouchPhase::Moved, {100, 120}}, {3, TouchPhase::Moved, {200, 120}}}});
  EXPECT_EQ(pan->state(), GestureState::Began);
  expectNear(pan->translationIn(nullptr), {0, 20});
  touches.touchUp(3, {200, 120});  // below the minimum: the pan ends
  EXPECT_EQ(log.states.back(), GestureState::Ended);
  touches.touchUp(2, {100, 120});
}

TEST_F(InputGestureTest, PinchScalesFromTheStartAndResets) {
  auto root = View::make(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  std::vector<double> scales;
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  pinch->addTarget([&](GestureRecognizer& r) { scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale()); });
  addGestureRecognizer(*root, pinch);

  touches.send({{{1, TouchPhase::Began, {100, 200}}, {2, TouchPhase::Began, {200, 200}}}});
  advance(0.01);
  touches.send({{{1, TouchPhase::Moved, {75, 200}}, {2, TouchPhase::Moved, {225, 200}}}});
  ASSERT_EQ(pinch->state(), GestureState::Began);
  EXPECT_DOUBLE_EQ(pinch->scale(), 1.5);
  expectNear(pinch->locationIn(root.get()), {150, 200});
  EXPECT_NEAR(pinch->velocity(), 50, 1e-6);  // 0.5 of scale in 10 ms

  pinch->setScale(1);  // later values are relative to the fingers' distance now (150)
  advance(0.01);
  touches.send({{{1, TouchPhase::Moved, {50, 200}}, {2, TouchPhase::Moved, {250, 200}}}});
  EXPECT_NEAR(pinch->scale(), 200.0 / 150, 1e-12);
  touches.touchUp(2, {250, 200});
  EXPECT_EQ(pinch->state(), GestureState::Ended);  // until its last finger lifts
  EXPECT_NEAR(scales.back(), 200.0 / 150, 1e-12);  // the ended action saw the last scale
  touches.touchUp(1, {50, 200});
  EXPECT_EQ(pinch->state(), GestureState::Possible);
  EXPECT_EQ(pinch->scale(), 1);
}

TEST_F(InputGestureTest, RecognizersShareTouchesOnlyWhenTheDelegateAllows) {
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    auto root = View::make(Rect{0, 0, 320, 480});
    auto window = showWindow(root);
    StateLog panLog, pinchLog;
    auto pan = std::make_shared<PanGestureRecognizer>(panLog.action());
    auto pinch = std::make_shared<PinchGestureRecognizer>(pinchLog.action());
    auto delegate = std::make_shared<AllowSimultaneous>();
    if (allow) pan->setDelegate(delegate);
    addGestureRecognizer(*root, pan);
    addGestureRecognizer(*root, pinch);

    touches.send({{{1, TouchPhase::Began, {100, 200}}, {2, TouchPhase::Began, {200, 200}}}});
    // Both fingers move right and apart: the pan's centroid and the pinch's distance change.
    touches.send({{{1, TouchPhase::Moved, {100, 200}}, {2, TouchPhase::Moved, {240, 200}}}});
    touches.send({{{1, TouchPhase::Moved, {110, 200}}, {2, TouchPhase::Moved, {260, 200}}}});
    EXPECT_EQ(panLog.count(GestureState::Began), 1);
    EXPECT_EQ(pinchLog.count(GestureState::Began), allow ? 1 : 0);
    touches.send({{{1, TouchPhase::Ended, {110, 200}}, {2, TouchPhase::Ended, {260, 200}}}});
    window->setHidden(true);
  }
}

TEST_F(InputGestureTest, CancelAllCancelsRecognizersAndViews) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  StateLog log;
  auto pan = std::make_shared<PanGestureRecognizer>(log.action());
  pan->setCancelsTouchesInView(false);
  auto press = std::make_shared<LongPressGestureRecognizer>();
  addGestureRecognizer(*root, pan);
  addGestureRecognizer(*root, press);

  touches.touchDown(1, {100, 100});
  touches.touchMove(1, {130, 100});
  ASSERT_EQ(pan->state(), GestureState::Began);
  EXPECT_EQ(root->calls, (std::vector<std::string>{"began", "moved"}));  // the pan leaves the view its touches

  touches.cancelAll();
  EXPECT_EQ(log.states.back(), GestureState::Cancelled);
  EXPECT_EQ(root->calls.back(), "cancelled");
  EXPECT_EQ(touches.activeTouchCount(), 0u);
  EXPECT_EQ(pan->state(), GestureState::Possible);
  EXPECT_EQ(press->state(), GestureState::Possible);
  advance(1);  // the long press's timer does not fire after the cancel
  EXPECT_EQ(press->state(), GestureState::Possible);

  // A later touch starts afresh.
  drag(2, {100, 100}, {100, 150});
  EXPECT_EQ(log.states.back(), GestureState::Ended);
}

TEST_F(InputGestureTest, DelegateCanRefuseTouchesAndBeginnings) {
  class Picky : public GestureRecognizerDelegate {
   public:
    bool shouldReceiveTouch(GestureRecognizer&, const Touch& t) override { return t.locationIn(nullptr).y > 100; }
    bool shouldBegin(GestureRecognizer&) override { return allowBegin; }
    bool allowBegin = true;
  };
  auto root = View::make(Rect{0, 0, 320, 480});
  auto window = showWindow(root);
  StateLog log;
  auto tapR = std::make_shared<TapGestureRecognizer>(log.action());
  auto picky = std::make_shared<Picky>();
  tapR->setDelegate(picky);
  addGestureRecognizer(*root, tapR);

  tap(1, {50, 50});  // above the band: never received
  advance(1);
  tap(2, {50, 150});
  advance(1);
  picky->allowBegin = false;
  tap(3, {50, 150});
  EXPECT_EQ(log.states, std::vector<GestureState>{GestureState::Recognized});
  EXPECT_EQ(tapR->state(), GestureState::Possible);
}

TEST_F(InputGestureTest, TouchesReachTheDeepestViewInItsOwnCoordinates) {
  auto root = View::make(Rect{0, 0, 320, 480});
  auto parent = View::make(Rect{100, 100, 100, 100});
  auto target = View::make<RecordingView>(Rect{0, 0, 40, 20});  // turned a quarter and doubled
  parent->addSubview(target);
  target->setCenter({50, 50});
  target->setTransform(AffineTransform::scale(2, 2).rotatedBy(std::numbers::pi / 2));
  root->addSubview(parent);
  auto window = showWindow(root);

  // The target's centre is at screen (150, 150); its local x now runs down the screen.
  touches.touchDown(1, {150, 170});
  ASSERT_EQ(touches.touch(1)->view(), target.get());
  touches.touchMove(1, {140, 150});
  touches.touchUp(1, {140, 150});
  ASSERT_EQ(target->calls, (std::vector<std::string>{"began", "moved", "ended"}));
  expectNear(target->locations[0], {30, 10});
  expectNear(target->locations[1], {20, 15});
}

TEST_F(InputGestureTest, RawTouchesWithoutAResponderGoUpTheChain) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto plain = View::make(Rect{10, 10, 50, 50});
  root->addSubview(plain);
  auto window = showWindow(root);
  tap(1, {20, 20});
  EXPECT_EQ(root->calls, (std::vector<std::string>{"began", "ended"}));
  expectNear(root->locations[0], {20, 20});
}

TEST_F(InputGestureTest, RecognizersGoAwayWithTheirView) {
  std::weak_ptr<GestureRecognizer> weak;
  {
    auto v = View::make(Rect{0, 0, 10, 10});
    auto tapR = std::make_shared<TapGestureRecognizer>();
    weak = tapR;
    tapR->attach(*v);
    EXPECT_EQ(gestureRecognizers(*v).size(), 1u);
    EXPECT_EQ(tapR->view(), v.get());
  }
  auto other = View::make(Rect{0, 0, 10, 10});
  EXPECT_TRUE(gestureRecognizers(*other).empty());  // the next access dropped the dead view's entry
  EXPECT_TRUE(weak.expired());
}

// A window standing for the app's content sees, through the recognizers on the window itself, the
// touches that land in windows of its level stacked over it (its presentations), and no others;
// the upper window's own views still get the touch.
TEST_F(InputGestureTest, AWindowWatchingTheWindowsAboveSeesTheirTouchesAtItsLevelOnly) {
  struct Case {
    const char* name;
    bool watches;
    double upperLevel;
    int taps;
  };
  const Case cases[] = {{"watching, a presentation above", true, WindowLevel::normal, 1},
                        {"not watching", false, WindowLevel::normal, 0},
                        {"watching, a window of a higher level above", true, WindowLevel::statusBar + 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto base = showWindow(View::make<RecordingView>(Rect{0, 0, 320, 480}));
    base->setWatchesWindowsAbove(c.watches);
    StateLog baseTaps;
    addGestureRecognizer(*base, std::make_shared<TapGestureRecognizer>(baseTaps.action()));
    auto upperRoot = View::make<RecordingView>(Rect{0, 0, 320, 480});
    auto upper = std::make_shared<Window>();
    upper->setWindowLevel(c.upperLevel);
    upper->addSubview(upperRoot);
    upper->makeKeyAndVisible();
    tap(1, {160, 40});
    EXPECT_EQ(baseTaps.count(GestureState::Recognized), c.taps);
    EXPECT_FALSE(upperRoot->calls.empty()) << "the window the touch landed in still gets it";
    upper->setHidden(true);
    base->setHidden(true);
  }
}

}  // namespace
}  // namespace platform::ui::test
