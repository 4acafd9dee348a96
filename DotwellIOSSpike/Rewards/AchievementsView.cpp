/*
 * Builds the achievements screen: a star card, grids of unfinished and finished achievements, and
 * layers above them for the details card, the gift panel and a flying star. What a tile or the
 * card shows is worked out from the store on each build, so neither keeps progress of its own.
 * Tiles, card and star bar report their frames in one named coordinate space, and a claim uses
 * those frames as the two ends of the star's flight. The claim then collects from the store, and a
 * timer ends the flight and pulses the bar. Opening and closing slide the whole stack while a
 * guard layer takes the taps.
 */
#include <Rewards/AchievementsView.h>

#include <Overlay/KitTimers.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PhaseCycle.h>
#include <Overlay/PixelButton.h>
#include <Progress/BonusRewardPanelView.h>
#include <Progress/CoinPill.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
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
using platform::ui::Point;
using platform::ui::Rect;

namespace {

// Frames are measured in this space and the star is positioned inside the stack that carries it,
// so a measured centre can be used as a star position without conversion.
constexpr const char* kAchievementsSpace = "achievements-animation";
const Color kAchievementsTextGrey = Color::rgb(76, 76, 76).withAlpha(0.6);
const Color kAchievementsCardGrey = Color::rgb(247, 247, 247);

// Tile frames by achievement id; a later report (the open details card) wins over the tile's.
struct AchievementClaimSourceFrameKey {
  using Value = AchievementsView::FrameMap;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) {
    for (const auto& [id, frame] : next) value[id] = frame;
  }
};

// The star card's bar; an empty report (not laid out yet) keeps the last one.
struct AchievementRewardSliderFrameKey {
  using Value = Rect;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) {
    if (next.width() > 0 && next.height() > 0) value = next;
  }
};

// False for a default or not yet laid out frame, which would otherwise send the star from or to a
// meaningless point.
bool achievementsFrameUsable(const Rect& r) { return r.width() > 0 && r.height() > 0; }

std::string achievementsWithNumber(std::string_view key, std::int64_t number) {
  std::string text = OverlayStrings::localized(key);
  const std::string value = std::to_string(number);
  // The search resumes after the inserted digits, so replaced text is not scanned again. With 12,
  // "{0} of {0}" becomes "12 of 12"; text without the placeholder comes back unchanged.
  for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
    text.replace(at, 3, value);
  return text;
}

// The 0.3 s here must match the 0.3 s timers in body's close and appear, which act when the slide
// is over.
decl::Animation achievementsSlide() { return decl::Animation::timingCurve(1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 0.3); }

// Ids count up from 1 and are not reused, so a delayed callback can tell its own flight from a
// later one.
std::uint64_t nextStarFlightId() {
  static std::uint64_t last = 0;
  return ++last;
}

// The slider's pulse: five eased steps of 0.04 s, then exactly 1 without an animation.
void pulseRewardSlider(decl::State<double> scale) {
  // With five scales the steps start at 0, 0.04, 0.08, 0.12 and 0.16 s, and the plain reset comes
  // at 0.2 s, just as the last step ends.
  for (std::size_t i = 0; i < std::size(kAchievementPulseScales); ++i) {
    runAfter(0.04 * static_cast<double>(i), [scale, value = kAchievementPulseScales[i]] {
      decl::withAnimation(decl::Animation::easeOut(0.04), [&] { scale.set(value); });
    });
  }
  runAfter(0.04 * static_cast<double>(std::size(kAchievementPulseScales)), [scale] { scale.set(1.0); });
}

// Bundles the store with the view's state handles, so that the free functions below and the button
// actions can carry them by value after body has returned. The shared pointer keeps the store
// alive for as long as such an action exists.
struct AchievementsStates {
  std::shared_ptr<AchievementsStore> store;
  decl::State<std::optional<AchievementStarFlight>> starFlight;
  decl::State<AchievementsView::FrameMap> frames;
  decl::State<Rect> slider;
  decl::State<double> sliderScale;
};

// Runs from the collect button of a tile or of the details card. It collects from the store in
// both outcomes below; the star flight is added only when both ends of its path are known.
void claimAchievement(const AchievementsStates& st, const AchievementInfo& info) {
  // There is room for one flight at a time, so a claim made while a star is in the air is dropped
  // and the button has to be tapped again.
  if (st.starFlight->has_value()) return;
  auto& store = *st.store;
  const auto tiers = static_cast<std::int64_t>(info.milestones.size());
  // Checked against the store at tap time, as the drawn button may be out of date. With 5 tiers, 2
  // collected and 3 reached, the claim goes on; with 3 collected and 3 reached, it stops. The min
  // keeps a stored count above the number of tiers from counting for more than all of them.
  if (std::min(tiers, store.collected(info.id)) >= store.reachedTierCount(info)) return;
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium);
  SFXPlayer::shared().play("achievement", 1.0F, 0.4F);
  // A local copy, which keeps the iterator found in it valid for the rest of the function.
  const auto frames = *st.frames;
  const auto source = frames.find(info.id);
  const Rect slider = *st.slider;
  // A missing frame costs only the animation: the tier is still collected, with 0 passed in place
  // of 0.8, and neither star nor pulse follows.
  if (source == frames.end() || !achievementsFrameUsable(source->second) || !achievementsFrameUsable(slider)) {
    store.collect(info, 0);
    return;
  }
  const AchievementStarFlight flight{.id = nextStarFlightId(),
                                     .startedAt = platform::Clock::shared().mediaTime(),
                                     .source = source->second.center(),
                                     .target = slider.center()};
  st.starFlight.set(flight);
  store.collect(info, 0.8);
  // Clearing the state takes the star off the screen, and the pulse starts at that same moment, as
  // if the star had struck the bar.
  runAfter(0.6, [flightState = st.starFlight, scale = st.sliderScale, id = flight.id] {
    const auto current = *flightState;
    // An empty state or another id means the flight this timer was set for is already gone, so a
    // newer star must not be cut short.
    if (!current || current->id != id) return;
    flightState.set(std::nullopt);
    pulseRewardSlider(scale);
  });
}

decl::AnyView achievementIcon(const std::string& name, double inset, bool grey, double s) {
  return decl::Image(name)
      .resizable()
      .renderingMode(platform::ui::RenderingMode::Original)
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .padding(inset * s)
      .grayscale(grey ? 1 : 0);
}

// The claimable icon's wobble: 0.45 s of damped swings, then 0.375 s at rest.
decl::AnyView shakingAchievementIcon(const std::string& name, double inset, double s) {
  // Nine swings of 0.05 s make the 0.45 s, and the three zero phases of 0.125 s make the 0.375 s,
  // so a cycle lasts 0.825 s. The leading zero belongs to the rest: it follows the two trailing
  // ones when the cycle wraps.
  static const PhaseCycle kIconShake{.phases = {0, 8, -7.2, 6.2, -5.2, 4.2, -3.2, 2.4, -1.6, 0.8, 0, 0},
                                     .secondsInto = [](double phase) { return phase == 0 ? 0.125 : 0.05; }};
  auto icon = achievementIcon(name, inset, false, s);
  // The icon is built once and only its rotation is worked out per tick. The angle depends on the
  // time alone, so claimable icons drawn at the same moment tilt alike. Phases are in degrees,
  // hence the conversion to radians.
  return decl::TimelineView(
      [icon](double now) { return icon.rotationEffect(kIconShake.at(now).value() * std::numbers::pi / 180); });
}

// Lengths before scaling; achievementBadge multiplies each by s. The card's set is 1.5 times the
// tile's, like its badge: 156 against 104.
struct AchievementBadgeMetrics {
  double lip, ring, inner, iconInset;
};
constexpr AchievementBadgeMetrics kTileBadge{2, 2, 8, 24};
constexpr AchievementBadgeMetrics kCardBadge{3, 3, 12, 36};

decl::AnyView achievementBadge(const AchievementInfo& info, const AchievementTileLook& look,
                               const AchievementBadgeMetrics& m, double s) {
  const Color c = look.color();
  auto icon = look.claimable ? shakingAchievementIcon(info.icon, m.iconInset, s)
                             : achievementIcon(info.icon, m.iconInset, look.locked, s);
  // Stacked from back to front: a coloured disc shifted down so that its lower edge shows as a
  // lip, a white disc with a coloured ring, a smaller ringed disc inset from it, and the icon.
  return decl::ZStack({decl::AnyView(decl::Circle().fill(c)).offset(0, m.lip * s),
                       decl::ZStack({decl::AnyView(decl::Circle().fill(Color::whiteColor())),
                                     decl::AnyView(decl::Circle().strokeBorder(c, m.ring * s))}),
                       decl::ZStack({decl::AnyView(decl::Circle().fill(Color::whiteColor())),
                                     decl::AnyView(decl::Circle().strokeBorder(c, m.ring * s))})
                           .padding(m.inner * s),
                       std::move(icon)});
}

decl::AnyView achievementLevelNumber(const AchievementTileLook& look, double fontSize, double outline, double s) {
  const std::string digits = std::to_string(look.level);
  const auto font = AppFont::appRounded(fontSize * s, FontWeight::Heavy);
  std::vector<decl::AnyView> copies;
  // The outline is made of eight coloured copies, 45 degrees apart on a circle of radius outline.
  // The white digits are added last so that they lie on top of them.
  for (int i = 0; i < 8; ++i) {
    const double a = 2 * std::numbers::pi * i / 8;
    copies.push_back(decl::Text(digits)
                         .font(font)
                         .foregroundColor(look.color())
                         .fixedSize()
                         .offset(std::cos(a) * outline * s, std::sin(a) * outline * s));
  }
  copies.push_back(decl::Text(digits).font(font).foregroundColor(Color::whiteColor()).fixedSize());
  return decl::ZStack(std::move(copies));
}

decl::AnyView achievementProgressBar(const AchievementTileLook& look, double width, double height, double s) {
  // Leading alignment makes the green part grow from one end instead of from the middle. At 3 of
  // 10 on a bar 112 wide it covers 33.6, before scaling.
  return decl::ZStack(
             {decl::AnyView(decl::RoundedRectangle(5 * s).fill(palette::borderGrey())).frame(width * s, height * s),
              decl::AnyView(decl::RoundedRectangle(5 * s).fill(palette::green()))
                  .frame(look.progress() * width * s, height * s)},
             decl::Alignment::leading())
      .frame(width * s, height * s, decl::Alignment::leading());
}

decl::AnyView collectShakeButton(std::function<void()> action, double s, std::string identifier) {
  // The label stretches without limit, so the button takes its size from the frame the caller
  // sets. A long translation shrinks to 0.6 of the font size before it is cut.
  auto label = decl::Text(platform::upperCased(OverlayStrings::localized("achievements_collect"),
                                               OverlayStrings::languageCode()))
                   .lineLimit(1)
                   .minimumScaleFactor(0.6)
                   .padding(decl::Edges::horizontal(), 10 * s)
                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity});
  return PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12}, std::move(action),
                     std::move(label))
      .accessibilityIdentifier(std::move(identifier));
}

decl::AnyView reportClaimSource(decl::AnyView view, const std::string& id) {
  // Measured from a clear background, which takes the size of the view without changing its
  // layout. Tile and details card report under the same achievement id, so claimAchievement needs
  // no knowledge of which one was tapped.
  return std::move(view).background(decl::GeometryReader([id](const decl::GeometryProxy& proxy) {
    return decl::AnyView(Color::clear())
        .preference<AchievementClaimSourceFrameKey>(
            {{id, proxy.frame(decl::CoordinateSpace::named(kAchievementsSpace))}});
  }));
}

decl::AnyView achievementTile(const AchievementInfo& info, const AchievementsStates& st,
                              const std::function<void()>& open, double s) {
  const auto look = AchievementTileLook::of(info, *st.store);
  // Each part pushed down from the tile's top: laid out there, so it is also touched there.
  auto part = [s](decl::AnyView v, double w, double h, double dy) {
    return std::move(v).frame(w * s, h * s).padding(decl::Edges::only(decl::Edge::Top), dy * s);
  };
  std::vector<decl::AnyView> parts{
      part(achievementBadge(info, look, kTileBadge, s), 104, 104, 0),
      part(achievementLevelNumber(look, 22, 1.5, s), 48, 20, 82),
      part(decl::Text(OverlayStrings::localized(info.titleKey))
               .font(AppFont::appRounded(16 * s, FontWeight::Bold))
               .foregroundColor(palette::ink())
               .multilineTextAlignment(platform::ui::TextAlignment::Center)
               .lineLimit(2)
               .minimumScaleFactor(0.65),
           104, 28, 110),
  };
  // The bar and the count take the place where a claimable tile has its collect button, so exactly
  // one of the two is built.
  if (!look.claimable) {
    parts.push_back(achievementProgressBar(look, 112, 9, s).padding(decl::Edges::only(decl::Edge::Top), 145 * s));
    parts.push_back(part(decl::Text(look.progressText())
                             .font(AppFont::appRounded(15 * s, FontWeight::Medium))
                             .foregroundColor(kAchievementsTextGrey),
                         104, 16, 160));
  }
  // The collect button lies over the tappable tile rather than inside it, so its tap is its own.
  std::vector<decl::AnyView> layers{decl::ZStack(std::move(parts), decl::Alignment::top())
                                        .frame(104 * s, 176 * s, decl::Alignment::top())
                                        .contentShape(decl::AnyShape(decl::Rectangle()))
                                        .onTapGesture(open)};
  if (look.claimable)
    layers.push_back(
        part(collectShakeButton([st, info] { claimAchievement(st, info); }, s, "achievements.collect." + info.id), 104,
             32, 144));
  auto tile = decl::ZStack(std::move(layers), decl::Alignment::top()).frame(104 * s, 176 * s, decl::Alignment::top());
  // The whole 104 by 176 tile is measured, so a star leaves from the middle of the tile and not
  // from its button.
  return reportClaimSource(std::move(tile), info.id)
      .accessibilityIdentifier("achievements.tile." + info.id)
      .id(info.id);
}

decl::AnyView achievementsGrid(const std::vector<const AchievementInfo*>& infos, const AchievementsStates& st,
                               const std::function<void(const AchievementInfo&)>& open, double s) {
  std::vector<decl::AnyView> tiles;
  // The tap action keeps the pointer and not a copy of the achievement, so the entries pointed to
  // must outlive the drawn grid.
  for (const auto* info : infos)
    tiles.push_back(achievementTile(
        *info, st, [open, info] { open(*info); }, s));
  // Minimum and maximum column width are equal, so a wider screen gets more columns and not wider
  // ones. At scale 1, a width of 360 fits three: 3 * 104 + 2 * 19 = 350.
  return decl::LazyVGrid({decl::GridItem::adaptive(104 * s, 104 * s, 19 * s)}, std::move(tiles), 19 * s,
                         decl::HorizontalAlignment::Leading);
}

decl::AnyView starRewardCard(const AchievementsStates& st, const std::function<void()>& collect, double scale,
                             double s) {
  const StarRewardLook look{.available = st.store->availableStars()};
  const double progress = look.progress();
  // The fill is sized inside a geometry reader because the bar's width is known only at layout.
  // The count is stacked over it and stays centred whatever the progress.
  auto bar = decl::ZStack({decl::GeometryReader([progress, s](const decl::GeometryProxy& proxy) {
                             return decl::ZStack(
                                 {decl::AnyView(decl::RoundedRectangle(18 * s).fill(palette::blue().withAlpha(0.31))),
                                  decl::AnyView(decl::RoundedRectangle(18 * s).fill(palette::blue()))
                                      .frame(std::max(progress * proxy.size().width, 0.0), std::nullopt)},
                                 decl::Alignment::leading());
                           }),
                           decl::HStack({decl::Text(std::to_string(look.shown()))
                                             .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                                             .foregroundColor(Color::whiteColor()),
                                         decl::Text("/" + std::to_string(AchievementsStore::kStarsPerReward))
                                             .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                                             .foregroundColor(Color::whiteColor().withAlpha(112.0 / 255))},
                                        0)})
                 .frame(std::nullopt, 25 * s)
                 .background(decl::GeometryReader([](const decl::GeometryProxy& proxy) {
                   // Attached before the padding, so the reported frame is the bar alone and its
                   // centre, where the star lands, is not shifted by the unequal side insets.
                   return decl::AnyView(Color::clear())
                       .preference<AchievementRewardSliderFrameKey>(
                           proxy.frame(decl::CoordinateSpace::named(kAchievementsSpace)));
                 }))
                 .padding(platform::ui::EdgeInsets{0, 20 * s, 0, 32 * s})
                 .accessibilityIdentifier("achievements.stars.bar");
  decl::AnyView end = decl::EmptyView();
  // With enough stars the button replaces the gift badge. The badge is decoration only and lets
  // touches through.
  if (look.collectable()) {
    end = PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12}, collect,
                      decl::AnyView(decl::Text(platform::upperCased(OverlayStrings::localized("achievements_collect"),
                                                                    OverlayStrings::languageCode())))
                          .frame(84 * s, 39 * s))
              .accessibilityIdentifier("achievements.stars.collect");
  } else {
    end = decl::ZStack({decl::AnyView(decl::Circle().fill(palette::blueLip())).frame(42 * s, 42 * s).offset(0, 2 * s),
                        decl::ZStack({decl::AnyView(decl::Circle().fill(palette::blue())),
                                      decl::AnyView(decl::Circle().strokeBorder(kAchievementsCardGrey, 3 * s))})
                            .frame(42 * s, 42 * s),
                        decl::AnyView(decl::Circle().fill(Color::whiteColor().withAlpha(0.298))).frame(28 * s, 28 * s),
                        decl::Image("gift")
                            .resizable()
                            .renderingMode(platform::ui::RenderingMode::Template)
                            .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                            .foregroundColor(Color::whiteColor())
                            .frame(16 * s, 17.3 * s)})
              .frame(42 * s, 42 * s)
              .allowsHitTesting(false)
              .accessibilityIdentifier("achievements.stars.gift");
  }
  // The pulse scales the bar together with the button or gift, while the grey card behind them
  // keeps its size.
  auto content = decl::ZStack({std::move(bar),
                               decl::HStack({decl::Spacer(),
                                             std::move(end).padding(decl::Edges::only(decl::Edge::Trailing), 20 * s)})})
                     .scaleEffect(scale);
  return decl::ZStack({decl::AnyView(decl::RoundedRectangle(18 * s).fill(kAchievementsCardGrey)), std::move(content)})
      .frame(std::nullopt, 67 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity});
}

decl::AnyView achievementDetails(const AchievementInfo& info, const AchievementsStates& st, bool tablet,
                                 double screenWidth, const std::function<void()>& close, double s) {
  const auto look = AchievementTileLook::of(info, *st.store);
  // Places the centre of a part, not its corner: x is always 78, the middle of the 156 wide
  // content, and y is counted from the content's top. Parts wider than the content, such as the
  // 356 wide title, therefore stick out equally on both sides.
  auto at = [s](decl::AnyView v, double w, double h, double y) {
    return std::move(v).frame(w * s, h * s).position(78 * s, y * s);
  };
  std::vector<decl::AnyView> parts{
      at(achievementBadge(info, look, kCardBadge, s), 156, 156, tablet ? 38 : 78),
      at(achievementLevelNumber(look, 33, 2.25, s), 72, 30, tablet ? 98 : 138),
      at(decl::Text(OverlayStrings::localized(info.titleKey))
             .font(AppFont::appRounded((tablet ? 34 : 33) * s, FontWeight::Bold))
             .foregroundColor(palette::ink())
             .multilineTextAlignment(platform::ui::TextAlignment::Center)
             .lineLimit(1)
             .minimumScaleFactor(0.6),
         356, 42, tablet ? 166 : 186),
      at(decl::Text(look.subtitle(info))
             .font(AppFont::appRounded((tablet ? 24 : 25.5) * s, FontWeight::Medium))
             .foregroundColor(kAchievementsTextGrey)
             .multilineTextAlignment(platform::ui::TextAlignment::Center)
             .lineLimit(2)
             .minimumScaleFactor(0.5),
         200, 30, tablet ? 206 : 216),
  };
  // The same claim action as on the tile, so the flight limit and the tier check hold here too.
  // After the last reached tier is collected, the next build shows the bar and count instead.
  if (look.claimable) {
    parts.push_back(
        at(collectShakeButton([st, info] { claimAchievement(st, info); }, s, "achievements.details.collect"), 156, 36,
           tablet ? 292 : 264));
  } else {
    parts.push_back(achievementProgressBar(look, 192, 13.5, s).position(78 * s, (tablet ? 275.25 : 247.25) * s));
    parts.push_back(at(decl::Text(look.progressText())
                           .font(AppFont::appRounded((tablet ? 20 : 15) * s, FontWeight::Medium))
                           .foregroundColor(kAchievementsTextGrey),
                       156, 24, tablet ? 298 : 270));
  }
  auto content = reportClaimSource(
      decl::ZStack(std::move(parts), decl::Alignment::topLeading()).frame(156 * s, 264 * s), info.id);
  // The tablet card floats in the middle and rounds all its corners; the phone card rests on the
  // bottom edge, so two of its corners stay square.
  decl::AnyView background = tablet ? decl::AnyView(decl::RoundedRectangle(18 * s).fill(Color::whiteColor()))
                                    : decl::AnyView(
                                          decl::UnevenRoundedRectangle(18 * s, 0, 0, 18 * s).fill(Color::whiteColor()));
  // The background takes the taps that reach the card between its parts, so they never close it;
  // it lies under the parts, so their own buttons keep their taps.
  auto card = decl::ZStack({std::move(background).contentShape(decl::AnyShape(decl::Rectangle())).onTapGesture([] {}),
                            std::move(content).frame(
                                decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity}),
                            decl::AnyView(NavCloseButton(palette::ink(), close))
                                .padding(platform::ui::EdgeInsets{8 * s, 8 * s, 0, 0})
                                .accessibilityIdentifier("achievements.details.close")},
                           decl::Alignment::topLeading())
                  .frame(tablet ? 376 * s : screenWidth, 394 * s)
                  .accessibilityIdentifier("achievements.details")
                  .transition(tablet ? decl::Transition::opacity() : decl::Transition::move(decl::Edge::Bottom));
  // The backdrop comes first and so lies under the card: a tap beside the card closes it, and one
  // on the card does not get this far.
  return decl::ZStack({decl::AnyView(Color::black().withAlpha(0.4))
                           .onTapGesture(close)
                           .accessibilityIdentifier("achievements.details.backdrop"),
                       std::move(card)},
                      tablet ? decl::Alignment() : decl::Alignment::bottom())
      .ignoresSafeArea();
}

decl::AnyView flyingAchievementStar(const AchievementStarFlight& flight, double size) {
  // The pose is recomputed from the clock on each tick, so the star needs no animation state of
  // its own. Scale and rotation are applied before the position, which makes the star turn about
  // its own centre.
  return decl::TimelineView([flight, size](double now) {
           const auto pose = flight.at(now, size);
           return decl::Image("achievement_reward_star")
               .resizable()
               .renderingMode(platform::ui::RenderingMode::Template)
               .aspectRatio(std::nullopt, decl::AspectMode::Fit)
               .foregroundColor(palette::blue())
               .frame(size, size)
               .scaleEffect(pose.scale)
               .rotationEffect(pose.degrees * std::numbers::pi / 180)
               .position(pose.position.x, pose.position.y);
         })
      .allowsHitTesting(false)
      .zIndex(20)
      .accessibilityIdentifier("achievements.star");
}

}  // namespace

bool achievementsIsTablet(platform::ui::Size screen) {
  // 390 by 844 gives 2.16, a phone; 1024 by 1366 gives 1.33, a tablet. A width of 1 or less is not
  // divided by: the height then stands in for the ratio, so a size of 0 by 0 counts as a tablet.
  const double aspect = screen.width <= 1 ? screen.height : screen.height / screen.width;
  return aspect < 1.7;
}

double achievementsLayoutScale(platform::ui::Size screen, double ds) {
  // Tablets scale with their height, so 1218 gives 1.5, and the ds passed in is used for phones
  // only.
  return achievementsIsTablet(screen) ? screen.height / 812 : ds;
}

// Takes a snapshot of one achievement for drawing. With 5 tiers, 2 collected and 3 reached it is
// claimable, shows level 4 and targets the third milestone, the one about to be collected. Once
// that is collected, the level is still 4 but the target moves on to the fourth milestone.
AchievementTileLook AchievementTileLook::of(const AchievementInfo& info, const AchievementsStore& store) {
  const auto n = static_cast<std::int64_t>(info.milestones.size());
  AchievementTileLook look;
  look.counter = store.value(info.id);
  const std::int64_t stored = store.collected(info.id);
  look.collected = std::min(stored, n);
  look.reached = store.reachedTierCount(info);
  look.claimable = look.collected < look.reached;
  // The index of the tier being worked on, held at the last one when all are reached: 5 of 5 gives
  // index 4 and level 5. The outer max covers an achievement without milestones, where n - 1 is
  // -1.
  const std::int64_t top = std::max<std::int64_t>(0, std::min(n - 1, look.reached));
  look.level = top + 1;
  const std::int64_t shownTier = look.claimable ? look.collected : top;
  // The test for 0 has to come first: without milestones the clamp's upper bound would lie below
  // its lower one, which std::clamp does not allow, and there would be no element to read.
  look.target = n == 0 ? 0
                       : info.milestones[static_cast<std::size_t>(std::clamp<std::int64_t>(shownTier, 0, n - 1))].value;
  look.locked = look.reached == 0;
  // Claimable wins over the other two, so an achievement with all tiers reached turns green only
  // when the last one has been collected.
  look.tint = look.claimable ? Tint::claimable : look.collected < n ? Tint::inProgress : Tint::completed;
  // Decides the section of the screen. It depends on collected tiers and not on reached ones, so a
  // tile with something left to claim stays in the upper grid.
  look.inProgress = stored < n;
  return look;
}

Color AchievementTileLook::color() const {
  switch (tint) {
    case Tint::claimable:
      return palette::blue();
    case Tint::inProgress:
      return palette::outlineGrey();
    case Tint::completed:
      break;
  }
  return palette::green();
}

double AchievementTileLook::progress() const {
  // The max avoids dividing by zero when the target is 0. A counter past its target, such as 30 of
  // 20, gives a full bar, while progressText still prints "30/20".
  const double share = static_cast<double>(counter) / static_cast<double>(std::max<std::int64_t>(target, 1));
  return std::clamp(share, 0.0, 1.0);
}

std::string AchievementTileLook::progressText() const { return std::to_string(counter) + "/" + std::to_string(target); }

std::string AchievementTileLook::subtitle(const AchievementInfo& info) const {
  // Targets 0 and 1 both take the singular text.
  return achievementsWithNumber(target < 2 ? info.subtitleKeySingular : info.subtitleKeyPlural, target);
}

std::int64_t StarRewardLook::shown() const {
  // Only the display is capped: stars beyond one reward leave the bar full and the number at its
  // maximum, while available keeps the real count for collectable.
  return std::clamp<std::int64_t>(available, 0, AchievementsStore::kStarsPerReward);
}
double StarRewardLook::progress() const {
  return static_cast<double>(shown()) / static_cast<double>(AchievementsStore::kStarsPerReward);
}
bool StarRewardLook::collectable() const { return available >= AchievementsStore::kStarsPerReward; }

// Works out the star's pose from elapsed time alone, so it can be called for any moment and in any
// order. Travel sets the pace of the path and the spin, sequence the end of the shrinking.
AchievementStarFlight::Pose AchievementStarFlight::at(double now, double size, double travel, double sequence) const {
  // A time before the start counts as the start, and a travel of zero or less puts the star at its
  // target at once.
  const double e = std::max(0.0, now - startedAt);
  const double t = travel > 0 ? std::clamp(e / travel, 0.0, 1.0) : 1.0;
  Pose pose;
  // A straight line with a small arc on top: 4t(1 - t) is 0 at both ends and 1 halfway, so a star
  // of size 40 is raised by 1 at mid-flight. The lift is subtracted because y grows downwards.
  pose.position = {source.x + t * (target.x - source.x),
                   source.y + t * (target.y - source.y) - (size / 40) * 4 * t * (1 - t)};
  // The spin starts slowly and speeds up: about 293 degrees halfway and 1000 at the end.
  pose.degrees = (1 - std::cos(t * std::numbers::pi / 2)) * 1000;
  // Grows from 0.5 at the start to exactly 1 at 0.15 s, so there is no jump into the constant
  // stretch that follows.
  if (e < 0.15) {
    pose.scale = 0.5 + 0.25 * (1 - std::cos(std::numbers::pi * e / 0.15));
  } else if (e < 0.45) {
    pose.scale = 1.0;
  } else {
    // Shrinks from 1 to 0 between 0.45 s and sequence. With a sequence of 0.75, the scale is 0.5
    // at 0.6 s. A sequence below 0.45 makes u zero or negative, and the star then keeps its full
    // size.
    const double u = std::min(1.0, (e - 0.45) / (sequence - 0.45));
    pose.scale = u < 0 ? 1.0 : std::max(0.0, 1 - 0.5 * (1 - std::cos(std::numbers::pi * u)));
  }
  return pose;
}

std::string achievementGiftSubtitle(BoardTool tool) {
  const char* key = nullptr;
  switch (tool) {
    case BoardTool::bucket:
      key = "achievement_gift_bucket_subtitle";
      break;
    case BoardTool::bomb:
      key = "achievement_gift_bomb_subtitle";
      break;
    case BoardTool::magicFinger:
      key = "achievement_gift_magic_finger_subtitle";
      break;
    case BoardTool::fireworks:
      key = "achievement_gift_fireworks_subtitle";
      break;
    // Other tools have no text here. Returning at once also keeps the null key from reaching the
    // lookup below.
    default:
      return "";
  }
  return achievementsWithNumber(key, AchievementsStore::kRewardUnits);
}

decl::AnyView AchievementsView::body() const {
  const auto size = *screen;
  const bool tablet = achievementsIsTablet(size);
  const double s = achievementsLayoutScale(size, *ds);
  // Handles are copied into this bundle and the locals below so that the actions and timers made
  // here do not capture the view object itself.
  const AchievementsStates st{store.get(), starFlight, claimSourceFrames, rewardSliderFrame, rewardSliderScale};
  const auto presented = isScreenPresented;
  const auto transitioning = isScreenTransitioning;
  const auto leaving = isLeavingScreen;
  const auto details = detailsFor;
  const auto gift = giftTool;
  const auto dismissAction = *dismiss;

  auto close = [presented, transitioning, leaving, dismissAction] {
    // Refused while the screen is still sliding or already leaving, so a double tap cannot start a
    // second slide or dismiss twice.
    if (*leaving || *transitioning) return;
    leaving.set(true);
    transitioning.set(true);
    decl::withAnimation(achievementsSlide(), [&] { presented.set(false); });
    // Dismissal waits until the stack has slid out, and runs with animations off so that no second
    // transition plays after the slide.
    runAfter(0.3, [dismissAction] {
      decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true}, [&] { dismissAction(); });
    });
  };
  auto openDetails = [details](const AchievementInfo& info) {
    HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
    details.set(info.id);
  };
  auto closeDetails = [details] { details.set(std::nullopt); };
  auto collectStarReward = [storeRef = store.get(), gift] {
    // An empty result means no reward was granted, so there is no haptic and no gift panel.
    // Otherwise, setting the tool is what makes the panel appear.
    const auto tool = storeRef->claimStarReward();
    if (!tool) return;
    HapticsPlayer::shared().impact(platform::media::ImpactStyle::Medium);
    gift.set(*tool);
  };

  auto header =
      decl::ZStack({decl::Text(OverlayStrings::localized("achievements_title"))
                        .font(AppFont::appRounded(20 * s, FontWeight::Bold))
                        .foregroundColor(palette::ink()),
                    decl::HStack({decl::AnyView(NavCloseButton(palette::ink(), close))
                                      .padding(decl::Edges::only(decl::Edge::Leading), 8 * s)
                                      .accessibilityIdentifier("achievements.close"),
                                  decl::Spacer(),
                                  decl::AnyView(CoinPill()).padding(decl::Edges::only(decl::Edge::Trailing), 14 * s)})})
          .frame(std::nullopt, 62 * s);

  // Both lists keep the order of AchievementInfo::all(), and an empty one drops its heading along
  // with its grid.
  std::vector<const AchievementInfo*> inProgress, completed;
  for (const auto& info : AchievementInfo::all())
    (AchievementTileLook::of(info, *store).inProgress ? inProgress : completed).push_back(&info);
  auto sectionTitle = [s](std::string_view key) {
    return decl::Text(OverlayStrings::localized(key))
        .font(AppFont::appRounded(20 * s, FontWeight::Bold))
        .foregroundColor(palette::ink());
  };
  std::vector<decl::AnyView> column{starRewardCard(st, collectStarReward, *rewardSliderScale, s)};
  if (!inProgress.empty()) {
    column.push_back(
        sectionTitle("profile_in_progress_section").accessibilityIdentifier("achievements.section.inProgress"));
    column.push_back(achievementsGrid(inProgress, st, openDetails, s));
  }
  if (!completed.empty()) {
    column.push_back(
        sectionTitle("profile_completed_section").accessibilityIdentifier("achievements.section.completed"));
    column.push_back(achievementsGrid(completed, st, openDetails, s));
  }
  auto scrolled = decl::VStack(std::move(column), 12 * s, decl::HorizontalAlignment::Leading)
                      .padding(decl::Edges::horizontal(), 12 * s)
                      .padding(decl::Edges::only(decl::Edge::Bottom), 32 * s);
  // A tablet column is narrowed first and then centred by the full-width frame on the next line.
  // On 900 by 1218 the scale is 1.5, so the column is 900 - 153 = 747 wide; the max keeps a tiny
  // screen from giving a negative width.
  if (tablet) scrolled = scrolled.frame(std::max(size.width - 102 * s, 0.0), std::nullopt, decl::Alignment::leading());
  scrolled = scrolled.frame(decl::FrameBounds{.maxWidth = decl::kInfinity});
  auto scroll = decl::ScrollView(std::move(scrolled)).padding(decl::Edges::only(decl::Edge::Top), 23 * s);

  // Later layers lie higher: gift panel, then details card, then star, so a star claimed from the
  // card flies over it.
  std::vector<decl::AnyView> layers{decl::VStack({std::move(header), std::move(scroll)}, 0)
                                        .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())};
  if (const auto tool = *giftTool) {
    layers.push_back(
        decl::AnyView(BonusRewardPanelView(*tool, OverlayStrings::localized("achievement_gift_title"),
                                           achievementGiftSubtitle(*tool), [gift] { gift.set(std::nullopt); }))
            .accessibilityIdentifier("achievements.gift"));
  }
  // An id that find does not know adds no layer, so the screen just shows no card.
  if (const auto& id = *detailsFor) {
    if (const auto* info = AchievementInfo::find(*id))
      layers.push_back(achievementDetails(*info, st, tablet, size.width, closeDetails, s));
  }
  if (const auto& flight = *starFlight) layers.push_back(flyingAchievementStar(*flight, 40 * s));

  // The slide offset is applied outside the named space, so frames measured while the screen moves
  // equal those at rest.
  auto screenStack = decl::ZStack(std::move(layers))
                         .coordinateSpace(kAchievementsSpace)
                         .onPreferenceChange<AchievementClaimSourceFrameKey>(
                             [frames = claimSourceFrames](const FrameMap& m) { frames.set(m); })
                         .onPreferenceChange<AchievementRewardSliderFrameKey>(
                             [slider = rewardSliderFrame](const Rect& r) { slider.set(r); })
                         .offset(0, *isScreenPresented ? 0 : size.height);
  std::vector<decl::AnyView> root{std::move(screenStack)};
  // Sits beside the sliding stack and not in it, so it covers the screen from the start of the
  // slide and swallows taps until the state is cleared.
  if (*isScreenTransitioning)
    root.push_back(decl::AnyView(Color::clear())
                       .ignoresSafeArea()
                       .contentShape(decl::AnyShape(decl::Rectangle()))
                       .onTapGesture([] {})
                       .accessibilityIdentifier("achievements.touchGuard"));
  // Goes with the card's transitions: a fade at even speed on tablets, an easing slide from the
  // bottom on phones.
  const auto detailsAnimation = tablet ? decl::Animation::linear(0.3)
                                       : decl::Animation::timingCurve(0.25, 0.46, 0.45, 0.94, 0.3);
  auto appear = [presented, transitioning, leaving] {
    // Posted to a later turn of the run loop, so that the stack is first laid out below the screen
    // and the slide has a position to start from.
    platform::RunLoop::main().post([presented, transitioning, leaving] {
      decl::withAnimation(achievementsSlide(), [&] { presented.set(true); });
      runAfter(0.3, [transitioning, leaving] {
        // Once leaving has begun, the guard has to stay up until the dismissal.
        if (!*leaving) transitioning.set(false);
      });
    });
  };
  // The card animation is tied to detailsFor, so other state changes do not pick it up. Handing s
  // down as the design scale lets nested views that read it match this screen's tablet size.
  return decl::ZStack(std::move(root))
      .animation(detailsAnimation, *detailsFor)
      .environment<DesignScaleKey>(s)
      .onAppear(appear)
      .accessibilityIdentifier("achievements.screen");
}

}  // namespace dotwell
