/*
 * Computes and stacks the layers of the coach mark for the current phase. `body` reads the device
 * size once, derives k and passes it to static helpers, which work out the hole, the bubble, the
 * lift and the hand's pose from their arguments alone. Layers are pushed from back to front: veil,
 * hole target, bubble, hand. The only state is the start time of the hand's cycle, which `body`
 * reads and its appear and phase handlers write.
 */
#include <Progress/BonusTutorialOverlay.h>

#include <Progress/BonusInventory.h>
#include <Progress/TutorialSpotlightScrim.h>

#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;

namespace {
// Used by both the phase-1 scrim and the later top band, so the veil keeps one strength across the
// steps.
constexpr double kTutorialVeilOpacity = 0.698;
}  // namespace

// A tool's button gets a hole 4k wider on each side with fixed 20k corners. Without a tool the
// frame shrinks by a tenth on each side and the radius is half the shorter side, so a 50 x 50
// frame gives a 40 x 40 circle of radius 20.
BonusTutorialOverlay::Hole BonusTutorialOverlay::phaseOneHole(std::optional<BoardTool> tool, Rect buttonFrame,
                                                              double k) {
  if (tool) return {buttonFrame.insetBy(-4 * k, -4 * k), 20 * k};
  const Rect hole = buttonFrame.insetBy(buttonFrame.width() * 0.1, buttonFrame.height() * 0.1);
  return {hole, std::min(hole.width(), hole.height()) / 2};
}

// A later phase without a board target falls back to the button, so there is always a point to aim
// at.
Point BonusTutorialOverlay::spotlightCenter(std::int64_t phase, Rect buttonFrame, std::optional<Point> boardTarget) {
  if (phase != 1 && boardTarget) return *boardTarget;
  return buttonFrame.center();
}

bool BonusTutorialOverlay::swipes(std::int64_t phase, std::optional<BoardTool> tool, std::optional<Point> boardTarget) {
  return phase == 2 && boardTarget && (!tool || *tool == BoardTool::magicFinger);
}

// `u` is the fraction of the current second and `v` a triangle wave over it: 0 at the start, 1 at
// half a second, 0 again at the end, so the motion loops without a jump.
BonusTutorialOverlay::HandPose BonusTutorialOverlay::handPose(bool swiping, double elapsed, double k) {
  const double u = elapsed - std::floor(elapsed);
  const double v = 2 * (u <= 0.5 ? u : 1 - u);
  // The swipe runs from 25k left and 25k below the target to 25k right and 25k above it, then
  // back; at 0.25 s `v` is 0.5 and both offsets are 0.
  if (swiping) return {1, -45 + 5 * v, (50 * v - 25) * k, (25 - 50 * v) * k};
  // The tap rests until `v` passes 0.66, so the finger moves only in the middle third of the
  // second. Fully pressed, the hand is at 0.9 scale and its offset has gone from 13k to 7k, closer
  // to the target.
  const double p = std::clamp((v - 0.66) / 0.34, 0.0, 1.0);
  return {1 - 0.1 * p, -35 - 10 * p, (13 - 6 * p) * k, (13 - 6 * p) * k};
}

// Example on a pad with k = 1, height 812 and no inset: the phone's place is y = 584 and the card
// spans 536 to 635. A centred button with its top at 620 meets the card, so the bubble moves to
// 620 - 67 = 553 while the hole shows. With its top at 700 it is clear, and the bubble comes down
// to 633.
Point BonusTutorialOverlay::bubbleCenter(platform::ui::Size screen, double bottomInset, Rect buttonFrame, bool pad,
                                         bool holeShown) {
  const double k = screen.height / 812;
  const Point phone{screen.width / 2, screen.height - bottomInset - 180 * k - 48 * k};
  // An empty button frame gives nothing to align with, so a pad then uses the phone's place too.
  if (!pad || buttonFrame.height() <= 0) return phone;
  // 16k between the bubble's lip and the top of the button.
  const double above = buttonFrame.minY() - 16 * k - 3 * k - 48 * k;
  // The card with its lip at the phone's place: on a pad the booster row reaches up into it, so a
  // spotlit booster under it (its hole 4k wider) would be covered; the bubble then rises above it.
  // Once the hole is gone (the next step, the HUD hidden) nothing is under the card to keep clear.
  const Rect card(phone.x - 327 * k / 2, phone.y - 48 * k, 327 * k, 96 * k + 3 * k);
  if (card.intersects(buttonFrame.insetBy(-4 * k, -4 * k))) return holeShown ? Point{phone.x, above} : phone;
  // Otherwise (a palette swatch, below the board) it comes down to the button, never higher than
  // the phone's place.
  return {phone.x, std::max(phone.y, above)};
}

double BonusTutorialOverlay::handLift(Point centre, double screenHeight, double k) {
  // The frame's centre sits 32k below the spotlight, half its 80k below that, and the tapping
  // motion pushes it at most 13k further down; a margin of 4k keeps the wrist in view.
  const double lowest = centre.y + 32 * k + 40 * k + 13 * k;
  // With k = 1 and height 812, a spotlight at y = 780 has its lowest point at 865 and is lifted by
  // 57; down to y = 723 the lift is 0.
  return std::min(0.0, screenHeight - 4 * k - lowest);
}

// An explicit key wins over the tool's definition, even when it is an empty string. The definition
// may be null, hence the check before each use.
std::string BonusTutorialOverlay::textKey() const {
  const auto* def = tool ? BonusInventory::definition(*tool) : nullptr;
  if (phase == 1) return firstTextKey ? *firstTextKey : def ? std::string(def->tutorialFirstText) : std::string();
  return secondTextKey ? *secondTextKey : def ? std::string(def->tutorialSecondText) : std::string();
}

decl::AnyView BonusTutorialOverlay::body() const {
  const auto& device = platform::DeviceProfile::current();
  const double k = device.screenHeight / 812;
  const double w = device.screenWidth;
  const double h = device.screenHeight;
  const double top = device.safeArea.top;
  const double bottom = device.safeArea.bottom;

  std::vector<decl::AnyView> layers;
  if (phase == 1) {
    const auto hole = phaseOneHole(tool, buttonFrame, k);
    // The veil swallows its touches; only the hole answers.
    layers.push_back(
        decl::AnyView(TutorialSpotlightScrim(Color::whiteColor(), kTutorialVeilOpacity, hole.rect, hole.cornerRadius))
            .contentShape(decl::Rectangle())
            .onTapGesture([] {})
            .frame(w, h)
            .position(w / 2, h / 2));
    auto tap = onPhaseOneTap;
    // Must come after the veil, whose tap area is the whole screen, hole included; underneath it,
    // this target would get no taps. The fill is practically invisible.
    layers.push_back(decl::RoundedRectangle(hole.cornerRadius)
                         .fill(Color::whiteColor().withAlpha(0.001))
                         .frame(hole.rect.width(), hole.rect.height())
                         .contentShape(decl::RoundedRectangle(hole.cornerRadius))
                         .onTapGesture([tap] {
                           if (tap) tap();
                         })
                         .position(hole.rect.midX(), hole.rect.midY())
                         .accessibilityIdentifier("tutorial.spotlight"));
  } else {
    // The band is the only layer here that takes touches, since the bubble and the hand refuse
    // them; the board below it therefore still gets its own.
    const double band = top + 112 * k;
    layers.push_back(decl::Rectangle()
                         .fill(Color::whiteColor().withAlpha(kTutorialVeilOpacity))
                         .frame(w, band)
                         .contentShape(decl::Rectangle())
                         .onTapGesture([] {})
                         .position(w / 2, band / 2));
  }

  auto card = decl::ZStack({decl::RoundedRectangle(24 * k).fill(Color::rgb(229, 229, 229)).offset(0, 3 * k),
                            decl::RoundedRectangle(24 * k).fill(Color::whiteColor()),
                            decl::RoundedRectangle(24 * k).stroke(Color::rgb(229, 229, 229), 2 * k),
                            decl::Text(OverlayStrings::localized(textKey()))
                                .font(AppFont::appRounded(22 * k, platform::ui::FontWeight::Bold))
                                .foregroundColor(Color::rgb(75, 75, 75))
                                .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                .minimumScaleFactor(0.5)
                                .padding(16 * k)});
  const Point bubble = bubbleCenter({w, h}, bottom, buttonFrame, device.idiom == platform::DeviceProfile::Idiom::Pad,
                                    phase == 1);
  layers.push_back(card.frame(327 * k, 96 * k).position(bubble.x, bubble.y).allowsHitTesting(false));

  const Point centre = spotlightCenter(phase, buttonFrame, boardTarget);
  const double lift = handLift(centre, h, k);
  const bool swiping = swipes(phase, tool, boardTarget);
  const auto started = *animationStartedAt;
  // The tick's argument is ignored: each tick derives the pose from the monotonic clock, so a late
  // or dropped frame doesn't slow the cycle.
  auto hand = decl::TimelineView(
      [started, swiping, k](double) {
        const double elapsed =
            std::chrono::duration<double>(platform::Clock::shared().monotonicNow() - started).count();
        const auto pose = handPose(swiping, elapsed, k);
        return decl::Image("tutorial_finger")
            .resizable()
            .renderingMode(platform::ui::RenderingMode::Original)
            .aspectRatio(std::nullopt, decl::AspectMode::Fit)
            .frame(80 * k, 80 * k)
            .scaleEffect(pose.scale, pose.scale, decl::UnitPoint{0.4, 0.1})
            .rotationEffect(pose.rotation * std::numbers::pi / 180, decl::UnitPoint{0.4, 0.1})
            .offset(pose.dx, pose.dy);
      },
      1.0 / 60);
  // The 8k and 32k put the image's anchor (0.4, 0.1) on the spotlight: across, 8k - 40k + 32k = 0,
  // and down, 32k - 40k + 8k = 0. The animation is keyed on the target, so a new target is reached
  // by a glide of half a second.
  layers.push_back(
      hand.position(centre.x + 8 * k, centre.y + 32 * k + lift)
          .animation(decl::Animation::timingCurve(0.37, 0, 0.63, 1, 0.5), std::pair(centre.x, centre.y + lift))
          .opacity(fingerVisible ? 1 : 0)
          .allowsHitTesting(false));

  auto startedState = animationStartedAt;
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading())
      .frame(w, h, decl::Alignment::topLeading())
      .ignoresSafeArea()
      .onAppear([startedState] { startedState.set(platform::Clock::shared().monotonicNow()); })
      .onChange<std::int64_t>(phase, [startedState](const std::int64_t&, const std::int64_t&) {
        startedState.set(platform::Clock::shared().monotonicNow());
      });
}

}  // namespace dotwell
