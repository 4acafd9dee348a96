/*
 * Lays out the game screen's top bar and handles its back and gift taps. The body reads progress,
 * music and shell settings from the shared services on each build, and taps change the state held
 * in GameContent, which opens the gift, music and settings panels. A countdown tick is written to
 * the bar's own state and triggers a rebuild, which then fetches the remaining time again. The tap
 * handlers are static and take the content, so the button closures hold the content and not the
 * bar.
 */
#include <Game/GameTopBar.h>

#include <Game/GameHUD.h>
#include <Game/GameLayout.h>
#include <Game/GameServices.h>

#include <Content/ProjectStore.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PressStyles.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/MusicPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::RenderingMode;

namespace {

// Changes made inside run without animation (the gift panel closes and opens at once).
void withoutAnimation(const std::function<void()>& change) {
  decl::Transaction transaction;
  transaction.disablesAnimations = true;
  decl::withTransaction(transaction, change);
}

// Without a tint the icon keeps its own colours, as the gift and music icons do; with one it is
// drawn as a template in that colour.
decl::AnyView topBarIcon(const char* name, double side, std::optional<Color> tint) {
  auto image = decl::Image(name).resizable();
  if (tint) image = image.renderingMode(RenderingMode::Template);
  auto view = image.aspectRatio(std::nullopt, decl::AspectMode::Fit).frame(side, side);
  return tint ? view.foregroundColor(*tint) : view;
}

}  // namespace

// When onboardingDone is set, back ends the onboarding: the drawing is archived if a store exists,
// then the callback runs, and the early return skips the normal leave with its interstitial
// origin.
void GameTopBar::backTapped(GameContent& content) {
  if (content.onboardingDone) {
    if (auto store = ProjectStore::shared()) store->archiveProject(content.model()->drawingId());
    content.onboardingDone();
    return;
  }
  content.leave(Analytics::InterstitialOrigin::ingameBack);
}

void GameTopBar::giftCountdownTapped(GameContent& content) {
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
  const auto& progress = *GameServices::shared().progress;
  GameServices::shared().ads->giftCountdownClicked(progress.giftSecondsRemaining());
  // Closing first makes the later set a real change even if the panel was already open.
  withoutAnimation([&] { content.showGift.set(false); });
  // Reopening waits for a later pass of the main loop, so the closed state can take effect first.
  // The weak pointer lets the content go away in the meantime, and the countdown is checked again
  // because it may have ended by then.
  platform::RunLoop::main().post([weak = content.weak_from_this()] {
    auto self = weak.lock();
    if (!self || !GameServices::shared().progress->giftShowsCountdown()) return;
    withoutAnimation([&] { self->showGift.set(true); });
  });
}

// The seconds are 0 when no countdown is shown. Their initialiser reads the countdown member,
// which therefore has to be declared before them, as members are initialised in declaration order.
GameTopBar::GameTopBar(std::shared_ptr<GameContent> c)
    : content(std::move(c)),
      hudScale(gameHudScale(platform::DeviceProfile::current().screenHeight)),
      countdown(GameServices::shared().progress->giftShowsCountdown()),
      secondsRemaining(countdown ? GameServices::shared().progress->giftSecondsRemaining() : 0),
      musicIcon(musicIconName(MusicPlayer::shared().currentId().get())),
      babyMode(GameServices::shared().shell->babyMode()) {}

decl::AnyView GameTopBar::body() const {
  // Read afresh: the countdown's ticks rebuild the bar through its own state, with the values it
  // was described with left as they were.
  const double s = gameHudScale(platform::DeviceProfile::current().screenHeight);
  const auto& svc = GameServices::shared();
  // Hides the member of the same name, so the gift button and the spacings below follow the live
  // value.
  const bool countdown = svc.progress->giftShowsCountdown();
  auto c = content;

  std::vector<decl::AnyView> row;
  // The icon is 32s wide, but its frame is 44s high and the rectangular content shape makes that
  // whole area tappable.
  row.push_back(
      decl::Button(
          [c] { backTapped(*c); },
          topBarIcon("arrow", 32 * s, Color::rgb(75, 75, 75)).frame(32 * s, 44 * s).contentShape(decl::Rectangle()))
          .buttonStyle(std::make_shared<const HapticCompositeFadeStyle>())
          .accessibilityIdentifier("topbar.back"));
  // The label may shrink to 80 percent on one line, which gives way to a long countdown or a wide
  // coin pill.
  if (countdown) {
    auto label = decl::HStack({topBarIcon("gift_timer", 26 * s, std::nullopt),
                               decl::Text(giftCountdownText(svc.progress->giftSecondsRemaining()))
                                   .font(AppFont::appRounded(18 * s, platform::ui::FontWeight::Bold))
                                   .foregroundColor(Color::rgb(64, 42, 50))
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.8)},
                              2 * s)
                     .frame(decl::FrameBounds{.minHeight = 44 * s})
                     .contentShape(decl::Rectangle());
    row.push_back(decl::Button([c] { giftCountdownTapped(*c); }, label)
                      .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
                      .accessibilityIdentifier("topbar.gift"));
  }
  row.push_back(decl::Spacer());
  // The button's own sizes are in design units, while its icon is already scaled by s.
  row.push_back(PixelIconButton(
                    {.width = 40,
                     .height = 40,
                     .radius = 12,
                     .fill = Color::whiteColor(),
                     .chrome = Color::rgb(229, 229, 229),
                     .strokeWidth = 2,
                     .lipDrop = 2,
                     .pressOffset = 2},
                    [c] { decl::withAnimation(decl::Animation::easeOut(0.25), [&] { c->showMusic.set(true); }); },
                    topBarIcon(musicIconName(MusicPlayer::shared().currentId().get()).c_str(), 22 * s, std::nullopt))
                    .accessibilityIdentifier("topbar.music"));
  // The pill keeps its ideal width and is given space before its neighbours, so a large balance is
  // not cut short.
  row.push_back(svc.progress->coinPill().fixedSize(true, false).layoutPriority(1));
  // In baby mode the settings button is left out altogether, so this bar offers no way to the
  // settings.
  if (!svc.shell->babyMode()) {
    row.push_back(decl::Button(
                      [c] {
                        HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
                        decl::withAnimation(decl::Animation::easeOut(0.25), [&] { c->showSettings.set(true); });
                      },
                      topBarIcon("settings", 32 * s, Color::rgb(177, 177, 177)).contentShape(decl::Rectangle()))
                      .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
                      .accessibilityIdentifier("topbar.settings"));
  }
  const double inf = std::numeric_limits<double>::infinity();
  // The countdown adds an item, so gaps and padding tighten to make room. At s = 1 with the
  // settings button shown, six items take 5 gaps of 4 plus 24 of padding, 44 in all, against 56
  // for five items without it. Dropping the publisher's first value means that subscribing does
  // not itself write the state and cause another rebuild.
  return decl::HStack(std::move(row), (countdown ? 4 : 6) * s)
      .padding(decl::Edges::horizontal(), (countdown ? 12 : 16) * s)
      .frame(decl::FrameBounds{.maxWidth = inf, .minHeight = 54 * s, .maxHeight = 54 * s})
      .background(opaqueHudBarBackground(OpaqueHudBar::top))
      .overlay(decl::Rectangle().fill(Color::rgb(229, 229, 229)).frame(std::nullopt, 2 * s), decl::Alignment::bottom())
      // The bar follows the gift countdown itself: its ticks rebuild the bar, not the screen.
      .onReceive<std::int64_t>(svc.progress->giftSecondsPublisher().dropFirst(),
                               [seen = giftSeconds](const std::int64_t& seconds) { seen.set(seconds); })
      .accessibilityIdentifier("topbar");
}

}  // namespace dotwell
