/*
 * Runs the animations of an element view by two mechanisms. The chained styles count each play
 * through beginPlay and start the next one from the completion of the last, so the play counter
 * and the stop flag steer them between plays. The layer styles hand their whole repetition to one
 * animation group and leave the counter alone. Callers prepare first and play second: preparing
 * puts the view in its starting state and records the position or alpha that slides and fade-in
 * later return to. AnimationProtocol passes each request on to the parameters in its list.
 */
#include <DynamicView/AnimationParameters.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/AnimationGroup.h>
#include <Platform/UI/Animation/BasicAnimation.h>
#include <Platform/UI/Animation/KeyframeAnimation.h>
#include <Platform/UI/Views/ShapeLayer.h>
#include <Platform/UI/Views/View.h>

namespace orvik {

namespace ui = platform::ui;

namespace {

ui::AnimationOptions chainOptions() {
  ui::AnimationOptions options;
  options.allowUserInteraction = true;
  options.curve = ui::AnimationCurve::EaseInOut;
  return options;
}

// Self-repeating layer animations: begin after the initial delay, each repetition lasting the
// duration plus the loop delay; `loop` ≥ 1 repetitions, else endless.
std::shared_ptr<ui::AnimationGroup> repeatingGroup(std::shared_ptr<ui::Animation> member,
                                                   const AnimationParameters& p) {
  // The group outlasts its member by the loop delay, which makes the pause between repetitions:
  // duration 2 and loop delay 1 give a period of 3, with the member at rest for the last 1.
  auto group = std::make_shared<ui::AnimationGroup>(
      std::vector<std::shared_ptr<ui::Animation>>{std::move(member)},
      static_cast<double>(p.animationDuration()) + p.animationLoopDelay());
  group->beginTime = p.animationInitialDelay();
  // A loop of 0 repeats endlessly here, whereas in the chained styles it means a single play.
  group->repeatCount = p.animationLoop() >= 1 ? static_cast<double>(p.animationLoop()) : ui::Animation::kRepeatForever;
  return group;
}

}  // namespace

void AnimationParameters::prepareForAnimationOnView(ui::View& view) {
  // The enumeration has a fixed underlying type, so casting an unknown code is well defined; it
  // matches no case and the view stays as it is.
  const auto style = static_cast<AnimationStyle>(style_);
  switch (style) {
    case AnimationStyle::zoom:
      view.setTransform(ui::AffineTransform::scale(0, 0));
      break;
    case AnimationStyle::fadeIn:
    case AnimationStyle::fadeOut:
      // The alpha is recorded once, on the first call. Later calls may find the view already
      // faded, and reading it again would take that faded value as the base.
      if (!isBaseAlphaSet_) {
        baseAlpha_ = static_cast<float>(view.alpha());
        isBaseAlphaSet_ = true;
      }
      view.setAlpha(style == AnimationStyle::fadeIn ? 0.0 : baseAlpha_);
      break;
    case AnimationStyle::slideRight:
    case AnimationStyle::slideLeft:
    case AnimationStyle::slideUp:
    case AnimationStyle::slideDown: {
      ui::Rect frame = view.frame();
      // Recorded once for the same reason: after the first preparation the frame lies at the
      // slide's starting point, which must not become the target.
      if (!isBasePositionSet_) {
        basePosition_ = {frame.minX(), frame.minY()};
        isBasePositionSet_ = true;
      }
      const auto& device = platform::DeviceProfile::current();
      ui::Point origin{frame.minX(), frame.minY()};
      // The style names the side the view comes from, and the other coordinate is kept. With a
      // screen 400 wide and a view 100 wide at x 30, slideRight starts at x 400 and slideLeft at x
      // -100; both end at 30.
      if (style == AnimationStyle::slideRight) origin.x = device.screenWidth;
      if (style == AnimationStyle::slideLeft) origin.x = -frame.width();
      if (style == AnimationStyle::slideUp) origin.y = -frame.height();
      if (style == AnimationStyle::slideDown) origin.y = device.screenHeight;
      view.setFrame({origin.x, origin.y, frame.width(), frame.height()});
      break;
    }
    // These styles start from the view's current look, so there is nothing to set up.
    case AnimationStyle::blink:
    case AnimationStyle::bounce:
    case AnimationStyle::shake:
    case AnimationStyle::shinyStripes:
      break;
  }
}

void AnimationParameters::playAnimationOnView(ui::View& view) {
  // The counter must be back at 0 before a play begins, because the first play is recognised by
  // the counter being 1. Clearing the flag lets a stopped animation be started again.
  currentNBLoop_ = 0;
  stop_ = false;
  switch (static_cast<AnimationStyle>(style_)) {
    case AnimationStyle::slideRight:
    case AnimationStyle::slideLeft:
    case AnimationStyle::slideUp:
    case AnimationStyle::slideDown:
      playSlide(view);
      break;
    case AnimationStyle::zoom:
      playZoom(view);
      break;
    case AnimationStyle::blink:
      playBlink(view);
      break;
    case AnimationStyle::bounce:
      playBounce(view);
      break;
    case AnimationStyle::fadeIn:
      // The end value is the alpha recorded by the preparation; without that step it is still 0
      // and the view would fade to nothing.
      playFade(view, baseAlpha_);
      break;
    case AnimationStyle::fadeOut:
      playFade(view, 0);
      break;
    case AnimationStyle::shake:
      playShake(view);
      break;
    case AnimationStyle::shinyStripes:
      playShinyStripes(view);
      break;
    default:
      break;  // an unknown code plays nothing
  }
}

// Admits a play and counts it. With a loop of 2 the counter passes at 0, 1 and 2 and is refused at
// 3, so three plays run; a negative loop is never refused.
bool AnimationParameters::beginPlay() {
  if (!mayPlayAgain()) return false;
  ++currentNBLoop_;
  return true;
}

void AnimationParameters::playSlide(ui::View& view) {
  // Counting comes before animationDelay is read below, since that picks the initial delay when
  // the counter is 1 and the loop delay afterwards.
  if (!beginPlay()) return;
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  const ui::Point target = basePosition_;
  ui::View::animate(
      animationDuration(), animationDelay(), chainOptions(),
      [&view, target] {
        // Only the origin is animated; the size is taken from the current frame, so a resize since
        // the preparation is kept.
        const ui::Rect f = view.frame();
        view.setFrame({target.x, target.y, f.width(), f.height()});
      },
      [weakSelf, weakView](bool) {
        auto self = weakSelf.lock();
        auto v = weakView.lock();
        // The check for another play comes before preparing. Otherwise the view would be moved
        // back off screen after its last play, the next play would be refused, and it would stay
        // there.
        if (!self || !v || self->stop_ || !self->mayPlayAgain()) return;
        self->prepareForAnimationOnView(*v);
        self->playSlide(*v);
      });
}

void AnimationParameters::playZoom(ui::View& view) {
  if (!beginPlay()) return;
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  ui::View::animate(
      animationDuration(), animationDelay(), chainOptions(),
      [&view] { view.setTransform(ui::AffineTransform::scale(1, 1)); },
      [weakSelf, weakView](bool) {
        auto self = weakSelf.lock();
        auto v = weakView.lock();
        // As with slides, preparing after the last play would leave the view at scale 0.
        if (!self || !v || self->stop_ || !self->mayPlayAgain()) return;
        self->prepareForAnimationOnView(*v);
        self->playZoom(*v);
      });
}

void AnimationParameters::playBlink(ui::View& view) {
  if (!beginPlay()) return;
  // Read afresh at the start of each play; the previous play has by then brought the alpha back to
  // this value.
  const double restore = view.alpha();
  // One blink is two animations, out and back: a duration of 1 gives 0.5 each. The delay is
  // applied to the first half only.
  const double half = animationDuration() / 2.0;
  const double delay = animationDelay();
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  // The work runs on a later turn of the main loop, when the view may be gone, so it is reached
  // through weak pointers and not through the reference.
  platform::RunLoop::main().post([weakSelf, weakView, restore, half, delay] {
    auto v = weakView.lock();
    if (!v || weakSelf.expired()) return;
    ui::View::animate(
        half, delay, chainOptions(), [&v] { v->setAlpha(0); },
        [weakSelf, weakView, restore, half](bool) {
          auto v2 = weakView.lock();
          if (!v2 || weakSelf.expired()) return;
          ui::View::animate(
              half, 0, chainOptions(), [&v2, restore] { v2->setAlpha(restore); },
              [weakSelf, weakView](bool) {
                auto self = weakSelf.lock();
                auto v3 = weakView.lock();
                // The stop flag is looked at only after the second half, so a stop in mid-blink
                // still restores the alpha. The play limit is enforced by beginPlay in the next
                // call.
                if (!self || !v3 || self->stop_) return;
                self->playBlink(*v3);
              });
        });
  });
}

// Both fades share this chain and differ only in the end alpha: the recorded base for fading in, 0
// for fading out.
void AnimationParameters::playFade(ui::View& view, double endAlpha) {
  if (!beginPlay()) return;
  const double duration = animationDuration();
  const double delay = animationDelay();
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  platform::RunLoop::main().post([weakSelf, weakView, endAlpha, duration, delay] {
    auto v = weakView.lock();
    if (!v || weakSelf.expired()) return;
    ui::View::animate(
        duration, delay, chainOptions(), [&v, endAlpha] { v->setAlpha(endAlpha); },
        [weakSelf, weakView, endAlpha](bool) {
          auto self = weakSelf.lock();
          auto v2 = weakView.lock();
          if (!self || !v2 || self->stop_) return;
          self->playFade(*v2, endAlpha);
        });
  });
}

void AnimationParameters::playShake(ui::View& view) {
  if (stop_ || !beginPlay()) return;
  // Each of the four steps takes a quarter of the duration: 0.8 gives 0.2 a step.
  const double quarter = animationDuration() / 4.0;
  const double delay = animationDelay();
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  // Four steps, each started by the previous one's completion: +8°, 0, −8°, 0.
  struct Step {
    // A static function can name itself in its own completion, which a lambda cannot do directly.
    // The weak pointers passed from step to step keep neither object alive.
    static void run(std::weak_ptr<AnimationParameters> self, std::weak_ptr<ui::View> view, int index, double quarter,
                    double delay) {
      static constexpr double kAngles[] = {kShakeAngle, 0, -kShakeAngle, 0};
      auto v = view.lock();
      if (!v || self.expired()) return;
      const double angle = kAngles[index];
      ui::View::animate(
          quarter, index == 0 ? delay : 0.0, chainOptions(),
          [&v, angle] { v->setTransform(ui::AffineTransform::rotation(angle)); },
          [self, view, index, quarter](bool) {
            // The stop flag is not consulted between steps, so a stop lets the shake finish at
            // angle 0 and never leaves the view tilted.
            if (index < 3) {
              run(self, view, index + 1, quarter, 0);
              return;
            }
            auto s = self.lock();
            auto v2 = view.lock();
            if (!s || !v2 || s->stop_) return;
            s->playShake(*v2);
          });
    }
  };
  platform::RunLoop::main().post(
      [weakSelf, weakView, quarter, delay] { Step::run(weakSelf, weakView, 0, quarter, delay); });
}

void AnimationParameters::playBounce(ui::View& view) {
  if (stop_) return;
  std::weak_ptr<AnimationParameters> weakSelf = weak_from_this();
  std::weak_ptr<ui::View> weakView = view.weak_from_this();
  platform::RunLoop::main().post([weakSelf, weakView] {
    auto self = weakSelf.lock();
    auto v = weakView.lock();
    if (!self || !v) return;
    // With the anchor in the middle, the view grows around its centre.
    v->setAnchorPoint({0.5, 0.5});
    const ui::AffineTransform t = v->transform();
    const double m = self->animationMutliplier();
    // The keyframes last half the duration and autoreverse fills the other half. With a duration
    // of 1 and a multiplier of 1.2, the view swells to 1.2 times its size and returns within 0.5,
    // then does so again in reverse. The group's loop delay follows.
    auto keyframes = std::make_shared<ui::KeyframeAnimation>(
        "transform", std::vector<ui::AnimatableValue>{t, t.scaledBy(m, m), t}, self->animationDuration() / 2.0);
    keyframes->keyTimes = {0, 0.5, 1};
    keyframes->autoreverses = true;
    keyframes->timingFunction = ui::TimingFunction::easeInEaseOut();
    v->layer().addAnimation(repeatingGroup(keyframes, *self), kBounceAnimationKey);
  });
}

void AnimationParameters::playShinyStripes(ui::View& view) {
  // Mended: each play used to add two more stripe layers; the earlier play's stripes go first.
  for (const auto& weak : stripes_)
    if (auto layer = weak.lock()) layer->removeFromSuperlayer();
  stripes_.clear();

  const ui::Rect frame = view.frame();
  const double h = view.bounds().height();
  // The 60 matches the leftmost stripe's start at -60, so the sweep carries both stripes past the
  // right edge: in a view 200 wide, their lower left corners end at 200 and 220.
  auto sweep = std::make_shared<ui::BasicAnimation>("position.x", 0.0, view.bounds().width() + 60, animationDuration());
  // Both stripes carry the same group, so they move in step and keep their distance.
  const auto group = repeatingGroup(sweep, *this);
  struct StripeSpec {
    double x, width, opacity;
  };
  for (const StripeSpec spec : {StripeSpec{-60, 10, 0.1}, StripeSpec{-40, 20, 0.5}}) {
    auto stripe = ui::ShapeLayer::make();
    stripe->setPath(stripePathWithFrame(frame, {spec.x, h}, spec.width, 20));
    stripe->setFillColor(ui::Color::white(1));
    stripe->setStrokeColor(ui::Color::white(1));
    stripe->setOpacity(spec.opacity);
    stripe->addAnimation(group, kStripeAnimationKey);
    view.layer().addSublayer(stripe);
    // Held weakly: the layer tree owns the stripe, and this list only serves to find it again at
    // the next play.
    stripes_.push_back(stripe);
  }
  view.setNeedsLayout();
  view.layoutIfNeeded();
  // The stripes start and end outside the bounds and would show there without clipping.
  view.setClipsToBounds(true);
}

// Builds a slanted band from the start point up to y 0. Start (-60, 40), width 10 and incline 20
// give the corners (-60, 40), (-40, 0), (-30, 0) and (-50, 40).
ui::Path AnimationParameters::stripePathWithFrame(const ui::Rect&, ui::Point start, double width, double incline) {
  ui::Path path;
  path.moveTo(start);
  path.lineTo({start.x + incline, 0});
  path.lineTo({start.x + incline + width, 0});
  path.lineTo({start.x + width, start.y});
  path.close();
  return path;
}

void AnimationProtocol::startAnimation() {
  // The animations run side by side; none waits for an earlier one in the list to finish.
  for (const auto& p : animationParameters_) p->playAnimationOnView(animatedView());
}

void AnimationProtocol::stopAnimation() {
  // This only raises each stop flag. A chain notices it when its current play completes, so the
  // view is not frozen midway.
  for (const auto& p : animationParameters_) p->stopCurrentAnimation();
}

void AnimationProtocol::prepareForAnimations() {
  for (const auto& p : animationParameters_) p->prepareForAnimationOnView(animatedView());
}

}  // namespace orvik
