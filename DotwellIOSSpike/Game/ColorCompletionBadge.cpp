/*
 * Plays the celebration from on/off state flags: each body maps its flags to scale, opacity and
 * offset, and onAppear flips them inside animations. Later steps go through badgeAfter, which
 * queues them on the main run loop. The badge stacks the bubbles under its own disc, but each
 * bubble runs its own timers, set by its index.
 */
#include <Game/ColorCompletionBadge.h>

#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

double badgeScaleNow() { return platform::DeviceProfile::current().screenHeight / 812; }

void badgeAfter(double seconds, std::function<void()> step) {
  const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  platform::Clock::shared().schedule(delay, platform::RunLoop::main().executor(), std::move(step));
}

}  // namespace

// Spreads the seven bubbles evenly around a circle, with uneven but repeatable distances and burst
// times. For k = 3 and u = 1 the angle is 3/7 of a turn, the distance 33 % 18 + 26 = 41 and the
// burst comes at 0.3 s; k = 2 gives 30 and 0.5 s.
CompletionBubbleMotion CompletionBubbleMotion::of(std::int64_t k, double u) {
  const double theta = static_cast<double>(k) / 7 * 2 * std::numbers::pi;
  const double r = u * static_cast<double>((11 * k) % 18 + 26);
  return {.dx = r * std::cos(theta), .dy = r * std::sin(theta), .burstAfter = 0.3 + 0.1 * static_cast<double>(k % 3)};
}

decl::AnyView CompletionBubble::body() const {
  const double u = badgeScaleNow();
  const auto motion = CompletionBubbleMotion::of(seed, u);
  const bool isOut = *out, isPopped = *popped;
  // Popped is tested before out because out stays true after the burst.
  return decl::Circle()
      .fill(color)
      .frame(9 * u, 9 * u)
      .scaleEffect(isPopped ? 2.0 : (isOut ? 1.0 : 0.01))
      .opacity(isPopped ? 0 : 0.9)
      .offset(isOut ? motion.dx : 0, isOut ? motion.dy : 0)
      .onAppear([outState = out, poppedState = popped, d = motion.burstAfter] {
        // The flight lasts as long as the delay before the pop, so the bubble bursts just as it
        // arrives.
        decl::withAnimation(decl::Animation::easeOut(d), [&] { outState.set(true); });
        badgeAfter(d, [poppedState] {
          decl::withAnimation(decl::Animation::easeOut(0.15), [&] { poppedState.set(true); });
          SFXPlayer::shared().playBubblePop();
        });
      });
}

decl::AnyView ColorCompletionBadge::body() const {
  const double u = badgeScaleNow();
  std::vector<decl::AnyView> layers;
  for (std::int64_t i = 0; i < 7; ++i) layers.push_back(decl::AnyView(CompletionBubble(color, i)).id(i));
  // Added after the bubbles so that the disc covers them while they start at its centre. The
  // shortest flight, 26u, ends just past the disc's 25u radius.
  layers.push_back(
      decl::ZStack(
          {decl::Circle().fill(color).frame(50 * u, 50 * u),
           decl::VStack(
               {decl::Text(std::to_string(number)).font(AppFont::appRounded(13 * u, platform::ui::FontWeight::Bold)),
                decl::Image::system("checkmark")
                    .toView()
                    .font(platform::ui::Font::system(15 * u, platform::ui::FontWeight::Black))},
               0)
               .foregroundColor(textColor)})
          .scaleEffect(*shown ? 1 : 0.01)
          .opacity(*fading ? 0 : 1));
  return decl::ZStack(std::move(layers)).onAppear([shownState = shown, fadingState = fading] {
    SFXPlayer::shared().play("bubbleAppear", 1.0F, 0.2F);
    decl::withAnimation(decl::Animation::easeOut(0.3), [&] { shownState.set(true); });
    // The haptic plays even when the badge has gone meanwhile; the fade only changes the view's
    // own state, which is dropped with it.
    badgeAfter(0.6, [] { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); });
    // Starting at 0.6 s and lasting 0.15 s, the fade is over at 0.75 s, before the screen removes
    // the badge.
    badgeAfter(0.6,
               [fadingState] { decl::withAnimation(decl::Animation::easeIn(0.15), [&] { fadingState.set(true); }); });
  });
}

}  // namespace dotwell
