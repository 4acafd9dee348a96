// Scroll views: dragging with the rubber band, the deceleration end point for release velocities,
// paging targets, the animated offset change on the virtual clock, and the delegate's order of news.
#include "InputTestSupport.h"

#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Input/ScrollView.h>

#include <algorithm>

namespace platform::ui::test {
namespace {

// Drives a scroll view with simulated fingers on a virtual clock and checks both where the content
// rests and what the delegate hears. A drag passes from the touch dispatcher to the scroll view,
// whose delegate records the calls in order and may replace the target at release. The fixture
// builds a fresh view, window and recorder for each test, but table-driven cases share them, so
// each case sets its own starting offset. Motion after release needs the clock to be advanced
// before the final offset is read.
class ScrollRecorder : public ScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  Point releaseOffset;
  Point releaseVelocity;
  // Empty leaves the scroll view's proposed target as it is.
  std::optional<Point> overrideTarget;
  int scrolls = 0;

  // Counted apart from `calls`, so the exact comparisons of that list hold no entry per scroll
  // step.
  void didScroll(ScrollView&) override { ++scrolls; }
  void willBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  void willEndDragging(ScrollView& s, Point v, Point& target) override {
    calls.push_back("willEndDragging");
    // Taken at the moment of release, before any glide moves the offset; the projection test uses
    // it as its starting point.
    releaseOffset = s.contentOffset();
    releaseVelocity = v;
    if (overrideTarget) target = *overrideTarget;
  }
  void didEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void willBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
  void didEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
  void didEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

class InputScrollViewTest : public InputTest {
 protected:
  void SetUp() override {
    // The base fixture goes first: it sets the screen size and empties the window stack, which
    // would otherwise drop the window shown below.
    InputTest::SetUp();
    root = View::make(Rect{0, 0, 320, 480});
    scroll = View::make<ScrollView>(Rect{0, 0, 100, 100});
    // In a 100 × 100 view this leaves offsets from 0 to 900 horizontally and no room vertically.
    scroll->setContentSize({1000, 100});
    root->addSubview(scroll);
    window = showWindow(root);
    recorder = std::make_shared<ScrollRecorder>();
    scroll->setDelegate(recorder);
  }

  std::shared_ptr<View> root;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Window> window;
  std::shared_ptr<ScrollRecorder> recorder;
};

TEST_F(InputScrollViewTest, ReleaseGlidesToTheProjectedEndPoint) {
  struct Case {
    const char* name;
    double rate;
    double fingerDistance;   // leftwards over 10 moves 10 ms apart
    double rest;             // seconds held still before lifting
    double contentVelocity;  // points per second expected at release
  };
  const Case cases[] = {
      {"normal", ScrollView::kDecelerationRateNormal, 50, 0, 500},
      {"fast", ScrollView::kDecelerationRateFast, 50, 0, 500},
      {"clamped at the end", ScrollView::kDecelerationRateNormal, 80, 0, 800},
      {"held still", ScrollView::kDecelerationRateNormal, 50, 0.2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at 700 puts the projected end past 900, so this case exercises the clamp.
    scroll->setContentOffset({c.name == std::string("clamped at the end") ? 700.0 : 0.0, 0});
    scroll->setDecelerationRate(c.rate);
    recorder->calls.clear();
    drag(1, {90, 50}, {90 - c.fingerDistance, 50}, 10, 0.01, c.rest);
    EXPECT_FALSE(scroll->isDragging());
    // The finger moves left while the offset grows, so the velocity is positive. 50 points in 100
    // ms is 500 points per second, reported to the delegate as 0.5.
    EXPECT_NEAR(recorder->releaseVelocity.x, c.contentVelocity / 1000, 1e-6);  // points per millisecond
    EXPECT_EQ(recorder->releaseVelocity.y, 0);
    // The velocity shrinks by `rate` every millisecond, and the distances add up to v · rate / (1
    // - rate). A rate of 0.99 would carry 500 points per second a further 49.5 points. The start
    // is the recorded offset, not the finger's distance, because the movement that begins a drag
    // does not scroll.
    const double expected = std::clamp(recorder->releaseOffset.x + c.contentVelocity * c.rate / (1 - c.rate) / 1000,
                                       0.0, 900.0);
    // Must run before the clock advances, while the content is still at its release offset.
    EXPECT_NEAR(scroll->projectedTarget({c.contentVelocity, 0}).x, expected, 1e-6);
    const bool glides = c.contentVelocity > 0;
    EXPECT_EQ(scroll->isDecelerating(), glides);
    advance(10);
    EXPECT_NEAR(scroll->contentOffset().x, glides ? expected : recorder->releaseOffset.x, 1e-6);
    EXPECT_FALSE(scroll->isDecelerating());
    const std::vector<std::string> withGlide{"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                             "willBeginDecelerating", "didEndDecelerating"};
    const std::vector<std::string> withoutGlide{"willBeginDragging", "willEndDragging", "didEndDragging"};
    EXPECT_EQ(recorder->calls, glides ? withGlide : withoutGlide);
  }
}

TEST_F(InputScrollViewTest, PagingSnapsToTheNearestPageWithinOneOfTheStart) {
  struct Case {
    const char* name;
    double fingerDx;  // over 10 moves 10 ms apart
    double rest;
    double expected;
  };
  const Case cases[] = {
      {"short slow drag stays", -30, 0.2, 100},
      {"long slow drag turns", -80, 0.2, 200},
      {"flick turns one page", -30, 0, 200},
      {"hard flick still one page", -90, 0, 200},
      {"flick back", 30, 0, 0},
  };
  // Five pages, at offsets 0 to 400; each case starts on the one at 100.
  scroll->setContentSize({500, 100});
  scroll->setPagingEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->setContentOffset({100, 0});
    // With a rest the velocity is gone and the nearest page wins: 30 points stay short of the
    // halfway mark at 150, 80 points pass it even after the drag's starting slop. Without a rest
    // the flick's direction turns the page, and even 90 points in 100 ms goes no further than 200.
    drag(1, {50, 50}, {50 + c.fingerDx, 50}, 10, 0.01, c.rest);
    advance(5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, c.expected);
    advance(1);
  }
}

TEST_F(InputScrollViewTest, DelegateCanMoveTheTarget) {
  // Not a multiple of the page width, and paging is off, so the glide has to end exactly where the
  // delegate put it.
  recorder->overrideTarget = Point{330, 0};
  drag(1, {90, 50}, {40, 50});
  advance(10);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 330);
}

TEST_F(InputScrollViewTest, PullingPastTheEdgeRubberBandsAndSpringsBack) {
  touches.touchDown(1, {10, 50});
  touches.touchMove(1, {21, 50});  // begins: the first 11 points only start the drag
  touches.touchMove(1, {120, 50});
  ASSERT_TRUE(scroll->isDragging());
  const double pull = 99;
  // The pull is damped, approaching the view's width of 100 without reaching it: 99 points of
  // finger travel show as about 35.25. The offset is negative because the content is pulled before
  // its start.
  EXPECT_NEAR(scroll->contentOffset().x, -(1 - 1 / (pull * 0.55 / 100 + 1)) * 100, 1e-9);
  EXPECT_EQ(scroll->contentOffset().y, 0);  // no vertical room, no vertical bounce
  // Resting lets the release velocity fall to zero, so the deceleration seen next comes from the
  // spring back alone.
  advance(0.2);
  touches.touchUp(1, {120, 50});
  EXPECT_TRUE(scroll->isDecelerating());
  advance(5);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

  scroll->setBounces(false);
  drag(2, {10, 50}, {120, 50});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(InputScrollViewTest, AnimatedOffsetReachesTheTargetAtThreeTenths) {
  scroll->setContentOffset({300, 0}, true);
  advance(0.15);
  const double midway = scroll->contentOffset().x;
  // A loose range, so the test does not depend on the exact easing curve; it only rules out a jump
  // to either end.
  EXPECT_GT(midway, 100);
  EXPECT_LT(midway, 200 + 1e-9);
  EXPECT_TRUE(recorder->calls.empty());
  advance(0.15);
  EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"didEndScrollingAnimation"});
  advance(1);
  EXPECT_EQ(recorder->calls.size(), 1u);

  // A finger landing stops an animation where it is, without the end news.
  recorder->calls.clear();
  scroll->setContentOffset({0, 0}, true);
  advance(0.1);
  touches.touchDown(1, {50, 50});
  // Read after the finger lands, then compared a second later: an animation still running would
  // have moved it on towards 0.
  const Point stopped = scroll->contentOffset();
  advance(1);
  EXPECT_EQ(scroll->contentOffset(), stopped);
  EXPECT_TRUE(scroll->isTracking());
  touches.touchUp(1, {50, 50});
  EXPECT_FALSE(scroll->isTracking());
  // The finger never moved, so there is no dragging news either.
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(InputScrollViewTest, DraggingCancelsTouchesInTheContent) {
  auto button = View::make<Button>("Row");
  button->setFrame({0, 0, 1000, 100});  // spans the content
  scroll->addSubview(button);
  std::vector<std::string> events;
  button->addAction(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
  button->addAction(ControlEvent::TouchCancel, [&](Control&) { events.push_back("cancel"); });
  button->addAction(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("up"); });
  // The button gets the touch first and loses it once the drag begins, so lifting the finger must
  // not fire the button's action.
  drag(1, {80, 50}, {20, 50});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_GT(scroll->contentOffset().x, 0);
  // Lets the glide finish first, since a finger landing on moving content stops it. The offset is
  // at most 900, so x = 50 on screen still falls within the button's 1000 points.
  advance(10);
  tap(2, {50, 50});  // a still tap reaches the button at its new place in the content
  EXPECT_EQ(events.back(), "up");
}

}  // namespace
}  // namespace platform::ui::test
