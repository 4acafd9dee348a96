/*
 * Draws the milestone panel and its info overlay from a snapshot of the store's counts. Each pass
 * of the panel's `body` builds one `MilestonePanelLook`, and the bar, markers, chests and action
 * are all derived from it, so they agree with each other. Taps change the view's state or the
 * store rather than the drawn elements: collecting may set `unlocked`, the info button sets
 * `showInfo`, and the next pass adds the matching layer. Sizes are design points multiplied by the
 * scale `d`, and closures capture copies of state handles and callbacks instead of the view
 * itself.
 */
#include <Results/MilestonePanelView.h>

#include <Results/GiftPanelView.h>
#include <Results/ResultsSupport.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/ColorMarkup.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PhaseCycle.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Progress/BonusInventory.h>
#include <Theme/AppFont.h>

#include <Content/AIGenerationAnalytics.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Blur.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Material.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/AttributedText.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

const Color kMilestoneGreen = Color::rgb(88, 204, 0);
const Color kMilestoneLastOutline = Color::rgb(81, 184, 2);
const Color kMilestoneLastGreyFill = Color::rgb(224, 224, 224);
const Color kMilestoneLastGreyOutline = Color::rgb(212, 212, 212);
const Color kMilestoneBackdrop = Color::black().withAlpha(0.392);

// The rotation effects here take radians while the design angles are in degrees: -40 becomes about
// -0.698.
double milestoneRadians(double degrees) { return degrees * std::numbers::pi / 180; }

// Template rendering discards the picture's own colours, so the shape takes `tint`. The picture is
// fitted inside a square of `side`, which callers pass already scaled.
decl::AnyView milestoneTemplateIcon(const std::string& name, double side, Color tint) {
  return decl::Image(name)
      .resizable()
      .renderingMode(platform::ui::RenderingMode::Template)
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .frame(side, side)
      .foregroundColor(tint);
}

// The icon sits in a square of 44 design points whose whole rectangle is the content shape, so a
// tap beside a 20-point glyph still counts. The ink colour set here serves an icon that arrives
// without a tint of its own, as the info symbol does.
decl::AnyView milestoneHeaderButton(decl::AnyView icon, std::function<void()> action, double d,
                                    std::string identifier) {
  auto label = std::move(icon)
                   .foregroundColor(palette::ink())
                   .frame(44 * d, 44 * d)
                   .contentShape(decl::AnyShape(decl::Rectangle()));
  return decl::Button(std::move(action), std::move(label))
      .buttonStyle(std::make_shared<const HapticCompositeFadeStyle>())
      .accessibilityIdentifier(std::move(identifier));
}

// The bar with its markers and chests; `width` is the bar's width in points.
decl::AnyView milestoneProgressBar(const MilestonePanelLook& look, double width, double d) {
  std::vector<decl::AnyView> layers;
  // The layers are pushed from back to front: the grey track, the green fill, the three markers,
  // then the chests.
  layers.push_back(decl::AnyView(decl::Capsule().fill(palette::borderGrey())).frame(width, 25 * d));
  const double fill = look.fill();
  // A fill of exactly zero draws no green at all. Any other is at least 25 wide, the bar's height,
  // so the capsule never gets narrower than a circle: on a 298-wide bar a share of 0.042 would be
  // about 12.5 and is drawn as 25.
  if (fill > 0)
    layers.push_back(decl::AnyView(decl::Capsule().fill(kMilestoneGreen))
                         .frame(std::max(25 * d, fill * width), 25 * d)
                         .accessibilityIdentifier("milestone.fill"));
  for (int k = 1; k <= 3; ++k) {
    const bool last = k == 3;
    const bool reached = look.isReached(k);
    // The third marker is larger and has its own grey fill and outline while unreached; the first
    // two keep a white outline in both states.
    const double side = (last ? 39 : 31) * d;
    Color fillColour = reached ? kMilestoneGreen : palette::borderGrey();
    Color stroke = Color::whiteColor();
    if (last) {
      fillColour = reached ? kMilestoneGreen : kMilestoneLastGreyFill;
      stroke = reached ? kMilestoneLastOutline : kMilestoneLastGreyOutline;
    }
    const double line = (last ? 3 : 2) * d;
    // The icon follows the collected count and the colours follow the reached count, so a
    // milestone that is reached but not yet collected shows a white gift on green. The
    // identifier's suffix tells the same three states apart.
    auto marker = decl::ZStack({decl::AnyView(decl::Circle().fill(fillColour)),
                                decl::AnyView(decl::Circle().strokeBorder(stroke, line)),
                                milestoneTemplateIcon(look.isCollected(k) ? "check" : "gift", (last ? 18 : 14) * d,
                                                      reached ? Color::whiteColor() : palette::iconGrey())})
                      .frame(side, side)
                      .accessibilityIdentifier("milestone.marker." + std::to_string(k) +
                                               (look.isCollected(k) ? ".collected"
                                                : reached           ? ".reached"
                                                                    : ""));
    // Markers are placed by their centre: 12.5 is half the bar's height, and the third one, at
    // position 1.0, is centred on the bar's right end.
    layers.push_back(std::move(marker).position(width * MilestonePanelLook::kPositions[k - 1], 12.5 * d));
  }
  for (int k = 1; k <= 3; ++k) {
    const bool collected = look.isCollected(k);
    // Both tests compare k with a count, so rewards are taken in order. With 2 reached and 1
    // collected, chest 1 is open, chest 2 shakes and chest 3 stays closed and still.
    const bool ready = look.isReached(k) && !collected;
    auto chest = decl::Image(MilestonePanelLook::chestPicture(k, collected))
                     .resizable()
                     .renderingMode(platform::ui::RenderingMode::Original)
                     .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                     .frame(100 * d, 100 * d);
    // The open picture is shifted 15 design points to the left of its milestone; the closed one is
    // centred on it.
    const double x = width * MilestonePanelLook::kPositions[k - 1] - (collected ? 15 * d : 0);
    // The position is applied outside the shaking view, so the rotation turns the chest within its
    // own 100-point frame and not around the bar.
    layers.push_back(decl::AnyView(ShakeWhenReady(ready, std::move(chest)))
                         .accessibilityIdentifier("milestone.chest." + std::to_string(k) + (ready ? ".ready" : ""))
                         .position(x, (k == 3 ? -67 : -63) * d));
  }
  // The inner frame fixes the coordinate space of the positions above to the bar itself. The outer
  // one reserves 80 in height with the bar at the bottom, 55 of it above the bar. A chest frame
  // centred 63 above the bar's top reaches 113, so the rest extends over the space above without
  // taking part in the layout.
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading())
      .frame(width, 25 * d, decl::Alignment::topLeading())
      .frame(std::nullopt, 80 * d, decl::Alignment::bottom());
}

// `collect` is used only in the collect case; the other two return plain text that runs nothing.
decl::AnyView milestoneActionView(MilestonePanelLook::Action action, std::function<void()> collect, double d) {
  switch (action) {
    case MilestonePanelLook::Action::collect:
      return PixelButton(
                 {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 13}, std::move(collect),
                 decl::AnyView(decl::Text(OverlayStrings::localized("achievements_collect"))).frame(135 * d, 44 * d))
          .accessibilityIdentifier("milestone.collect");
    case MilestonePanelLook::Action::tomorrow:
      return decl::Text(OverlayStrings::localized("milestone_tomorrow_text"))
          .font(AppFont::appRounded(17 * d, FontWeight::Bold))
          .foregroundColor(palette::greyText())
          .frame(std::nullopt, 48 * d)
          .accessibilityIdentifier("milestone.tomorrow");
    // Leaves the switch for the grey label below, which has the collect text and the collect
    // button's 135 by 44 size, so the panel's layout does not shift when the next milestone is
    // reached.
    case MilestonePanelLook::Action::waiting:
      break;
  }
  return decl::Text(OverlayStrings::localized("achievements_collect"))
      .font(AppFont::appRounded(17 * d, FontWeight::Heavy))
      .foregroundColor(Color::whiteColor())
      .frame(135 * d, 44 * d)
      .background(decl::RoundedRectangle(13 * d).fill(palette::borderGrey()))
      .allowsHitTesting(false)
      .accessibilityIdentifier("milestone.waiting");
}

// The tilt pivots on a point near the top of the picture, so that point stays almost in place
// while the lower part swings. Callers add their own offset and animation.
decl::AnyView milestoneFinger(double d) {
  return decl::Image("tutorial_finger")
      .resizable()
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .frame(50 * d, 50 * d)
      .rotationEffect(milestoneRadians(-40), decl::UnitPoint{0.4, 0.1});
}

// `width` is in design points and is scaled here, unlike the width of `milestoneProgressBar`,
// which arrives already scaled. The height is left free so that a long translation can wrap.
decl::AnyView milestoneMarkupText(std::string_view key, double width, double d) {
  return decl::Text(textRunsFromColorMarkup(OverlayStrings::localized(key)))
      .font(AppFont::appRounded(17 * d, FontWeight::Heavy))
      .foregroundColor(Color::whiteColor())
      .multilineTextAlignment(platform::ui::TextAlignment::Center)
      .frame(width * d, std::nullopt);
}

}  // namespace

// Copies the three values at one moment; the look does not follow later changes of the store.
MilestonePanelLook MilestonePanelLook::of(const MilestoneStore& store) {
  return {.reached = store.reachedMilestones(),
          .collected = store.collectedCount.get(),
          .progress = store.progressToNextMilestone()};
}

// Interpolates between the milestone positions, which are not evenly spaced. With 1 reached and a
// progress of 0.5 the result is 0.21 + (0.59 - 0.21) * 0.5 = 0.40; with none reached it is 0.105.
double MilestonePanelLook::fill() const {
  const std::int64_t r = std::clamp<std::int64_t>(reached, 0, 3);
  // Must come before the lookups below: with r at 3, the upper index would be past the end of
  // `kPositions`.
  if (r == 3) return 1;
  const double lower = r == 0 ? 0 : kPositions[static_cast<std::size_t>(r - 1)];
  const double upper = kPositions[static_cast<std::size_t>(r)];
  // `std::clamp` would hand a NaN back unchanged, so a non-finite progress is replaced by 0 first.
  // An infinite progress therefore counts as no progress, not as a full step.
  const double share = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
  return lower + (upper - lower) * share;
}

// The order of the tests matters: an uncollected reward comes before everything else. 2 reached
// and 1 collected gives collect, 3 and 3 gives tomorrow, 1 and 1 gives waiting.
MilestonePanelLook::Action MilestonePanelLook::action() const {
  if (collected < reached) return Action::collect;
  if (collected >= 3) return Action::tomorrow;
  return Action::waiting;
}

std::string MilestonePanelLook::chestPicture(int k, bool collected) {
  static constexpr std::array<std::string_view, 3> kBases{"gift_bronze", "gift_silver", "gift_gold"};
  // A k outside 1 … 3 is pulled to the nearest chest, so 0 gives bronze and 7 gives gold and the
  // index stays within the array.
  const auto index = static_cast<std::size_t>(std::clamp(k, 1, 3) - 1);
  return std::string(kBases[index]) + (collected ? "_open" : "_closed") + "_with_blur";
}

// The phases are tilt angles that die down from 3 degrees to 0, and the zeros at the end form a
// rest before the next shake. The lift is derived from the same phase, 2 design points up while
// the phase is tilted and 0 at rest, so the two motions stay together.
std::pair<double, double> ShakeWhenReady::at(double t) {
  static const PhaseCycle kChestShake{.phases = {0, 3, -3, 2, -2, 1, -1, 0, 0, 0},
                                      .secondsInto = [](double) { return 0.18; },
                                      .curve = platform::ui::TimingFunction::easeInEaseOut()};
  const auto moment = kChestShake.at(t);
  return {moment.value(), moment.derived([](double phase) { return phase == 0 ? 0.0 : -2.0; })};
}

decl::AnyView ShakeWhenReady::body() const {
  // An inactive view returns its content as it is, so no timeline runs for a chest that is not
  // ready.
  if (!active) return content;
  const double d = *ds;
  // Driven by the frame's time, so the shake needs no animation that would carry other changes.
  return decl::TimelineView([wrapped = content, d](double now) {
    // The angle depends on the frame's time alone and nothing is stored between frames. The lift
    // comes in design points and is scaled here.
    const auto [degrees, lift] = ShakeWhenReady::at(now);
    return wrapped.rotationEffect(milestoneRadians(degrees)).offset(0, lift * d);
  });
}

// The minimum of 8 equals the gauge's height. A value of 0.25 gives 65, while 0.01 or a NaN gives
// 8. There is no upper limit, so callers keep the value within 0 … 1.
double InfoGauge::fillWidth(double value) { return std::max(8.0, (std::isfinite(value) ? value : 0.0) * 260); }

decl::AnyView InfoGauge::body() const {
  const double d = *ds;
  std::vector<decl::AnyView> layers{
      decl::AnyView(decl::Capsule().fill(palette::borderGrey())).frame(260 * d, 8 * d),
      decl::AnyView(decl::Capsule().fill(kMilestoneGreen))
          .frame(fillWidth(value) * d, 8 * d)
          .accessibilityIdentifier("milestone.info.fill"),
  };
  for (int k = 1; k <= 3; ++k) {
    layers.push_back(decl::Image(MilestonePanelLook::chestPicture(k, false))
                         .resizable()
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(55 * d, 55 * d)
                         .position(260 * d * MilestonePanelLook::kPositions[static_cast<std::size_t>(k - 1)], -22 * d));
  }
  // The chests are 55 tall and centred 22 above the track, so they lie outside its 8-point frame.
  // The top padding makes room for them, or they would run into whatever stands above the gauge.
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading())
      .frame(260 * d, 8 * d, decl::Alignment::leading())
      .padding(decl::Edges::only(decl::Edge::Top), 44 * d);
}

decl::AnyView MilestoneInfoOverlay::body() const {
  const double d = *ds;
  // One flag drives each demonstration movement. It turns true once, on appearance, and the
  // repeating animation keeps the gauge, fingers and demo button moving between their two
  // positions from that single change.
  const bool tapped = *t;
  const auto ok = onOk;
  const auto tapping = decl::Animation::easeInOut(1).repeatForever(true);
  // Scales an element up when its own flag turns true. The starting scale is 0.001 rather than 0,
  // which keeps the transform invertible. The delays passed below, 0, 0.75 and 1.5 seconds, bring
  // in step 1, step 2 and the OK button one after another.
  auto grow = [](decl::AnyView v, bool in, double delay) {
    return std::move(v).scaleEffect(in ? 1 : 0.001).animation(decl::Animation::easeOut(0.25).delay(delay), in);
  };

  auto heartCard = decl::VStack({decl::Image("pixel_heart")
                                     .resizable()
                                     .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                     .frame(60 * d, 60 * d)},
                                5 * d)
                       .padding(8 * d)
                       .background(decl::RoundedRectangle(12 * d).fill(Color::whiteColor()))
                       .offset(-89 * d, 0);
  auto step1Picture =
      decl::ZStack(
          {std::move(heartCard),
           milestoneFinger(d).offset((tapped ? -52 : -62) * d, (tapped ? -8 : 2) * d).animation(tapping, tapped),
           milestoneMarkupText("milestone_info_popup_text_advance", 170, d).offset(75 * d, 0)})
          .frame(std::nullopt, 90 * d);
  // The gauge goes from 0.25 to 0.3, a fill of 65 to 78 design points, which stays just past the
  // first chest at 0.21.
  auto step1 = decl::VStack(
      {decl::AnyView(InfoGauge(tapped ? 0.3 : 0.25)).animation(tapping, tapped), std::move(step1Picture)}, 26 * d);

  // A picture of a button, not a control. When pressed, the whole button moves down by 3 and the
  // darker layer's own offset shrinks from 4 to 1; 0 + 4 and 3 + 1 are equal, so the lower edge
  // stays put while the face sinks onto it.
  auto demoButton = decl::Text(OverlayStrings::localized("achievements_collect"))
                        .font(AppFont::appRounded(17 * d, FontWeight::Heavy))
                        .foregroundColor(Color::whiteColor())
                        .frame(135 * d, 36 * d)
                        .background(
                            decl::ZStack({decl::AnyView(decl::RoundedRectangle(12 * d).fill(Color::rgb(23, 152, 213)))
                                              .offset(0, (tapped ? 1 : 4) * d),
                                          decl::AnyView(decl::RoundedRectangle(12 * d).fill(palette::blue()))}))
                        .offset(0, (tapped ? 3 : 0) * d)
                        .animation(tapping, tapped);
  auto step2Picture =
      decl::ZStack(
          {decl::blur(
               decl::AnyView(decl::Circle().fill(Color::rgb(217, 217, 217).withAlpha(0.55))).frame(200 * d, 200 * d),
               30 * d),
           std::move(demoButton),
           milestoneFinger(d)
               .scaleEffect(tapped ? 0.9 : 1)
               .offset(66 * d, (tapped ? 45 : 35) * d)
               .animation(tapping, tapped)})
          .frame(std::nullopt, 80 * d);
  // This gauge stands still at 0.715, beyond the second chest at 0.59, to show a reward that has
  // been reached.
  auto step2 = decl::VStack({decl::AnyView(InfoGauge(0.715)), std::move(step2Picture),
                             milestoneMarkupText("milestone_info_popup_text_collect", 295, d)},
                            24 * d);

  auto okButton = PixelButton({.variant = PixelButtonVariant::secondary, .fontSize = 17, .radius = 16}, ok,
                              decl::AnyView(decl::Text(platform::upperCased(OverlayStrings::localized("button_ok"),
                                                                            OverlayStrings::languageCode())))
                                  .frame(205 * d, 48 * d))
                      .accessibilityIdentifier("milestone.info.ok");

  auto column = decl::VStack(
      {decl::Text(OverlayStrings::localized("milestone_rewards_title"))
           .font(AppFont::appRounded(24 * d, FontWeight::Heavy))
           .foregroundColor(Color::whiteColor())
           .padding(decl::Edges::only(decl::Edge::Top), 40 * d),
       decl::Spacer(), grow(std::move(step1), *s1, 0).layoutPriority(1),
       decl::AnyView(decl::Spacer()).frame(std::nullopt, 70 * d),
       // The steps take their room before the spacers share what is left:
       // an equal share with them cut the second step's text to one line.
       grow(std::move(step2), *s2, 0.75).layoutPriority(1), decl::Spacer(),
       grow(std::move(okButton), *okIn, 1.5).padding(decl::Edges::only(decl::Edge::Bottom), 60 * d)},
      0);

  // The four changes land in one update of this view, which keeps one transaction per change of
  // a view: each element names its own animation for the flag it follows instead.
  auto appear = [tState = t, s1State = s1, s2State = s2, okState = okIn] {
    s1State.set(true);
    s2State.set(true);
    okState.set(true);
    tState.set(true);
  };
  return decl::ZStack({decl::AnyView(decl::MaterialView(decl::Material::UltraThin)).ignoresSafeArea(),
                       decl::AnyView(kMilestoneBackdrop)
                           .ignoresSafeArea()
                           .onTapGesture(ok)
                           .accessibilityIdentifier("milestone.info.backdrop"),
                       std::move(column)})
      .onAppear(appear)
      .accessibilityIdentifier("milestone.info");
}

decl::AnyView MilestonePanelView::body() const {
  const double d = *ds;
  const bool tablet = isTabletShape(*screen);
  const auto look = MilestonePanelLook::of(*store);
  const auto close = onClose;
  const auto infoState = showInfo;
  const auto unlockedState = unlocked;
  auto storeRef = store.get();

  auto header = decl::HStack({milestoneHeaderButton(milestoneTemplateIcon("close", 20 * d, palette::ink()), close, d,
                                                    "milestone.close")
                                  .padding(decl::Edges::only(decl::Edge::Leading), 8 * d),
                              decl::Spacer(),
                              milestoneHeaderButton(
                                  decl::AnyView(decl::Image::system("info.circle"))
                                      .font(platform::ui::Font::system(20 * d, FontWeight::Bold)),
                                  [infoState] {
                                    infoState.set(true);
                                    if (auto sender = ActivityReportSender::shared())
                                      sender->sendActivityReport("milestone_rewards_info_displayed", "");
                                  },
                                  d, "milestone.info.open")
                                  .padding(decl::Edges::only(decl::Edge::Trailing), 8 * d)})
                    .padding(decl::Edges::only(decl::Edge::Top), 12 * d);
  auto titles = decl::VStack({decl::Text(OverlayStrings::localized("milestone_rewards_title"))
                                  .font(AppFont::appRounded(22 * d, FontWeight::Heavy))
                                  .foregroundColor(palette::ink()),
                              decl::Text(OverlayStrings::localized("milestone_rewards_subtitle"))
                                  .font(AppFont::appRounded(16 * d, FontWeight::Bold))
                                  .foregroundColor(palette::greyText())
                                  .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                  .lineLimit(2)
                                  .minimumScaleFactor(0.85)
                                  .frame(decl::FrameBounds{.maxWidth = 320 * d})},
                             6 * d)
                    .padding(decl::Edges::only(decl::Edge::Top), 2 * d);
  // Only a drawing needs a follow-up here: it goes into `unlocked`, which adds the gift view on
  // the next pass. For any other reward `asDrawing` yields null and the panel simply redraws from
  // the store.
  auto collect = [storeRef, unlockedState] {
    const auto reward = storeRef->collectReward();
    if (const auto* post = reward.asDrawing()) unlockedState.set(*post);
  };
  const AdaptivePanelShape shape(tablet, 18 * d);
  // The panel has a fixed height of 394 design points, and the spacer takes what the header,
  // titles, bar and action leave. Only the background extends into the bottom safe area; the
  // content stays above it.
  auto panel =
      decl::VStack(
          {std::move(header), std::move(titles), decl::Spacer(0), milestoneProgressBar(look, 298 * d, d),
           decl::AnyView(Color::clear()).frame(std::nullopt, 24 * d), milestoneActionView(look.action(), collect, d)},
          0)
          .padding(decl::Edges::only(decl::Edge::Bottom), 26 * d)
          .frame(std::nullopt, 394 * d)
          .frame(decl::FrameBounds{.maxWidth = tablet ? 375 * d : decl::kInfinity})
          .background(
              decl::AnyView(shape.fill(Color::whiteColor())).ignoresSafeArea(decl::Edges::only(decl::Edge::Bottom)))
          .accessibilityIdentifier("milestone.panel");

  // Layer order decides what covers what: the backdrop lies under the panel, and the info overlay
  // and the gift view are appended after both.
  std::vector<decl::AnyView> layers{
      decl::AnyView(kMilestoneBackdrop)
          .ignoresSafeArea()
          .onTapGesture(close)
          .accessibilityIdentifier("milestone.backdrop"),
      std::move(panel),
  };
  if (*showInfo)
    layers.push_back(decl::AnyView(MilestoneInfoOverlay([infoState] {
                       infoState.set(false);
                     })).transition(decl::Transition::opacity()));
  if (const auto& post = *unlocked) {
    const auto play = onPlay;
    // Copied out of the state because the play closure clears that state before it hands the post
    // on; a reference into `unlocked` would no longer have a value by then.
    const CatalogPost won = *post;
    layers.push_back(decl::AnyView(GiftCollectView(
        won, OverlayStrings::localized("milestone_reward_unlocked_title"),
        OverlayStrings::localized("milestone_reward_unlocked_subtitle"),
        OverlayStrings::localized("milestone_color_now_button"), OverlayStrings::localized("button_not_now"), true,
        [unlockedState, play, won] {
          unlockedState.set(std::nullopt);
          // An empty `onPlay` is allowed; the gift view then just closes.
          if (play) play(won);
        },
        [unlockedState] { unlockedState.set(std::nullopt); })));
  }
  // The overlay opens by itself on the first appearance ever, without the info button's report.
  auto appear = [infoState] {
    auto& inventory = BonusInventory::shared();
    auto features = inventory.discoveredFeatures.get();
    // The discovery is stored before the overlay opens, so later appearances stop here even if the
    // overlay was never confirmed. The set is edited as a copy and written back whole through the
    // property's setter.
    if (features.contains(std::string(MilestonePanelLook::kInfoFeature))) return;
    features.insert(std::string(MilestonePanelLook::kInfoFeature));
    inventory.discoveredFeatures.set(std::move(features));
    inventory.save();
    infoState.set(true);
  };
  auto screenView =
      decl::ZStack(std::move(layers), tablet ? decl::Alignment() : decl::Alignment::bottom()).onAppear(appear);
  return bannerSuppressed(std::move(screenView), BannerSuppressionReason::milestone, true, true);
}

}  // namespace dotwell
