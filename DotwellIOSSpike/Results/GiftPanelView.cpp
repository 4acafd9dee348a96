/*
 * Shows the timed gift and, when it holds a drawing, the announcement that follows. A tap on
 * collect runs `collectGift`, which waits for the rewarded video, collects from the shared
 * `GiftsStore` and reports the result; coins then close the cover, while a drawing is written to
 * `drawingReward` and makes `GiftPanelView` build a `GiftCollectView` instead. The `up` state of
 * each view drives its entrance, and `closeGiftPanel` reverses that of the panel before dismissing
 * the cover. The `collecting` flag keeps a second collection from starting while one is under way.
 */
#include <Results/GiftPanelView.h>
#include <Theme/Palette.h>

#include <Results/CelebrationFireworks.h>
#include <Results/ResultsSupport.h>

#include <Content/Analytics.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/KitTimers.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/ProgressHooks.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// As a maximum width this lets a phone's panel stretch to the full width of the screen.
constexpr double kGiftPanelInfinity = std::numeric_limits<double>::infinity();
// 2001-01-01 00:00:00 UTC in seconds since 1970: the shake's reference date.
constexpr double kGiftShakeEpoch = 978307200;

// Judges by proportions, not by device: 768 by 1024 gives 1.33 and counts as a tablet, 375 by 812
// gives 2.17 and does not. A wide, low window therefore gets the centred layout too.
bool giftPanelIsTablet(platform::ui::Size screen) {
  // Keeps a screen size that is still zero from dividing by zero; such a size then counts as a
  // tablet.
  const double width = screen.width <= 1 ? 1 : screen.width;
  return screen.height / width < 1.7;
}

// Slides down (or shrinks and fades) over 0.3 s, then the cover goes without a transition.
void closeGiftPanel(decl::State<bool> up, decl::DismissAction dismiss) {
  decl::withAnimation(decl::Animation::easeIn(0.3), [&] { up.set(false); });
  // The delay equals the length of the animation above, so change both together: a shorter one
  // would cut the slide off.
  runAfter(0.3, [dismiss = std::move(dismiss)] {
    decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true}, [&] { dismiss(); });
  });
}

// The rest of a collection once the reward is chosen: the video, then the store's collection.
platform::Task<void> collectGift(GiftsStore::GiftReward reward, decl::State<bool> collecting,
                                 decl::State<std::optional<CatalogPost>> drawingReward, std::function<void()> close) {
  // Stays empty for coins. The id is copied out now because `reward` is moved into the store
  // further down.
  std::optional<std::string> drawingId;
  if (const auto* post = reward.asDrawing()) drawingId = post->post_id;
  auto video = ProgressHooks::shared().rewardedVideo(
      std::string(Analytics::analyticsValue(Analytics::RewardedVideoOrigin::giftCollected)), drawingId);
  // Without a granted video nothing is collected or reported. Clearing the flag makes the collect
  // button work again, and the panel stays open.
  if (!co_await std::move(video)) {
    collecting.set(false);
    co_return;
  }
  // From here on the code reads what the store returned, since `reward` has been moved from.
  const auto collected = GiftsStore::shared().collect(std::move(reward));
  reportGiftCollected(collected);
  if (const auto* post = collected.asDrawing()) {
    // Setting the state swaps the panel for the announcement, so the cover must not close here;
    // the announcement's own actions do that. `collecting` stays true, as this gift is done.
    decl::withAnimation(decl::Animation::easeOut(0.25), [&] { drawingReward.set(*post); });
    co_return;
  }
  if (const auto* coins = collected.asCoins()) CoinsReceivedCenter::shared().present(coins->count, true, false);
  close();
}

// Drawn at a fixed design size of 343, with the caller doing the scaling. The 339 preview leaves 2
// points on each side for the border, and its corner radius of 16 is the card's 18 less those 2.
// The grey layer, one point lower, shows as a thin bottom edge.
decl::AnyView giftCollectCard(const CatalogPost& post) {
  return decl::ZStack({decl::AnyView(decl::RoundedRectangle(18).fill(Color::rgb(227, 227, 227))).offset(0, 1),
                       decl::AnyView(decl::RoundedRectangle(18).fill(Color::whiteColor())),
                       decl::AnyView(AnimatedDrawingPreview(previewPost(post), PreviewSaveState::unstarted(),
                                                            classicTileTextureIndex(), false))
                           .frame(339, 339)
                           .clipShape(decl::AnyShape(decl::RoundedRectangle(16))),
                       decl::AnyView(decl::RoundedRectangle(18).strokeBorder(Color::rgb(229, 229, 229), 2))});
}

}  // namespace

GiftBoxShake GiftBoxShake::at(double t) {
  // The remainder of t by 2, halved, so for t from zero up `w` runs from 0 to just under 1 in each
  // two-second period.
  const double w = (t - 2 * std::trunc(t / 2)) / 2;
  // The factor 1 - w fades both waves out. Nine and ten whole cycles fit in a period, so both
  // start at zero and repeat without a jump. At t = 0.5, w is 0.25: the rotation is 3 × 0.75 × 1 =
  // 2.25 degrees and the bounce is 0.
  return {.degrees = 3 * (1 - w) * std::sin(2 * std::numbers::pi * 9 * w),
          .offsetY = 15 * (1 - w) * std::sin(2 * std::numbers::pi * 10 * w)};
}

// Whatever is not coins is reported as a drawing, so a new kind of reward would need its own
// branch here.
void reportGiftCollected(const GiftsStore::GiftReward& collected) {
  if (const auto* coins = collected.asCoins()) {
    Analytics::giftCollected(false, "secret_gift", "coins", coins->count, "");
  } else {
    Analytics::giftCollected(false, "secret_gift", "drawing", 1, "");
  }
}

// Lays the panel out on a fixed 375 by 586 design grid and scales it by `ds`. The view never hides
// itself: both buttons and the backdrop just call the caller's actions.
decl::AnyView GiftCollectView::body() const {
  const double d = *ds;
  const bool tablet = giftPanelIsTablet(*screen);
  // x and y are the centre of the view in design points, measured from the panel's top left; 187.5
  // is the middle of the 375 width.
  auto place = [d](decl::AnyView v, double x, double y) { return std::move(v).position(x * d, y * d); };
  // The handlers capture copies, so they don't refer back to this view value after `body` returns.
  const auto colorNow = onColorNow;
  const auto notNow = onNotNow;
  // The card is laid out at 343 points, scaled by `d`, then framed again at 343 × `d`, because a
  // scale effect changes the drawing but not the space taken in layout. The outer maximum width
  // widens a phone's panel around the centred grid.
  auto panel = decl::ZStack(
                   {place(decl::Text(title).font(AppFont::appRounded(22 * d, platform::ui::FontWeight::Heavy)).foregroundColor(Color::rgb(76, 76, 76)),
                          187.5, 32),
                    place(decl::Text(subtitle)
                              .font(AppFont::appRounded(28 * d, platform::ui::FontWeight::Heavy))
                              .foregroundColor(Color::rgb(76, 76, 76).withAlpha(0.6))
                              // One line between the title and the card: a long subtitle shrinks
                              // rather than wrap up over the title.
                              .lineLimit(1)
                              .minimumScaleFactor(0.5)
                              .frame(343 * d, std::nullopt),
                          187.5, 72),
                    place(giftCollectCard(post).frame(343, 343).scaleEffect(d).frame(343 * d, 343 * d), 187.5, 278),
                    place(PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                      [colorNow] {
                                        // Calling an empty `std::function` throws, so a missing
                                        // action makes the tap do nothing.
                                        if (colorNow) colorNow();
                                      },
                                      decl::Text(playLabel).frame(343 * d, 44 * d))
                              .accessibilityIdentifier("giftCollect.play"),
                          187.5, 491),
                    place(PixelButton({.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
                                      [notNow] {
                                        if (notNow) notNow();
                                      },
                                      decl::Text(dismissLabel).frame(343 * d, 44 * d))
                              .accessibilityIdentifier("giftCollect.notNow"),
                          187.5, 545)},
                   decl::Alignment::topLeading())
                   .frame(375 * d, 586 * d)
                   .frame(decl::FrameBounds{.maxWidth = tablet ? 375 * d : kGiftPanelInfinity});
  const AdaptivePanelShape shape(tablet, 18 * d);
  // Only the background reaches past the bottom safe area: the buttons stay above a tab bar or
  // the home indicator.
  auto background = decl::AnyView(decl::ZStack(
      {decl::AnyView(shape.fill(Color::whiteColor())), decl::AnyView(shape.stroke(Color::rgb(227, 227, 227), 2 * d))}));
  if (!tablet) background = std::move(background).ignoresSafeArea(decl::Edges::only(decl::Edge::Bottom));
  panel = panel.background(std::move(background));
  const bool shown = *up;
  // Until `up` is set the panel is out of sight: faded and slightly small on a tablet, or moved
  // down on a phone. The 620 must stay above the panel's height of 586, or its top would show
  // before the entrance.
  panel = tablet ? panel.scaleEffect(shown ? 1 : 0.92).opacity(shown ? 1 : 0) : panel.offset(0, shown ? 0 : 620 * d);

  std::vector<decl::AnyView> layers{decl::AnyView(Color::black())
                                        .opacity(0.2)
                                        .ignoresSafeArea()
                                        .onTapGesture([notNow] {
                                          // A tap beside the panel counts as the not-now button.
                                          if (notNow) notNow();
                                        })
                                        .accessibilityIdentifier("giftCollect.backdrop"),
                                    std::move(panel)};
  const auto upState = up;
  auto view = decl::ZStack(std::move(layers), tablet ? decl::Alignment() : decl::Alignment::bottom());
  // The fireworks cover the whole screen over the view without taking part in its layout: as a
  // layer they made it as tall as the screen, so under a tab bar the sheet's buttons went under it.
  if (showsFireworks) view = view.overlay(decl::AnyView(CelebrationFireworks()).allowsHitTesting(false));
  return view
      .onAppear([upState] {
        SFXPlayer::shared().playPop();
        // `up` starts false, so the first build is the hidden position and this change is what
        // animates the panel in.
        decl::withAnimation(decl::Animation::spring(0.4, 0.85, 0), [&] { upState.set(true); });
      })
      .accessibilityIdentifier("giftCollect");
}

// Builds one of two screens on each pass: the announcement once `drawingReward` holds a drawing,
// otherwise the gift box panel. Both share the same `close`.
decl::AnyView GiftPanelView::body() const {
  const double d = *ds;
  const bool tablet = giftPanelIsTablet(*screen);
  const auto upState = up;
  const auto dismissAction = *dismiss;
  auto close = [upState, dismissAction] { closeGiftPanel(upState, dismissAction); };

  if (const auto& won = *drawingReward) {
    auto post = *won;
    return bannerSuppressed(
        GiftCollectView(
            post, OverlayStrings::localized("pixel_market_you_earned"),
            OverlayStrings::localized("gift_new_drawing_unlocked_subtitle"),
            OverlayStrings::localized("milestone_color_now_button"), OverlayStrings::localized("button_not_now"), true,
            [post, close] {
              // The drawing is not opened here: it is left in the store's `playRequest` before the
              // closing starts. The not-now action is plain `close`, which leaves `playRequest`
              // alone.
              GiftsStore::shared().playRequest.set(post);
              close();
            },
            close),
        BannerSuppressionReason::gift, true, true);
  }

  const auto collectingState = collecting;
  const auto rewardState = drawingReward;
  auto collect = [collectingState, rewardState, close] {
    // Reads the state at the time of the tap, not when the button was built. The flag is set
    // before the task is spawned, so a quick second tap finds it true and starts no second video.
    if (*collectingState) return;
    collectingState.set(true);
    // The reward is picked at the tap, before the video, so that its drawing id can go with the
    // video request.
    platform::spawn(platform::mainExecutor(),
                    collectGift(GiftsStore::shared().nextReward(), collectingState, rewardState, close));
  };
  const auto titleKey = GiftsStore::shared().isWelcomeGift() ? "gift_welcome_title" : "gift_secret_title";
  // The timeline only triggers redraws; the phase comes from the clock. The box can therefore
  // appear in the middle of a burst, and building the panel again does not restart the shake.
  auto box = decl::TimelineView([d](double) {
    const auto now = std::chrono::duration<double>(platform::Clock::shared().now().time_since_epoch()).count();
    const auto shake = GiftBoxShake::at(now - kGiftShakeEpoch);
    // The offset follows the rotation, so the bounce stays vertical however far the box is tilted.
    return decl::Image("gift_gold_closed_with_blur")
        .resizable()
        .renderingMode(platform::ui::RenderingMode::Original)
        .aspectRatio(std::nullopt, decl::AspectMode::Fit)
        .frame(221 * d, 221 * d)
        .rotationEffect(shake.degrees * std::numbers::pi / 180)
        .offset(0, shake.offsetY * d);
  });
  // The stack has no spacing of its own; the gaps are the paddings of each row, which must be
  // counted when the hidden offset below is changed.
  auto panel = decl::VStack(
                   {decl::Text(OverlayStrings::localized(titleKey))
                        .font(AppFont::appRounded(22 * d, platform::ui::FontWeight::Bold))
                        .foregroundColor(Color::rgb(75, 75, 75))
                        .lineLimit(1)
                        .minimumScaleFactor(0.6)
                        .padding(decl::Edges::only(decl::Edge::Top), 18 * d),
                    decl::AnyView(box).padding(decl::Edges::only(decl::Edge::Top), 6 * d),
                    PixelButton(
                        {.variant = PixelButtonVariant::secondary, .fontSize = 17, .radius = 12}, collect,
                        decl::HStack({decl::Image("play")
                                          .resizable()
                                          .renderingMode(platform::ui::RenderingMode::Template)
                                          .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                                          .frame(18 * d, 18 * d),
                                      decl::Text(platform::upperCased(OverlayStrings::localized("achievements_collect"),
                                                                      OverlayStrings::languageCode()))},
                                     8 * d)
                            .frame(343 * d, 44 * d))
                        .accessibilityIdentifier("gift.collect")
                        .padding(decl::Edges::only(decl::Edge::Top), 12 * d),
                    decl::Button(close, decl::Text(platform::upperCased(OverlayStrings::localized("button_not_now"),
                                                                        OverlayStrings::languageCode()))
                                            .font(AppFont::appRounded(17 * d, platform::ui::FontWeight::Bold))
                                            .foregroundColor(palette::blue())
                                            .frame(343 * d, 44 * d))
                        .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
                        .accessibilityIdentifier("gift.notNow")
                        .padding(platform::ui::EdgeInsets{.top = 4 * d, .left = 0, .bottom = 10 * d, .right = 0})},
                   0)
                   .frame(decl::FrameBounds{.maxWidth = tablet ? 375 * d : kGiftPanelInfinity});
  const AdaptivePanelShape shape(tablet, 18 * d);
  auto background = decl::ZStack(
      {decl::AnyView(shape.fill(Color::whiteColor())), decl::AnyView(shape.stroke(Color::rgb(229, 229, 229), d))});
  // On a phone the white reaches under the bottom safe area while the buttons stay above it.
  panel = panel.background(tablet ? background : background.ignoresSafeArea());
  const bool shown = *up;
  // The rows and paddings add up to 359 design points besides the title line, so 420 leaves 61 for
  // that line before the hidden panel would peek in.
  panel = tablet ? panel.scaleEffect(shown ? 1 : 0.92).opacity(shown ? 1 : 0) : panel.offset(0, shown ? 0 : 420 * d);

  // The backdrop comes first in the stack so the panel lies over it. A tap on it closes the cover
  // without collecting.
  auto content = decl::ZStack({decl::AnyView(Color::black())
                                   .opacity(0.392)
                                   .ignoresSafeArea()
                                   .onTapGesture(close)
                                   .accessibilityIdentifier("gift.backdrop"),
                               std::move(panel)},
                              tablet ? decl::Alignment() : decl::Alignment::bottom())
                     .onAppear(
                         [upState] { decl::withAnimation(decl::Animation::easeOut(0.3), [&] { upState.set(true); }); })
                     .accessibilityIdentifier("gift.panel");
  // Wrapped with the same reason as the announcement above, so both screens of the cover ask for
  // the banner to be suppressed.
  return bannerSuppressed(std::move(content), BannerSuppressionReason::gift, true, true);
}

}  // namespace dotwell
