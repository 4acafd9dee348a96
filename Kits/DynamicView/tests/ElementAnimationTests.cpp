/*
 * Plays element animations on a 100 by 50 view and checks the result in simulated time. A test
 * builds parameters with a style and loop count, may prepare the view, which puts it in its
 * starting state, then plays and advances the loop by hand. Results are read from the play
 * counter, the view's transform, alpha and frame, or its layers. The fixture's view is reused
 * within a test, so state left by one animation is still there for the next.
 */
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/OrvikView.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Animation/AnimationGroup.h>
#include <Platform/UI/Views/ShapeLayer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace orvik {
namespace {

using namespace std::chrono_literals;
namespace ui = platform::ui;

// The setter takes the style as a plain unsigned number, hence the cast; this is also how a value
// outside the enum can be passed in. The duration is in seconds.
std::shared_ptr<AnimationParameters> animation(AnimationStyle style, std::int32_t loop, float duration = 0.4f) {
  auto p = std::make_shared<AnimationParameters>();
  p->setAnimationStyle(static_cast<std::uint64_t>(style));
  p->setAnimationDuration(duration);
  p->setAnimationLoop(loop);
  p->setAnimationMutliplier(1.1f);
  return p;
}

class AnimationFixture : public ::testing::Test {
 protected:
  std::shared_ptr<OrvikView> view_ = [] {
    auto v = ui::View::make<OrvikView>();
    v->setFrame({10, 20, 100, 50});
    return v;
  }();
  platform::test::TestLoop loop_;
};

// For these styles the loop value counts repeats after the first play: 0 plays once, 3 plays four
// times, and -1 goes on until stopped.
TEST_F(AnimationFixture, ChainedStylesPlayLoopPlusOneTimes) {
  for (const auto style : {AnimationStyle::slideRight, AnimationStyle::zoom, AnimationStyle::blink,
                           AnimationStyle::fadeIn, AnimationStyle::shake}) {
    for (const std::int32_t loop : {0, 1, 3}) {
      auto p = animation(style, loop);
      p->prepareForAnimationOnView(*view_);
      p->playAnimationOnView(*view_);
      loop_.advance(20s);
      EXPECT_EQ(p->currentNBLoop(), loop + 1) << "style " << static_cast<int>(style) << " loop " << loop;
    }
    auto endless = animation(style, -1);
    endless->playAnimationOnView(*view_);
    loop_.advance(10s);
    EXPECT_GT(endless->currentNBLoop(), 5) << "style " << static_cast<int>(style);
    endless->stopCurrentAnimation();
    // A stop lets the play in progress finish, so the count is noted only after two more seconds;
    // from then on it must not move.
    loop_.advance(2s);
    const auto stoppedAt = endless->currentNBLoop();
    loop_.advance(10s);
    EXPECT_EQ(endless->currentNBLoop(), stoppedAt);
  }
}

TEST_F(AnimationFixture, ShakeTurnsPlusEightZeroMinusEightZeroAndFinishesAfterAStop) {
  auto p = animation(AnimationStyle::shake, -1, 0.5f);  // quarters of 125 ms
  p->playAnimationOnView(*view_);
  // For a rotation, a is the cosine and b the sine, so atan2(b, a) gives back the signed angle in
  // radians.
  const auto angle = [this] { return std::atan2(view_->transform().b, view_->transform().a); };
  // Runs what is due without moving time. The view's transform already holds the target of the
  // first quarter step, although the movement towards it has just begun.
  loop_.runUntilIdle();
  EXPECT_NEAR(angle(), AnimationParameters::kShakeAngle, 1e-9);
  loop_.advance(125ms);
  EXPECT_NEAR(angle(), 0, 1e-9);
  loop_.advance(125ms);
  EXPECT_NEAR(angle(), -AnimationParameters::kShakeAngle, 1e-9);
  // The stop comes at 250 ms, halfway through a 500 ms shake. The last step still brings the angle
  // back to 0, so the view is not left tilted, and no second shake is counted.
  p->stopCurrentAnimation();  // the running shake finishes its four steps
  loop_.advance(125ms);
  EXPECT_NEAR(angle(), 0, 1e-9);
  loop_.advance(5s);
  EXPECT_EQ(p->currentNBLoop(), 1);
  EXPECT_NEAR(angle(), 0, 1e-9);
}

TEST_F(AnimationFixture, LaterShakesWaitTheLoopDelay) {
  auto p = animation(AnimationStyle::shake, 1, 0.5f);
  p->setAnimationInitialDelay(1);
  p->setAnimationLoopDelay(2);
  p->playAnimationOnView(*view_);
  // Reads the presentation transform, which shows the value in the middle of a movement. The
  // view's own transform jumps to each step's target and could not show whether a movement has
  // begun.
  const auto shown = [this] {
    const auto t = view_->layer().presentation().transform;
    return std::atan2(t.b, t.a);
  };
  // The first shake ends at 1 + 0.5 = 1.5 s, and the counter already reads 2 although the second
  // has to wait out the 2 s loop delay until 3.5 s. The checks at 3.4 s and 3.55 s lie on either
  // side of that moment.
  loop_.advance(1500ms);  // initial delay, then four quarter steps
  EXPECT_EQ(p->currentNBLoop(), 2);
  loop_.advance(1900ms);
  EXPECT_NEAR(shown(), 0, 1e-9);  // still waiting out the loop delay
  loop_.advance(150ms);
  EXPECT_GT(shown(), 0.01);  // the second shake has begun
}

TEST_F(AnimationFixture, FadeInReturnsToTheFirstCapturedAlpha) {
  // A value other than 1 shows that the fade returns to the view's own alpha and not to full
  // opacity. Preparing and playing a second time must end at 0.6 again.
  view_->setAlpha(0.6);
  auto p = animation(AnimationStyle::fadeIn, 0);
  p->prepareForAnimationOnView(*view_);
  EXPECT_DOUBLE_EQ(view_->alpha(), 0);
  p->playAnimationOnView(*view_);
  loop_.advance(1s);
  EXPECT_NEAR(view_->alpha(), 0.6, 1e-6);
  p->prepareForAnimationOnView(*view_);
  EXPECT_DOUBLE_EQ(view_->alpha(), 0);
  p->playAnimationOnView(*view_);
  loop_.advance(1s);
  EXPECT_NEAR(view_->alpha(), 0.6, 1e-6);
}

TEST_F(AnimationFixture, SlidesReturnToTheFirstPosition) {
  platform::DeviceProfile device = platform::DeviceProfile::current();
  auto p = animation(AnimationStyle::slideRight, 0);
  p->prepareForAnimationOnView(*view_);
  // Preparing moves the view just past the right edge of the screen, and playing brings it back to
  // the frame it had before.
  EXPECT_DOUBLE_EQ(view_->frame().minX(), device.screenWidth);
  p->playAnimationOnView(*view_);
  loop_.advance(1s);
  EXPECT_EQ(view_->frame(), (ui::Rect{10, 20, 100, 50}));
  auto up = animation(AnimationStyle::slideUp, 0);
  up->prepareForAnimationOnView(*view_);
  // The view is 50 high, so a top of -50 puts it just above the upper edge.
  EXPECT_DOUBLE_EQ(view_->frame().minY(), -50);
}

TEST_F(AnimationFixture, BounceUsesItsKeyAndRepeatsByItself) {
  struct Case {
    std::int32_t loop;
    double repeatCount;
  };
  // Here the loop value is the repeat count itself, unlike the chained styles: 1 plays once and 3
  // three times, while 0 and -1 both repeat forever.
  for (const Case c :
       {Case{0, ui::Animation::kRepeatForever}, Case{1, 1}, Case{3, 3}, Case{-1, ui::Animation::kRepeatForever}}) {
    auto p = animation(AnimationStyle::bounce, c.loop);
    p->setAnimationLoopDelay(0.5f);
    p->playAnimationOnView(*view_);
    loop_.runUntilIdle();
    // The cases run on one view, so each new animation must take the place of the previous one
    // under this key for the values below to hold.
    const auto added = view_->layer().animation(AnimationParameters::kBounceAnimationKey);
    ASSERT_TRUE(added) << c.loop;
    EXPECT_EQ(added->repeatCount, c.repeatCount);
    // 0.4 s of movement plus 0.5 s of loop delay: the pause is part of the repeated duration.
    EXPECT_NEAR(added->duration, 0.9, 1e-6);
  }
  auto stopped = animation(AnimationStyle::bounce, 0);
  // Takes away the animation left by the loop above, so the lookup at the end can only find one
  // added by this play.
  view_->layer().removeAnimation(AnimationParameters::kBounceAnimationKey);
  stopped->stopCurrentAnimation();
  stopped->playAnimationOnView(*view_);  // a play request clears the stop
  loop_.runUntilIdle();
  EXPECT_TRUE(view_->layer().animation(AnimationParameters::kBounceAnimationKey));
}

TEST_F(AnimationFixture, ReplayedStripesReplaceTheirLayers) {
  auto p = animation(AnimationStyle::shinyStripes, 0);
  // Counts shape layers only, so sublayers of other kinds do not disturb the result.
  const auto stripes = [this] {
    std::size_t n = 0;
    for (const auto& layer : view_->layer().sublayers())
      if (std::dynamic_pointer_cast<ui::ShapeLayer>(layer)) ++n;
    return n;
  };
  p->playAnimationOnView(*view_);
  EXPECT_EQ(stripes(), 2u);
  p->playAnimationOnView(*view_);
  p->playAnimationOnView(*view_);
  EXPECT_EQ(stripes(), 2u);
  EXPECT_TRUE(view_->clipsToBounds());
  // The expected width of 30 is the sum of the last two arguments, 10 + 20, starting at x = -60.
  const auto path = AnimationParameters::stripePathWithFrame({}, {-60, 50}, 10, 20);
  EXPECT_EQ(path.bounds(), (ui::Rect{-60, 0, 30, 50}));
}

TEST_F(AnimationFixture, ElementViewsForwardInListOrderAndUnknownStylesDoNothing) {
  auto zoom = animation(AnimationStyle::zoom, 0);
  auto fade = animation(AnimationStyle::fadeIn, 0);
  view_->setAlpha(1);
  view_->setAnimationParameters({zoom, fade});
  view_->prepareForAnimations();
  // Both animations have prepared the same view: the zoom has scaled it to nothing and the fade
  // has made it transparent. Neither undoes the other, and each restores its own property when
  // played.
  EXPECT_EQ(view_->transform(), ui::AffineTransform::scale(0, 0));
  EXPECT_DOUBLE_EQ(view_->alpha(), 0);
  view_->startAnimation();
  loop_.advance(1s);
  EXPECT_EQ(view_->transform(), ui::AffineTransform::scale(1, 1));
  EXPECT_NEAR(view_->alpha(), 1, 1e-6);

  // 42 is outside the styles used here. Preparing and playing it must neither move the view nor
  // count a play.
  auto unknown = animation(static_cast<AnimationStyle>(42), 0);
  const ui::Rect before = view_->frame();
  unknown->prepareForAnimationOnView(*view_);
  unknown->playAnimationOnView(*view_);
  loop_.advance(1s);
  EXPECT_EQ(view_->frame(), before);
  EXPECT_EQ(unknown->currentNBLoop(), 0);
}

}  // namespace
}  // namespace orvik
