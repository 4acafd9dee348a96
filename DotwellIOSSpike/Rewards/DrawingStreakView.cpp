/*
 * Builds the streak panel in three steps: a pure look derived from the streak and missed-day
 * counts, small builders for the badge, day cell and button label, and a body that places them on
 * a 375 by 663 design grid. Each body run reads the store and picks one button row. The actions
 * that earn coins change the store first and pay the wallet after; the restore and the larger
 * collect wait for a rewarded video in a main-loop task, the plain collect runs in the tap.
 * Opening and closing go through one flag, which the panel's offset, scale and opacity follow.
 */
#include <Rewards/DrawingStreakView.h>

#include <Rewards/RewardPanels.h>
#include <Rewards/RewardTexts.h>

#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/KitTimers.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Progress/ProgressHooks.h>
#include <Progress/Wallet.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <optional>
#include <utility>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Shared by the ticked day cells, the collectable badge and the large number of a running streak.
const Color kStreakOn = Color::rgb(255, 150, 0);

// Closes with the panel's own exit: it slides down (or fades) over 0.25 s, then the cover goes
// without an animation of its own.
void closeStreakPanel(decl::State<bool> up, decl::DismissAction dismiss) {
  // The animation and the timer use the same 0.25 s and must change together: a shorter timer
  // would cut the exit off, a longer one would leave the dimmed backdrop standing without its
  // panel.
  decl::withAnimation(decl::Animation::easeIn(0.25), [&] { up.set(false); });
  runAfter(0.25, [dismiss = std::move(dismiss)] {
    decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true}, [&] { dismiss(); });
  });
}

// The store comes in by value, so the coroutine's frame keeps it alive while the video plays,
// whatever happens to the panel meanwhile. A false answer ends the task before the streak or the
// wallet is touched.
platform::Task<void> restoreStreakWithVideo(std::shared_ptr<PlayStreakStore> store) {
  auto video = ProgressHooks::shared().rewardedVideo("daily_streak_restore", std::nullopt);
  if (!co_await std::move(video)) co_return;
  store->restoreStreak();
  // A flat amount: 20 coins whether one or two days were missed.
  Wallet::shared().addLocalCoins(DrawingStreakView::kRestoreCoins);
}

// Differs from the plain collect button in the rate and the wait. The rewards are counted after
// the video, not at the tap: with 2 waiting the wallet gets 2 × 30 = 60 coins. If the store
// refuses by then, neither coins nor sound follow.
platform::Task<void> collectStreakRewardsWithVideo(std::shared_ptr<PlayStreakStore> store) {
  auto video = ProgressHooks::shared().rewardedVideo("daily_streak_collect_more", std::nullopt);
  if (!co_await std::move(video)) co_return;
  if (collectStreakRewards(*store, DrawingStreakView::kVideoRewardCoins,
                           [](std::int64_t coins) { Wallet::shared().addLocalCoins(coins); }))
    SFXPlayer::shared().playPop();
}

// Prints the plain rate of 10, also when the video button would pay 30. The height is fixed at 24
// units to match the spacer of days without a reward, while the width follows the text.
decl::AnyView streakRewardBadge(Color c, double d) {
  return decl::HStack({decl::Image("pixel_coin")
                           .resizable()
                           .renderingMode(platform::ui::RenderingMode::Original)
                           .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                           .frame(16 * d, 16 * d),
                       decl::Text(std::to_string(DrawingStreakView::kRewardCoins))
                           .font(AppFont::appRounded(13 * d, platform::ui::FontWeight::Bold))
                           .foregroundColor(c)
                           .fixedSize(true, false)},
                      2 * d)
      .padding(decl::Edges::horizontal(), 5 * d)
      .frame(std::nullopt, 24 * d)
      .background(decl::Capsule().fill(c.withAlpha(0.1)))
      .fixedSize(true, false);
}

// One column of the week row. The day state picks the colours and the tick, the reward state picks
// the mark below, and neither looks at the other.
decl::AnyView streakDayCell(const StreakCalendarDay& day, const std::array<std::string, 7>& letters, double d) {
  Color main = palette::ink(), fill = palette::ink().withAlpha(0.1);
  bool checked = false;
  switch (day.dayState) {
    // Both states get a solid circle with a white tick. A freeze day has a blue letter over a pale
    // blue circle, and an empty day keeps the ink defaults set above.
    case StreakDayState::active:
    case StreakDayState::today:
      main = fill = kStreakOn;
      checked = true;
      break;
    case StreakDayState::freeze:
      main = palette::blue();
      fill = palette::blue().withAlpha(0.1);
      break;
    case StreakDayState::empty:
      break;
  }
  // Maps weekday 1 (Sunday) to 7 (Saturday) onto index 0 to 6. The added 7 and second remainder
  // keep other values in bounds: 0 gives (-1 + 7) % 7 = 6, and 8 gives 0. A single remainder would
  // leave -1 for weekday 0, which the cast turns into a huge index.
  const auto letterIndex = static_cast<std::size_t>(((day.weekday - 1) % 7 + 7) % 7);
  std::vector<decl::AnyView> circle{decl::AnyView(decl::Circle().fill(fill)).frame(28 * d, 28 * d)};
  if (checked) {
    circle.push_back(decl::Image("check")
                         .resizable()
                         .renderingMode(platform::ui::RenderingMode::Template)
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .foregroundColor(Color::whiteColor())
                         .frame(14 * d, 14 * d));
  }
  // A day without a reward still gets a clear spacer as high as the badge, so the letters and
  // circles of the columns stay level.
  decl::AnyView reward = decl::AnyView(Color::clear()).frame(1, 24 * d);
  if (day.rewardState == StreakRewardState::collectable) reward = streakRewardBadge(kStreakOn, d);
  if (day.rewardState == StreakRewardState::notCollectable) reward = streakRewardBadge(palette::ink(), d);
  return decl::VStack({decl::Text(letters[letterIndex])
                           .font(AppFont::appRounded(20 * d, platform::ui::FontWeight::Bold))
                           .foregroundColor(main),
                       decl::ZStack(std::move(circle)), std::move(reward)},
                      6 * d)
      .frame(32 * d, std::nullopt);
}

// The fixed frame keeps the label's size independent of the translated title, which is held to one
// line. Without an icon the row has a single item, so `spacing` and `iconSize` have no effect.
decl::AnyView streakButtonLabel(double d, double spacing, std::optional<std::string> icon, double iconSize,
                                std::string title, double width) {
  std::vector<decl::AnyView> row;
  if (icon) {
    row.push_back(decl::Image(*icon)
                      .resizable()
                      .renderingMode(platform::ui::RenderingMode::Template)
                      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                      .frame(iconSize, iconSize));
  }
  row.push_back(decl::Text(std::move(title)).lineLimit(1));
  return decl::HStack(std::move(row), spacing).frame(width, 40 * d);
}

}  // namespace

// A missed-day count of 1 or more outranks the streak in every field. Streak 5 with count 0 gives
// the lit flame and an orange 5; streak 5 with count 2 gives the freeze flame and a blue 2; 0 with
// 0 gives the unlit flame and a grey 0.
StreakPanelLook StreakPanelLook::of(std::int64_t currentStreak, std::int64_t freezeCount) {
  const bool restoring = freezeCount >= 1;
  StreakPanelLook look;
  look.restoring = restoring;
  look.flame = restoring ? "daily_streak_freeze" : currentStreak > 0 ? "daily_streak_on" : "daily_streak_off";
  look.numberColor = restoring ? palette::blue() : currentStreak >= 1 ? kStreakOn : palette::iconGrey();
  look.initialCount = restoring ? freezeCount : currentStreak;
  look.daysKey = restoring ? "daily_streak_days_missed" : "daily_streak_days";
  return look;
}

std::string streakPanelSubtitle(std::int64_t currentStreak, std::int64_t freezeCount) {
  if (freezeCount < 1) return OverlayStrings::localized("daily_painting_streak_subtitle");
  // A current streak of 5 with 2 missed days fills the text with 7 and 20.
  return rewardText("daily_streak_restore_description",
                    {std::to_string(currentStreak + freezeCount), std::to_string(DrawingStreakView::kRestoreCoins)});
}

// Both collect buttons come through here and differ in the rate: 2 waiting rewards give 20 or 60
// coins. An empty `credit` is allowed; the rewards are then marked collected without a payment.
// Callers use the result to decide on the sound.
bool collectStreakRewards(PlayStreakStore& store, std::int64_t coinsPerReward,
                          const std::function<void(std::int64_t)>& credit) {
  const std::int64_t pending = store.pendingRewardCount();
  if (!store.collectRewards()) return false;
  if (credit) credit(pending * coinsPerReward);
  return true;
}

// Looks the names up once per view value instead of on each body run. streakDayCell indexes the
// array by weekday, so the keys must keep their order.
DrawingStreakView::DrawingStreakView() {
  static constexpr std::array<std::string_view, 7> kKeys{
      "week_day_short_sunday",   "week_day_short_monday", "week_day_short_tuesday", "week_day_short_wednesday",
      "week_day_short_thursday", "week_day_short_friday", "week_day_short_saturday"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) letters[i] = OverlayStrings::localized(kKeys[i]);
}

// The store's counts are read once into locals, so the look, the subtitle and the buttons agree.
// The closures capture copies of the state handles and the shared store pointer, not `this`,
// because timers and video tasks can outlast this view value.
decl::AnyView DrawingStreakView::body() const {
  const double d = *ds;
  const bool tablet = rewardPanelIsTablet(*screen);
  auto store = streak.get();
  const std::int64_t current = store->currentStreak.get();
  const std::int64_t freezes = store->freezeCount.get();
  const auto look = StreakPanelLook::of(current, freezes);
  const auto upState = up;
  const auto countState = shownCount;
  const auto dismissAction = *dismiss;
  auto close = [upState, dismissAction] { closeStreakPanel(upState, dismissAction); };
  // Takes the centre of an element in design units and scales it. An x of 187.5 is half the 375
  // grid width, so it centres the element horizontally.
  auto place = [d](decl::AnyView v, double x, double y) { return std::move(v).position(x * d, y * d); };

  // The week row, its divider and the subtitle.
  std::vector<decl::AnyView> days;
  // Seven cells of 32 and six gaps of 13.5 make 224 + 81 = 305 units, the width of the subtitle
  // below and within the block's 343.
  for (const auto& day : store->calendarDays()) days.push_back(streakDayCell(day, letters, d));
  auto weekBlock = decl::VStack(
                       {decl::HStack(std::move(days), 13.5 * d),
                        decl::AnyView(decl::Rectangle().fill(palette::ink().withAlpha(0.10196))).frame(339 * d, 2 * d),
                        decl::Text(streakPanelSubtitle(current, freezes))
                            .font(AppFont::appRounded((look.restoring ? 16 : 19) * d, platform::ui::FontWeight::Bold))
                            .foregroundColor(palette::ink())
                            .multilineTextAlignment(platform::ui::TextAlignment::Center)
                            .fixedSize(false, true)
                            .frame(305 * d, std::nullopt)
                            .offset(0, look.restoring ? 16 * d : 0)},
                       14 * d)
                       .padding(decl::Edges::vertical(), 18 * d)
                       .frame(343 * d, 193 * d, decl::Alignment::top());

  // The buttons.
  decl::AnyView buttons = decl::EmptyView();
  // Restore is tested before collect, so rewards that wait during an open restore get no collect
  // button. Continue is left for the case where neither applies.
  if (look.restoring) {
    buttons = decl::HStack(
        {PixelButton(
             {.variant = PixelButtonVariant::white, .fontSize = 13, .radius = 12}, [store] { store->declineRestore(); },
             streakButtonLabel(d, 8 * d, std::nullopt, 0, OverlayStrings::localized("daily_streak_lose_title"),
                               151 * d))
             .accessibilityIdentifier("streak.lose"),
         PixelButton(
             {.variant = PixelButtonVariant::secondary, .fontSize = 13, .radius = 12},
             [store] { platform::spawn(platform::mainExecutor(), restoreStreakWithVideo(store)); },
             streakButtonLabel(d, 5 * d, "play", 13 * d, OverlayStrings::localized("daily_streak_restore_title"),
                               151 * d))
             .accessibilityIdentifier("streak.restore")},
        9 * d);
  } else if (store->canCollectReward()) {
    // The "3" in the label is the ratio of the two rates, 30 to 10. It is a literal, so it has to
    // be changed together with the constants.
    buttons = decl::VStack(
        {PixelButton(
             {.variant = PixelButtonVariant::secondary, .fontSize = 18, .radius = 12},
             [store] { platform::spawn(platform::mainExecutor(), collectStreakRewardsWithVideo(store)); },
             streakButtonLabel(d, 8 * d, "play", 16 * d, rewardText("common_collect_more_button", {"3"}), 311 * d))
             .accessibilityIdentifier("streak.collectMore"),
         decl::Button(
             [store] {
               // Without a video there is nothing to wait for, so this runs directly in the tap
               // handler.
               if (collectStreakRewards(*store, kRewardCoins,
                                        [](std::int64_t coins) { Wallet::shared().addLocalCoins(coins); }))
                 SFXPlayer::shared().playPop();
             },
             decl::Text(OverlayStrings::localized("common_collect_button"))
                 .font(AppFont::appRounded(16 * d, platform::ui::FontWeight::Bold))
                 .foregroundColor(palette::blue())
                 .frame(343 * d, 36 * d))
             .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
             .accessibilityIdentifier("streak.collect")},
        6 * d);
  } else {
    // Upper-casing gets the language code because the rules differ by language, as with the
    // Turkish dotted i. The tap runs the same `close` as the cross and the backdrop.
    buttons = PixelButton({.variant = PixelButtonVariant::main, .fontSize = 18, .radius = 12}, close,
                          streakButtonLabel(d, 8 * d, std::nullopt, 0,
                                            platform::upperCased(OverlayStrings::localized("common.continue"),
                                                                 OverlayStrings::languageCode()),
                                            311 * d))
                  .accessibilityIdentifier("streak.continue");
  }

  const double outlineRadius = 18 * d;
  // The outline and the week block share their top edge: 508.5 - 293 / 2 = 362 and 458.5 - 193 / 2
  // = 362. The number is clamped to 0 because `shownCount` starts at -1 and gets a real value in
  // onAppear.
  std::vector<decl::AnyView> elements{
      decl::AnyView(Color::clear()),
      place(decl::AnyView(
                decl::UnevenRoundedRectangle(outlineRadius, 0, 0, outlineRadius).stroke(palette::borderGrey(), 2 * d))
                .frame(343 * d, 293 * d),
            187.5, 508.5),
      place(decl::Image(look.flame)
                .resizable()
                .renderingMode(platform::ui::RenderingMode::Original)
                .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                .frame(170 * d, 170 * d)
                .accessibilityIdentifier("streak.flame." + look.flame),
            187.5, 96),
      place(decl::Text(std::to_string(std::max<std::int64_t>(*shownCount, 0)))
                .font(AppFont::appRounded(124 * d, platform::ui::FontWeight::Black))
                .foregroundColor(look.numberColor)
                .accessibilityIdentifier("streak.number"),
            187.5, 237),
      place(decl::Text(OverlayStrings::localized(look.daysKey))
                .font(AppFont::appRounded(36 * d, platform::ui::FontWeight::Bold))
                .foregroundColor(look.numberColor),
            187.5, 334),
      place(std::move(weekBlock), 187.5, 458.5),
      place(std::move(buttons), 187.5, look.restoring ? 625 : 603),
  };
  // Pairs with the backdrop's own check: both ways of calling `close` have to be shut while
  // restoring.
  if (!look.restoring)
    elements.push_back(
        place(decl::AnyView(NavCloseButton(palette::ink(), close)).accessibilityIdentifier("streak.close"), 30, 30));

  const AdaptivePanelShape shape(tablet, 18 * d);
  auto panel = decl::ZStack(std::move(elements), decl::Alignment::topLeading())
                   .frame(375 * d, 663 * d)
                   .background(decl::ZStack({decl::AnyView(shape.fill(Color::whiteColor())),
                                             decl::AnyView(shape.stroke(palette::borderGrey(), 2))}));
  if (!tablet) panel = panel.ignoresSafeArea();
  const bool shown = *up;
  // The hidden phone panel sits 700 units down, more than its height of 663, so no edge of it
  // shows. The tablet panel stays in place, fading in as it grows from 92 %. Both read the same
  // flag, so one animated change drives either form.
  panel = tablet ? panel.scaleEffect(shown ? 1 : 0.92).opacity(shown ? 1 : 0) : panel.offset(0, shown ? 0 : 700 * d);

  const bool restoring = look.restoring;
  auto backdrop = decl::AnyView(Color::black())
                      .opacity(0.2)
                      .ignoresSafeArea()
                      .onTapGesture([restoring, close] {
                        if (!restoring) close();
                      })
                      .accessibilityIdentifier("streak.backdrop");
  // A count-up needs all four conditions. Previous 4 and current 5 on a new day runs it; 5 and 5
  // fails the last test, and the number is set at once.
  const bool newDayCountUp = store->isNewDay() && !look.restoring && !store->streakLost.get() &&
                             store->previousStreak() < current;
  const std::int64_t previous = store->previousStreak();
  const std::int64_t initial = look.initialCount;
  auto screenView = decl::ZStack({backdrop, panel}, tablet ? decl::Alignment() : decl::Alignment::bottom())
                        .onAppear([upState, countState, newDayCountUp, previous, current, initial] {
                          decl::withAnimation(decl::Animation::spring(0.45, 0.8, 0), [&] { upState.set(true); });
                          if (!newDayCountUp) {
                            countState.set(initial);
                            return;
                          }
                          // The earlier value is set without animation, otherwise the clamped 0
                          // would show during the wait. The 0.8 s let the panel arrive first; then
                          // the number changes to `current` with the pop sound. The delayed step
                          // uses the streak captured when body ran, not a fresh reading.
                          countState.set(previous);
                          runAfter(0.8, [countState, current] {
                            decl::withAnimation(decl::Animation::easeOut(0.5), [&] { countState.set(current); });
                            SFXPlayer::shared().playPop();
                          });
                        })
                        .accessibilityIdentifier("streak.panel");
  return bannerSuppressed(std::move(screenView), BannerSuppressionReason::streak, true, true);
}

}  // namespace dotwell
