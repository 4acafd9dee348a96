// The carousel of a page container on the virtual clock: the release velocity decides a pan, the
// fade curves of a drag, landscape durations, cancelled pans, dropped requests and locked slides.
// Pans are fed to the carousel's pan rules step by step, in the view's points.
#include "ContainerTestSupport.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using nlohmann::json;
namespace ui = platform::ui;
using State = ui::GestureState;

class CarouselFixture : public ::testing::Test {
 protected:
  // Safe to call again in one test, as the table tests do once per case: each call starts from a
  // new driver and controller on the same loop. Clocks and sizes are in points at scale 1, so the
  // default screen makes 100 points a quarter of the width.
  void build(const std::vector<json>& slides, ui::Size screen = {400, 800}) {
    vc_.reset();
    driver_.reset();  // the old driver restores the device profile when it goes
    // The old driver must be gone by now. Without the reset, make_unique would build the new
    // driver first and the assignment would destroy the old one afterwards, whose restoring would
    // then undo the new device profile.
    driver_ = std::make_unique<ui::TestDriver>(loop_, ui::TestDriver::customDevice(screen, 1));
    vc_ = DynamicViewVC::initWithData(testing::plainDocument(slides), "carousel", "", status_);
    ASSERT_TRUE(vc_);
    driver_->install(vc_);
  }
  std::string current() const { return vc_->currentSlide()->viewID().value_or("?"); }
  // Counts direct subviews by their dynamic type, so other views in the page do not matter. One
  // slide means the carousel is at rest, two that a neighbour has been brought in for a
  // transition.
  std::size_t slidesInView() const {
    std::size_t n = 0;
    for (const auto& v : vc_->view()->subviews())
      if (dynamic_cast<DynamicSlide*>(v.get())) ++n;
    return n;
  }
  // Feeds a whole pan at once, without advancing the loop, so a caller sees the state right after
  // the release. The touch goes from fromX over the midpoint to toX, for example 300, 290, 280,
  // and the velocity is given with the release alone.
  void pan(double fromX, double toX, double velocityX) {
    vc_->handlePan(State::Began, {fromX, 400}, {});
    vc_->handlePan(State::Changed, {(fromX + toX) / 2, 400}, {});
    vc_->handlePan(State::Changed, {toX, 400}, {});
    vc_->handlePan(State::Ended, {toX, 400}, {velocityX, 0});
  }

  // Declared first and so destroyed last: the driver is built on this loop and has to go before
  // it.
  platform::test::TestLoop loop_;
  std::unique_ptr<ui::TestDriver> driver_;
  std::shared_ptr<StatusHandler> status_ = std::make_shared<StatusHandler>();
  std::shared_ptr<DynamicViewVC> vc_;
};

// Forward means a finger moving left, so a negative velocity. The forward flick covers 20 of 400
// points and still completes at -800, while the forward drag over 280 points is given up at a mere
// +15. Backward cases mirror this: 400 completes, -5 does not. A release at rest, velocity 0,
// counts as going on.
TEST_F(CarouselFixture, TheReleaseVelocityDecidesNotTheDistance) {
  struct Case {
    const char* name;
    double fromX, toX, velocityX;
    std::string startOn, endOn;
  };
  const Case cases[] = {
      {"short fast flick forward completes", 300, 280, -800, "a", "b"},
      {"long drag forward released backwards is abandoned", 380, 100, 15, "a", "a"},
      {"a release at rest completes", 300, 250, 0, "a", "b"},
      {"backward drag completes", 100, 300, 400, "b", "a"},
      {"backward drag released forwards is abandoned", 100, 300, -5, "b", "b"},
  };
  for (const auto& c : cases) {
    build({testing::plainSlideObject("a"), testing::plainSlideObject("b")});
    // The backward cases need a slide before the current one, so they first move to "b" and let
    // that transition run out before the pan starts.
    if (c.startOn == "b") {
      vc_->onRequestNext();
      loop_.advance(std::chrono::seconds(1));
    }
    ASSERT_EQ(current(), c.startOn) << c.name;
    pan(c.fromX, c.toX, c.velocityX);
    // True for the abandoned pans as well: the slides have to travel back to where they were.
    EXPECT_TRUE(vc_->isAnimating()) << c.name;
    loop_.advance(std::chrono::seconds(1));
    EXPECT_EQ(current(), c.endOn) << c.name;
    EXPECT_FALSE(vc_->isAnimating() || vc_->isTransitioning() || vc_->transitionSlide()) << c.name;
    EXPECT_EQ(slidesInView(), 1u) << c.name;
    // Applies pending layout before the frame is read, so that the check sees where the slide
    // finally rests and not an offset left by the drag.
    vc_->view()->layoutIfNeeded();
    EXPECT_EQ(vc_->currentSlide()->frame(), (ui::Rect{0, 0, 400, 800})) << c.name;
  }
}

// The expected values fit straight lines. In portrait the old slide fades out over the first
// fifth: at 0.1 it has 1 - 0.1/0.2 = 0.5. In landscape it takes half the width: at 0.3 it has 1 -
// 0.3/0.5 = 0.4. The new slide fades in over the second half: at 0.75 it has (0.75 - 0.5)/0.5 =
// 0.5.
TEST_F(CarouselFixture, FadeDragCurvesInPortraitAndLandscape) {
  struct Case {
    ui::Size screen;
    double fraction, incoming, outgoing;
  };
  const Case cases[] = {
      {{400, 800}, 0.3, 0, 0},  // the old slide is gone after a fifth, the new one not yet shown
      {{400, 800}, 0.1, 0, 0.5},  {{400, 800}, 0.75, 0.5, 0}, {{800, 400}, 0.3, 0, 0.4},  // landscape: straight lines
      {{800, 400}, 0.75, 0.5, 0},
  };
  for (const auto& c : cases) {
    build({testing::plainSlideObject("a", {{"transition", "fade"}}), testing::plainSlideObject("b")}, c.screen);
    const double width = c.screen.width;
    // Starting one point inside the right edge leaves room for the longest drag: on a width of
    // 400, a fraction of 0.75 goes from 399 to 99.
    vc_->handlePan(State::Began, {width - 1, 100}, {});
    vc_->handlePan(State::Changed, {width - 1 - c.fraction * width, 100}, {});
    ASSERT_TRUE(vc_->transitionSlide());
    // The fade is set on "a" alone, so it is the slide being left that chooses the transition,
    // here reported as 1.
    EXPECT_EQ(vc_->currentTransitionType(), 1u);
    EXPECT_NEAR(vc_->transitionSlide()->alpha(), c.incoming, 1e-9) << c.fraction;
    EXPECT_NEAR(vc_->currentSlide()->alpha(), c.outgoing, 1e-9) << c.fraction;
  }
}

// The landscape durations are 0.7 times the portrait ones: 0.4 becomes 0.28 and 0.3 becomes 0.21.
TEST_F(CarouselFixture, LandscapeTransitionsTakeSeventyPercent) {
  struct Case {
    ui::Size screen;
    const char* transition;
    double duration;
  };
  const Case cases[] = {
      {{400, 800}, "slide", 0.4}, {{400, 800}, "fade", 0.3}, {{800, 400}, "slide", 0.28}, {{800, 400}, "fade", 0.21}};
  for (const auto& c : cases) {
    build({testing::plainSlideObject("a", {{"transition", c.transition}}), testing::plainSlideObject("b")}, c.screen);
    bool done = false;
    vc_->transitionToSlide(vc_->allSlides()[1], OrvikCarouselVC::kForward, [&] { done = true; });
    // Brackets the end of the transition by 15 ms on either side. For 0.28 the completion must
    // still be outstanding at 265 ms and must have run by 295 ms; the margin also absorbs the
    // rounding of the cast.
    loop_.advance(std::chrono::milliseconds(static_cast<int>(c.duration * 1000) - 15));
    EXPECT_FALSE(done) << c.transition << " " << c.duration;
    loop_.advance(std::chrono::milliseconds(30));
    EXPECT_TRUE(done) << c.transition << " " << c.duration;
    EXPECT_EQ(current(), "b");
  }
}

TEST_F(CarouselFixture, ACancelledPanPutsTheScreenBack) {
  for (const char* transition : {"slide", "fade"}) {
    build({testing::plainSlideObject("a", {{"transition", transition}}), testing::plainSlideObject("b")});
    vc_->handlePan(State::Began, {300, 100}, {});
    vc_->handlePan(State::Changed, {150, 100}, {});
    ASSERT_EQ(slidesInView(), 2u) << transition;
    // The loop is not advanced between the cancel and the checks, so the clean-up has to happen at
    // once and not by an animation.
    vc_->handlePan(State::Cancelled, {150, 100}, {});
    EXPECT_EQ(slidesInView(), 1u) << transition;
    EXPECT_FALSE(vc_->transitionSlide() || vc_->isTransitioning() || vc_->isAnimating()) << transition;
    vc_->view()->layoutIfNeeded();
    EXPECT_EQ(vc_->currentSlide()->frame(), (ui::Rect{0, 0, 400, 800})) << transition;
    // Matters for the fade: the drag covered 150 of 400 points, 0.375 of the width, where the
    // portrait curve has already taken the old slide to 0.
    EXPECT_EQ(vc_->currentSlide()->alpha(), 1) << transition;
    // The carousel is idle again: a request goes through.
    vc_->onRequestNext();
    loop_.advance(std::chrono::seconds(1));
    EXPECT_EQ(current(), "b") << transition;
    vc_->view()->layoutIfNeeded();
    EXPECT_EQ(vc_->currentSlide()->frame(), (ui::Rect{0, 0, 400, 800})) << transition;
  }
}

TEST_F(CarouselFixture, RequestsWhileTrackingOrAnimatingAreDropped) {
  build({testing::plainSlideObject("a"), testing::plainSlideObject("b"), testing::plainSlideObject("c")});
  bool ran = false;
  vc_->handlePan(State::Began, {300, 100}, {});
  // Dropped because a pan is being tracked. A dropped request is not queued and its completion
  // does not run, which is what `ran` watches.
  vc_->transitionToSlide(vc_->allSlides()[1], OrvikCarouselVC::kForward, [&] { ran = true; });
  // A failed pan ends the tracking, so the next request is accepted; the one after it then meets a
  // running animation and is dropped.
  vc_->handlePan(State::Failed, {300, 100}, {});
  vc_->transitionToSlide(vc_->allSlides()[1], OrvikCarouselVC::kForward, {});
  vc_->transitionToSlide(vc_->allSlides()[2], OrvikCarouselVC::kForward, [&] { ran = true; });
  // A pan released while the request animates leaves it alone.
  vc_->handlePan(State::Began, {300, 100}, {});
  // With this velocity a tracked pan would go forward, so ending on "b" and not "c" shows that the
  // pan was left out.
  vc_->handlePan(State::Ended, {100, 100}, {-500, 0});
  loop_.advance(std::chrono::seconds(1));
  EXPECT_FALSE(ran);
  EXPECT_EQ(current(), "b");
  EXPECT_EQ(slidesInView(), 1u);
}

TEST_F(CarouselFixture, PansPastTheEdgesAndLockedSlidesMoveNothing) {
  build({testing::plainSlideObject("a"), testing::plainSlideObject("b", {{"locked", true}})});
  vc_->handlePan(State::Began, {100, 100}, {});
  vc_->handlePan(State::Changed, {200, 100}, {});  // right on the first slide: nothing before it
  EXPECT_FALSE(vc_->isTransitioning());
  vc_->handlePan(State::Changed, {50, 100}, {});  // the rest of that pan is ignored
  EXPECT_FALSE(vc_->transitionSlide());
  // A forward velocity at the release cannot revive the pan, although "b" would be there to move
  // to.
  vc_->handlePan(State::Ended, {50, 100}, {-500, 0});
  EXPECT_EQ(current(), "a");
  ASSERT_TRUE(vc_->panGesture());
  EXPECT_TRUE(vc_->panGesture()->isEnabled());
  // The lock on "b" does not keep a request from reaching it. Once it is current, the recognizer
  // is switched off.
  vc_->onRequestNext();
  loop_.advance(std::chrono::seconds(1));
  EXPECT_EQ(current(), "b");
  EXPECT_FALSE(vc_->panGesture()->isEnabled());
  EXPECT_TRUE(vc_->isLocked());
}

// The other tests call handlePan themselves; this one sends touches through the driver, so it also
// covers the way from the recognizer to the carousel. The finger goes 200 points to the left,
// which is forward.
TEST_F(CarouselFixture, ADragThroughTheTouchLayerMovesThePage) {
  build({testing::plainSlideObject("a"), testing::plainSlideObject("b")});
  driver_->drag({350, 400}, {150, 400}, 0.1, 10);
  loop_.advance(std::chrono::seconds(1));
  EXPECT_EQ(current(), "b");
}

}  // namespace
}  // namespace orvik
