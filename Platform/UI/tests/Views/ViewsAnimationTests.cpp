// Layer animations: presentation values over virtual time, completions, and the view-animation
// helpers that turn model changes into animations.
#include "ViewsTestSupport.h"

#include <Platform/Core/Clock.h>
#include <Platform/UI/Animation/AnimationGroup.h>
#include <Platform/UI/Animation/BasicAnimation.h>
#include <Platform/UI/Animation/KeyframeAnimation.h>
#include <Platform/UI/Views/ShapeLayer.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <optional>
#include <vector>

namespace platform::ui::test {
namespace {

using ViewsAnimationTest = ViewsTest;

// Tests add animations to a layer directly or let the View helpers create them, move virtual time
// with advance(), and compare presentation(), what is shown, with model(), what was set. Linear
// timing makes most expected values plain interpolation, from + (to - from) * elapsed / duration.
// Completions come through the main loop, with true for a run to the end and false for one cut
// short, so a test must advance or drain the loop before it checks them.
std::shared_ptr<BasicAnimation> basic(const char* keyPath, AnimatableValue from, AnimatableValue to, double duration) {
  return std::make_shared<BasicAnimation>(keyPath, from, to, duration);
}

TEST_F(ViewsAnimationTest, PresentationFollowsRunningAnimationsWhileTheModelStays) {
  auto layer = Layer::make();
  layer->setPosition({10, 20});
  // The model's 0.5 lies off the fade's value at the first check (0.25), so the two cannot be
  // mistaken for each other.
  layer->setOpacity(0.5);
  std::vector<bool> done;
  layer->addAnimation(basic("opacity", 0.0, 1.0, 1.0), "fade", [&](bool f) { done.push_back(f); });
  auto slide = basic("position.x", 0.0, 100.0, 2.0);
  // Counted from the moment of adding: the slide runs from second 1 to second 3 and is halfway, at
  // 50, at second 2.
  slide->beginTime = 1;
  layer->addAnimation(slide, "slide");
  // Counts layers, not animations: two run on this one.
  EXPECT_EQ(Layer::animatingLayerCount(), 1u);

  advance(0.25);
  EXPECT_NEAR(layer->presentation().opacity, 0.25, 1e-9);
  EXPECT_EQ(layer->presentation().position.x, 10);  // the slide waits for its begin time
  EXPECT_EQ(layer->model().opacity, 0.5);

  advance(0.75);
  EXPECT_EQ(done, std::vector<bool>{true});  // at the exact end
  EXPECT_EQ(layer->animation("fade"), nullptr);
  // With the fade removed, the layer shows its model value again, not the fade's final 1.
  EXPECT_EQ(layer->presentation().opacity, 0.5);

  advance(1.0);
  EXPECT_NEAR(layer->presentation().position.x, 50, 1e-9);
  EXPECT_EQ(layer->presentation().position.y, 20);
  advance(1.0);
  EXPECT_EQ(layer->presentation().position, (Point{10, 20}));
  EXPECT_FALSE(layer->hasAnimations());
  EXPECT_EQ(Layer::animatingLayerCount(), 0u);
}

TEST_F(ViewsAnimationTest, TransformPartsAndShapePropertiesAnimateByKeyPath) {
  auto shape = ShapeLayer::make();
  shape->setTransform(AffineTransform::translation(5, 0));
  // Halfway the scale is 1 + (3 - 1) * 0.5 = 2, and it drives just the scale part of the matrix.
  shape->addAnimation(basic("transform.scale", 1.0, 3.0, 1.0), "grow");
  shape->addAnimation(basic("strokeEnd", 0.0, 1.0, 1.0), "draw");
  advance(0.5);
  const LayerState s = shape->presentation();
  EXPECT_NEAR(s.transform.a, 2, 1e-9);
  EXPECT_NEAR(s.transform.d, 2, 1e-9);
  EXPECT_NEAR(s.transform.tx, 5, 1e-9);  // the translation part stays
  EXPECT_NEAR(s.strokeEnd, 0.5, 1e-9);
}

TEST_F(ViewsAnimationTest, CompletionsReportRemovalReplacementAndLayersThatGoAway) {
  std::vector<std::string> log;
  auto record = [&](std::string name) {
    // The name is captured by value because the returned completion outlives this call; log is
    // captured by reference and is declared before the layers that report to it.
    return [&log, name](bool f) { log.push_back(name + (f ? ":done" : ":cut")); };
  };
  auto layer = Layer::make();
  layer->addAnimation(basic("opacity", 0.0, 1.0, 1.0), "a", record("a"));
  layer->addAnimation(basic("opacity", 0.0, 1.0, 1.0), "b", record("b"));
  // Replacement goes by key, not by property: "b" ran beside "a" on the same opacity, while this
  // one cuts "a" despite animating something else.
  layer->addAnimation(basic("cornerRadius", 0.0, 1.0, 1.0), "a", record("a2"));  // replaces a
  layer->removeAnimation("b");
  EXPECT_TRUE(log.empty());  // completions run on the main loop, never inline
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"a:cut", "b:cut"}));

  // Kept after the end: the final value stays and the completion still runs once.
  auto kept = basic("opacity", 0.0, 0.75, 1.0);
  // Both settings matter: the first keeps the animation on the layer, the second makes it hold its
  // final value after the end.
  kept->removedOnCompletion = false;
  kept->fillMode = FillMode::Forwards;
  layer->addAnimation(kept, "kept", record("kept"));
  advance(2);
  // Checks just the last entry, because "a2" from above also finishes during this advance and logs
  // its own line.
  EXPECT_EQ(log.back(), "kept:done");
  EXPECT_EQ(layer->presentation().opacity, 0.75);
  EXPECT_NE(layer->animation("kept"), nullptr);
  log.clear();
  layer->removeAllAnimations();
  loop.runUntilIdle();
  EXPECT_TRUE(log.empty());  // already reported

  auto forever = basic("opacity", 0.0, 1.0, 1.0);
  forever->repeatCount = Animation::kRepeatForever;
  layer->addAnimation(forever, "forever", record("forever"));
  advance(100);
  EXPECT_TRUE(log.empty());
  // Drops the last owner. The layer's end counts as an interruption, so even an endless animation
  // reports once.
  layer.reset();
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"forever:cut"}));

  // An inconsistent animation is refused.
  auto other = Layer::make();
  // A negative duration throws while adding and leaves the layer without animations.
  auto bad = basic("opacity", 0.0, 1.0, -1.0);
  EXPECT_THROW(other->addAnimation(bad, "bad"), std::invalid_argument);
  EXPECT_FALSE(other->hasAnimations());
}

TEST_F(ViewsAnimationTest, GroupsDriveEveryMemberAndCompletionsCanChainAnimations) {
  auto layer = Layer::make();
  // Three values spread evenly over one second put the doubled scale at 0.5, where the opacity
  // beside it is also halfway.
  auto pulse = std::make_shared<KeyframeAnimation>(
      "transform", std::vector<AnimatableValue>{AffineTransform{}, AffineTransform::scale(2, 2), AffineTransform{}},
      1.0);
  auto group = std::make_shared<AnimationGroup>(
      std::vector<std::shared_ptr<Animation>>{pulse, basic("opacity", 1.0, 0.0, 1.0)}, 1.0);
  layer->addAnimation(group, "pulse");
  advance(0.5);
  EXPECT_NEAR(layer->presentation().transform.a, 2, 1e-9);
  EXPECT_NEAR(layer->presentation().opacity, 0.5, 1e-9);

  // Each completion starts the next step at the virtual time the previous one ended.
  const double start = Clock::shared().mediaTime();
  std::vector<double> ends;
  // A std::function, since the lambda has to call itself by name. The completions hold it by
  // reference, so all of them must run before the test returns; three steps of 0.25 fit into the
  // single advance(1.0).
  std::function<void(int)> step = [&](int left) {
    if (left == 0) return;
    // left is captured by value, as the parameter is gone when the completion runs. The key can be
    // reused because the finished animation has left it.
    layer->addAnimation(basic("cornerRadius", 0.0, 1.0, 0.25), "step", [&, left](bool) {
      ends.push_back(Clock::shared().mediaTime() - start);
      step(left - 1);
    });
  };
  step(3);
  advance(1.0);
  ASSERT_EQ(ends.size(), 3u);
  // Although time advances in one call, the clock each completion reads is its own end time and
  // not the end of the advance.
  EXPECT_NEAR(ends[0], 0.25, 1e-9);
  EXPECT_NEAR(ends[1], 0.5, 1e-9);
  EXPECT_NEAR(ends[2], 0.75, 1e-9);
}

TEST_F(ViewsAnimationTest, AnimateTurnsModelChangesIntoAnimationsFromTheShownValues) {
  auto view = View::make(Rect{0, 0, 10, 10});
  view->setAlpha(0.2);
  std::vector<bool> done;
  // Lasts 1 second after a delay of 0.5, so it ends at 1.5. At second 1 it is halfway: opacity 0.2
  // + 0.8 * 0.5 = 0.6, and centre x between 5 and 105 is 55.
  View::animate(
      1.0, 0.5, {.curve = AnimationCurve::Linear},
      [&] {
        view->setAlpha(1);
        view->setFrame({100, 0, 10, 10});
        view->setBackgroundColor(Color::whiteColor());
      },
      [&](bool f) { done.push_back(f); });
  EXPECT_EQ(view->alpha(), 1);  // the model changes at once
  EXPECT_EQ(view->center(), (Point{105, 5}));
  EXPECT_EQ(view->layer().presentation().opacity, 0.2);  // shown: the old value during the delay
  advance(0.5);
  EXPECT_NEAR(view->layer().presentation().opacity, 0.2, 1e-9);
  advance(0.5);
  EXPECT_NEAR(view->layer().presentation().opacity, 0.6, 1e-9);
  EXPECT_NEAR(view->layer().presentation().position.x, 55, 1e-9);
  // The view had no background before, so the colour fades in from alpha 0.
  EXPECT_NEAR(view->layer().presentation().backgroundColor.alpha, 0.5, 1e-9);
  EXPECT_TRUE(done.empty());
  advance(0.5);
  EXPECT_EQ(done, std::vector<bool>{true});
  // Compares the whole state, so a property left animating or held at an old value would show up.
  EXPECT_EQ(view->layer().presentation(), view->layer().model());
}

TEST_F(ViewsAnimationTest, AnimateCapturesLayoutPassesAndReportsInterruptions) {
  auto parent = View::make(Rect{0, 0, 100, 100});
  auto child = View::make();
  parent->addSubview(child);
  child->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto left = child->leadingAnchor().constraintEqualTo(parent->leadingAnchor());
  Constraint::activate({left, child->widthAnchor().constraintEqualToConstant(10),
                        child->topAnchor().constraintEqualTo(parent->topAnchor()),
                        child->heightAnchor().constraintEqualToConstant(10)});
  // Settles the starting layout, centre x 5, outside the animation; otherwise there would be no
  // old position to move from.
  parent->layoutIfNeeded();

  std::vector<bool> first, second;
  View::animate(
      0.4, 0, {.curve = AnimationCurve::Linear},
      [&] {
        left->setConstant(-100);
        // Changing the constant moves nothing by itself. The layout pass must run inside the block
        // for the new frame to be captured; the centre then goes from 5 to -95 and passes -45
        // halfway.
        parent->layoutIfNeeded();
      },
      [&](bool f) { first.push_back(f); });
  advance(0.2);
  EXPECT_NEAR(child->layer().presentation().position.x, -45, 1e-9);

  // A second animation of the same property takes over from the shown value.
  View::animate(
      0.4, 0, {.curve = AnimationCurve::Linear},
      [&] {
        // Starts from the shown -45, so halfway to 105 is 30. Starting from the model's -95 would
        // give 5.
        child->setCenter({105, 5});
      },
      [&](bool f) { second.push_back(f); });
  loop.runUntilIdle();
  // The takeover reports the first animation as unfinished once the loop runs, without waiting for
  // its duration.
  EXPECT_EQ(first, std::vector<bool>{false});
  advance(0.2);
  EXPECT_NEAR(child->layer().presentation().position.x, 30, 1e-9);
  advance(0.2);
  EXPECT_EQ(second, std::vector<bool>{true});

  // Without any change the completion still waits for the duration; without animation nothing animates.
  std::vector<bool> idle;
  View::animate(
      0.3, [] {}, [&](bool f) { idle.push_back(f); });
  advance(0.2);
  EXPECT_TRUE(idle.empty());
  advance(0.1);
  EXPECT_EQ(idle, std::vector<bool>{true});
  // The inner call wins over the animation around it: the alpha changes in the model and no
  // animation is added.
  View::animate(0.3, [&] { View::performWithoutAnimation([&] { child->setAlpha(0.5); }); });
  EXPECT_FALSE(child->layer().hasAnimations());
}

TEST_F(ViewsAnimationTest, SpringAnimationSettlesInItsDuration) {
  auto view = View::make(Rect{0, 0, 10, 10});
  std::vector<bool> done;
  View::animateWithSpring(
      0.5, 0, 0.5, 0, {},
      [&] {
        view->setCenter({105, 5});
      },
      [&](bool f) { done.push_back(f); });
  double peak = 0;
  // Samples 49 steps of 0.01, one short of the 0.5 duration. The peak has to be gathered on the
  // way, because the overshoot is over by the time the view rests.
  for (int i = 0; i < 49; ++i) {
    advance(0.01);
    peak = std::max(peak, view->layer().presentation().position.x);
  }
  EXPECT_GT(peak, 105);  // under-damped: it overshoots
  EXPECT_TRUE(done.empty());
  advance(0.01);
  EXPECT_EQ(done, std::vector<bool>{true});
  // An exact comparison: once the spring is done the model value is shown, with no remaining
  // swing.
  EXPECT_EQ(view->layer().presentation().position, (Point{105, 5}));
}

}  // namespace
}  // namespace platform::ui::test
