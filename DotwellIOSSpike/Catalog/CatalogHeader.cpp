#include <Catalog/CatalogHeader.h>

#include <Catalog/CatalogAnalytics.h>
#include <Catalog/CatalogModel.h>

#include <Overlay/CompletedCheck.h>
#include <Overlay/PressStyles.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/TimerPublisher.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Returns a reference to the static pointer itself, so that `shared` can fill it on first use and
// `setShared` can replace it.
std::shared_ptr<CatalogProgress>& installedCatalogProgress() {
  static std::shared_ptr<CatalogProgress> progress;
  return progress;
}

std::shared_ptr<const decl::PrimitiveButtonStyle> headerPressStyle(double pressOffset) {
  return std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
      std::make_shared<PixelPressEffectStyle>(pressOffset, true, true));
}

void headerLightTap() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); }

/// Sets a presentation flag without the cover's slide-in.
void setHeaderFlagInstantly(const decl::State<bool>& flag, bool value) {
  // The flag has to be set inside the closure: the transaction covers only changes made while it
  // runs.
  decl::Transaction transaction;
  transaction.disablesAnimations = true;
  decl::withTransaction(transaction, [&] { flag.set(value); });
}

decl::AnyView headerCounterIcon(const char* name, bool empty, double s) {
  auto icon = decl::Image(name)
                  .resizable()
                  .renderingMode(platform::ui::RenderingMode::Original)
                  .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                  .frame(26 * s, 26 * s);
  // Drained of colour only while empty (a greyscale of 0 would still cost a layer per frame).
  return empty ? icon.grayscale(1) : icon;
}

// Orange from 1 upwards, grey otherwise. The fixed size keeps a long number from being cut short
// when the row gets narrow.
decl::AnyView headerCounterNumber(int value, double s) {
  return decl::Text(std::to_string(value))
      .font(AppFont::appRounded(18 * s, platform::ui::FontWeight::Bold))
      .foregroundColor(value >= 1 ? Color::rgb(255, 150, 0) : Color::rgb(175, 175, 175))
      .lineLimit(1)
      .fixedSize();
}

/// A plain card with a close button, for a panel the progress role does not provide yet.
decl::AnyView headerStandInPanel(const std::string& identifier, std::function<void()> close) {
  auto closeButton = decl::Button(std::move(close), decl::Text("\u2715")
                                                        .font(AppFont::appRounded(20, platform::ui::FontWeight::Bold))
                                                        .foregroundColor(Color::rgb(75, 75, 75))
                                                        .frame(44, 44))
                         .accessibilityIdentifier("catalog.panel.close");
  return decl::ZStack({decl::Rectangle().fill(Color{0, 0, 0, 0.45}).ignoresSafeArea(),
                       decl::VStack({decl::HStack({decl::Spacer(), closeButton}), decl::Spacer(120)})
                           .padding(16)
                           .background(decl::RoundedRectangle(24).fill(Color::whiteColor()))
                           .padding(decl::Edges::horizontal(), 20)})
      .accessibilityIdentifier(identifier);
}

decl::AnyView headerPanelOrStandIn(std::optional<decl::AnyView> panel, const std::string& identifier,
                                   std::function<void()> close) {
  return panel ? *panel : headerStandInPanel(identifier, std::move(close));
}

}  // namespace

// The neutral object made here stays installed until `setShared` is called. Views built earlier
// keep the object they were given, so a replacement has to be installed before the views that
// should show it are made. After installing null, the next call makes a new neutral object.
std::shared_ptr<CatalogProgress> CatalogProgress::shared() {
  auto& progress = installedCatalogProgress();
  if (!progress) progress = std::make_shared<NeutralCatalogProgress>();
  return progress;
}

void CatalogProgress::setShared(std::shared_ptr<CatalogProgress> progress) {
  installedCatalogProgress() = std::move(progress);
}

platform::Task<void> CatalogProgress::refreshUnlockedGifts() { co_return; }

// Minutes are not split into hours: 3725 seconds give 62 minutes and 5 seconds, "62:05".
std::string catalogGiftCountdownText(int secondsRemaining) {
  const int minutes = secondsRemaining / 60;
  const int seconds = secondsRemaining - 60 * minutes;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
  return text;
}

bool milestoneGaugeVisible(bool firstDisplayEver, int collectedCount, bool giftsExhausted) {
  return !firstDisplayEver && collectedCount != 3 && !giftsExhausted;
}

// At ds 1 a progress of 0.5 gives 0.475 * 59 = 28.025, while 0.1 gives about 5.6 and is raised to
// 12, the bar's own height.
double milestoneGaugeFillWidth(double progressToNext, double ds) {
  // A progress that is not a number shows no fill.
  const double p = std::isfinite(progressToNext) ? 0.95 * progressToNext : 0;
  // Zero and negative progress must leave before the minimum width below, which would otherwise
  // draw a 12 * ds stub for no progress.
  if (p <= 0) return 0;
  return std::max(12 * ds, std::min(p, 1.0) * 59 * ds);
}

// After the delay, x climbs from 0 to 1 in 0.2 s and falls back in the next 0.2 s, and x * x * (3
// - 2 * x) eases both ends. At 0.5 s elapsed, t is 0.1 and x is 0.5, which gives 1.05; at 0.6 s x
// is 1, which gives 1.1. A time that is not finite gives the resting scale.
double milestoneGaugePulseScale(double elapsed) {
  const double t = elapsed - 0.4;
  if (!std::isfinite(t) || t <= 0) return 1;
  const double cycle = std::fmod(t, 0.4);
  const double x = cycle < 0.2 ? cycle / 0.2 : (0.4 - cycle) / 0.2;
  return 1 + 0.1 * (x * x * (3 - 2 * x));
}

decl::AnyView CatalogHeaderBar::body() const {
  const double s = *ds;
  auto& values = *progress;
  const int tiers = values.reachedTierTotal();
  const int streak = values.currentStreak();
  const bool giftShown = values.giftShowsCountdown();

  auto achievementsIcon = headerCounterIcon("trophy", tiers == 0, s);
  if (values.hasUncollectedTier()) {
    // The 10 * s red dot on the 14 * s white disc leaves a white rim 2 * s wide, which sets it off
    // from the icon.
    auto mark = decl::ZStack({decl::Circle().fill(Color::whiteColor()).frame(14 * s, 14 * s),
                              decl::Circle().fill(Color::rgb(252, 72, 72)).frame(10 * s, 10 * s)})
                    .offset(-3 * s, -3 * s)
                    .accessibilityIdentifier("catalog.header.achievements.mark");
    achievementsIcon = achievementsIcon.overlay(mark, decl::Alignment::topTrailing());
  }
  // The handlers run after this pass has returned, so they capture copies of the state handles and
  // not the view itself.
  auto onAchievements = [flag = showAchievements] {
    headerLightTap();
    setHeaderFlagInstantly(flag, true);
  };
  auto onStreak = [flag = showStreak] {
    headerLightTap();
    setHeaderFlagInstantly(flag, true);
  };

  std::vector<decl::AnyView> row;
  row.push_back(decl::Button(onAchievements, decl::HStack({achievementsIcon, headerCounterNumber(tiers, s)}, 2 * s))
                    .buttonStyle(headerPressStyle(3))
                    .accessibilityIdentifier("catalog.header.achievements"));
  row.push_back(
      decl::Button(onStreak,
                   decl::HStack({headerCounterIcon("streak", streak == 0, s), headerCounterNumber(streak, s)}, 2 * s))
          .buttonStyle(headerPressStyle(3))
          .accessibilityIdentifier("catalog.header.streak"));
  if (giftShown) {
    auto onGift = [flag = showGift, progressRef = progress.get(), weakModel = model] {
      headerLightTap();
      // Read once, so that the analytics event and the progress object get the same number. The
      // event is skipped when the model is gone; the rest of the tap still runs.
      const int seconds = progressRef->giftSecondsRemaining();
      if (auto m = weakModel.lock()) CatalogAnalytics::giftCountdownClicked(m->sources(), seconds);
      progressRef->giftCountdownClicked(seconds);
      setHeaderFlagInstantly(flag, false);
      // Presented afresh on the next turn, and not at all when the countdown ended meanwhile.
      std::weak_ptr<CatalogProgress> weak = progressRef;
      // The flag was lowered above, so raising it here counts as a change even if it was still set
      // from before. The post holds the progress object weakly, so a waiting turn does not keep it
      // alive.
      platform::RunLoop::main().post([flag, weak] {
        if (auto p = weak.lock(); p && p->giftShowsCountdown()) setHeaderFlagInstantly(flag, true);
      });
    };
    // The minimum height and the rectangular content shape make the whole 44 * s high area take
    // taps, including the gap between icon and text.
    auto label = decl::HStack({headerCounterIcon("gift_timer", false, s),
                               decl::Text(catalogGiftCountdownText(values.giftSecondsRemaining()))
                                   .font(AppFont::appRounded(18 * s, platform::ui::FontWeight::Bold))
                                   .foregroundColor(Color::rgb(64, 42, 50))
                                   .lineLimit(1)
                                   .fixedSize()},
                              3 * s)
                     .frame(decl::FrameBounds{.minHeight = 44 * s})
                     .contentShape(decl::AnyShape(decl::Rectangle()));
    row.push_back(
        decl::Button(onGift, label).buttonStyle(headerPressStyle(3)).accessibilityIdentifier("catalog.header.gift"));
  }
  row.push_back(decl::Spacer(2 * s));
  // The spacer before it pushes the pill to the far end. Its fixed width and higher priority keep
  // it whole when the counters compete for room.
  if (auto pill = values.coinPill()) row.push_back(pill->fixedSize(true, false).layoutPriority(1));

  auto tick = platform::every(std::chrono::seconds(1));
  // The subscription outlives a change of `onScreen` (the action is replaced on every pass).
  std::function<void(const platform::WallTime&)> onTick = [progressRef = progress.get(),
                                                           shown = onScreen](const platform::WallTime&) {
    // `shown` is a copy from this pass, so a change of `onScreen` takes effect with the next pass;
    // whether the countdown still runs is asked at each tick.
    if (shown && progressRef->giftShowsCountdown()) progressRef->giftTick();
  };
  // Closing sets the flags plainly, without the transaction that suppresses the animation on
  // opening.
  auto closeAchievements = [flag = showAchievements] { flag.set(false); };
  auto closeStreak = [flag = showStreak] { flag.set(false); };
  auto closeGift = [flag = showGift] { flag.set(false); };
  auto progressRef = progress.get();
  return decl::HStack(std::move(row), 8 * s)
      .padding(decl::Edges::horizontal(), 12 * s)
      .frame(std::nullopt, 58 * s)
      .onReceive(tick, onTick)
      .fullScreenCover(showAchievements.binding(),
                       [progressRef, closeAchievements] {
                         return headerPanelOrStandIn(progressRef->achievementsPanel(), "catalog.panel.achievements",
                                                     closeAchievements);
                       })
      .fullScreenCover(showStreak.binding(),
                       [progressRef, closeStreak] {
                         return headerPanelOrStandIn(progressRef->streakPanel(), "catalog.panel.streak", closeStreak);
                       })
      .fullScreenCover(
          showGift.binding(),
          [progressRef, closeGift] {
            return headerPanelOrStandIn(progressRef->giftPanel(), "catalog.panel.gift", closeGift);
          },
          closeGift)
      .accessibilityIdentifier("catalog.header");
}

// A missing key reads as false, so on a first run the flag starts true and the gauge stays hidden.
// It keeps that value for as long as the gauge's state lives, even if the key is written
// meanwhile.
MilestoneGauge::MilestoneGauge(std::function<void()> tap, std::shared_ptr<CatalogProgress> values)
    : progress(std::move(values)),
      onTap(std::move(tap)),
      isFirstDisplayEver(!platform::UserDefaults::standard().boolValue("catalog_displayed_once")) {}

decl::AnyView MilestoneGauge::body() const {
  const double s = *ds;
  auto& values = *progress;
  const int collected = values.milestoneCollectedCount();
  // The empty group carries neither `onAppear` nor `onChange`, so the pulse is not updated while
  // the gauge is hidden; the button's `onAppear` catches up once it shows.
  if (!milestoneGaugeVisible(*isFirstDisplayEver, collected, values.milestoneGiftsExhausted()))
    return decl::AnyView(decl::Group({}));
  const int reached = values.reachedMilestones();

  auto label = decl::Image("gift_gold_closed_with_blur")
                   .resizable()
                   .renderingMode(platform::ui::RenderingMode::Original)
                   .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                   .frame(80 * s, 80 * s);
  // Nothing waits when every reached milestone is collected, so the bar shows the way to the next
  // one. With 2 reached and 1 collected the ready mark takes its place. `updatePulse` uses the
  // opposite test, so the two must change together.
  if (collected >= reached) {
    // The track goes in first so that the fill is drawn over it; the leading alignment below makes
    // the fill grow from one end.
    std::vector<decl::AnyView> bar{
        decl::RoundedRectangle(5.4 * s).fill(Color::rgb(229, 229, 229)).shadow(Color{0, 0, 0, 0.3}, 2 * s)};
    const double fill = milestoneGaugeFillWidth(values.progressToNextMilestone(), s);
    if (fill > 0)
      bar.push_back(decl::RoundedRectangle(5.4 * s)
                        .fill(Color::rgb(88, 204, 2))
                        .frame(fill, 12 * s)
                        .accessibilityIdentifier("catalog.milestone.fill"));
    label = label.overlay(decl::ZStack(std::move(bar), decl::Alignment::leading()).frame(59 * s, 12 * s),
                          decl::Alignment::bottom());
  } else {
    label = label.overlay(decl::AnyView(CompletedCheck(26, 16, true))
                              .offset(5 * s, 2 * s)
                              .accessibilityIdentifier("catalog.milestone.ready"),
                          decl::Alignment::bottomTrailing());
  }
  // While a reward waits the gauge swells to 1.1 and back (0.2 s each way, eased, after 0.4 s),
  // driven by the frame's time: a repeating animation would also carry every view laid out in the
  // same update, and the ready mark's entrance with it, for ever.
  if (*pulse) {
    const double start = *pulseStart;
    // The closure holds the label as it was before this assignment, so the scaled view wraps the
    // finished gauge and not itself. `now` and `start` must be on the same media clock for their
    // difference to mean elapsed seconds.
    label = decl::TimelineView(
        [label, start](double now) { return label.scaleEffect(milestoneGaugePulseScale(now - start)); });
  }

  // Acts only when waiting begins or ends, so repeated calls do not restart a running pulse. The
  // start time is stored before the flag: a pass that sees the flag raised with an old start would
  // skip the delay and begin mid-swell.
  auto updatePulse = [pulseState = pulse, startState = pulseStart, progressRef = progress.get()] {
    const bool waiting = progressRef->milestoneCollectedCount() < progressRef->reachedMilestones();
    if (waiting == *pulseState) return;
    if (waiting) startState.set(platform::Clock::shared().mediaTime());
    pulseState.set(waiting);
  };
  auto tap = [action = onTap] {
    headerLightTap();
    if (action) action();
  };
  // These values only decide when to look again; `updatePulse` reads the counts afresh from the
  // progress object.
  const std::pair<int, int> watched{collected, values.dailyPixelCounter()};
  return decl::Button(tap, label)
      .buttonStyle(headerPressStyle(5))
      .accessibilityIdentifier("catalog.milestone")
      .onAppear(updatePulse)
      .onChange(watched, std::function<void(const std::pair<int, int>&, const std::pair<int, int>&)>(
                             [updatePulse](const std::pair<int, int>&, const std::pair<int, int>&) { updatePulse(); }));
}

}  // namespace dotwell
