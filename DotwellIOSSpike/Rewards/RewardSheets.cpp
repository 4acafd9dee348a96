/*
 * Shows the sheets that follow an earned booster tool: one offers a video for more units, the
 * other only collects. Both are drawn by a common sheet view whose `shown` flag drives the slide
 * or zoom, and both occupy the single slot of the panel center. A granted video adds the extra
 * units, hides the first sheet and then puts the second in the slot. Because hiding is only an
 * animation, each step that replaces or empties the slot waits until the animation has had time to
 * finish.
 */
#include <Rewards/RewardSheets.h>

#include <Rewards/RewardPanels.h>
#include <Rewards/RewardedVideo.h>
#include <Rewards/RewardsLog.h>

#include <BoardModel/BoardModel.h>
#include <Game/GameServices.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

constexpr double kSheetNoLimit = std::numeric_limits<double>::infinity();
const Color kSheetGrey = Color::rgb(229, 229, 229);
const Color kSheetTitle = Color::rgb(75, 75, 75);
const Color kSheetSubtitle = Color::rgb(177, 177, 177);

// The callback is taken by value so that it lives in the coroutine while it sleeps. It must not be
// empty, as calling an empty std::function throws.
platform::Task<void> afterSheetDelay(double seconds, std::function<void()> step) {
  co_await platform::sleep(std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)));
  step();
}

// A refused video is reported with an error toast, which takes the one panel slot from the sheet
// waiting for the player's answer: the sheet is put back, so that a refusal changes nothing.
// A slot emptied or given to another panel meanwhile is left as it is.
void restoreSheetAfterRefusal(const std::optional<OverlayItem>& sheet) {
  if (!sheet) return;
  auto& center = PanelCenter::shared();
  const auto& now = center.item();
  // Only a non-blocking item with another id, such as the toast, is replaced. An empty slot means
  // the sheet was dismissed, the same id means it never left, and an item that blocks input is a
  // panel that must not be pushed aside.
  if (!now || now->id == sheet->id || now->blocksInput) return;
  center.present(*sheet);
}

platform::Task<void> runWatchForMore(BoardTool tool, std::int64_t earned, std::function<void()> hide,
                                     std::optional<OverlayItem> sheet) {
  auto video = watchRewardedVideo("bonus_refill_more", "RefillMore");
  const bool granted = co_await std::move(video);
  if (!granted) {
    restoreSheetAfterRefusal(sheet);
    co_return;
  }
  // Tops the units up to three times the amount: with 5 earned, 10 are added here and the next
  // sheet shows +15. The first 5 are not added by this function. Granting comes before the hiding
  // and the delay, so the reward does not depend on the sheets that follow.
  GameServices::shared().boosters->addBonus(tool, 2 * earned);
  if (hide) hide();
  // The 0.22 seconds outlast the 0.2 second hide animation of the first sheet, so it has left
  // before the slot is overwritten. The second sheet has no video button, so the amount cannot be
  // tripled again from there.
  auto next = afterSheetDelay(0.22,
                              [tool, earned] { presentBonusSheet(BonusSheetKind::collectMore, tool, 3 * earned); });
  co_await std::move(next);
}

decl::AnyView sheetButtonLabel(const std::string& text, bool withPicture, bool italic, double d) {
  std::vector<decl::AnyView> parts;
  if (withPicture) {
    parts.push_back(decl::Image("play")
                        .resizable()
                        .renderingMode(platform::ui::RenderingMode::Template)
                        .toView()
                        .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                        .frame(20 * d, 20 * d));
  }
  auto font = AppFont::appRounded(17 * d, platform::ui::FontWeight::Bold);
  if (italic) font.italic = true;
  // A long translation stays on one line and shrinks to at most 0.6 of its size, from 17 to 10.2
  // units, before it would be cut off.
  parts.push_back(decl::Text(text).font(font).lineLimit(1).minimumScaleFactor(0.6));
  return decl::HStack(std::move(parts), 10 * d).padding(decl::Edges::horizontal(), 10 * d).frame(200 * d, 44 * d);
}

}  // namespace

// Unlike refillToolLook, this always names a picture: paint, or a tool without a case here, shows
// the bucket.
std::string bonusSheetPicture(BoardTool tool) {
  switch (tool) {
    case BoardTool::bomb:
      return "bonus_bomb_on";
    case BoardTool::magicFinger:
      return "bonus_magic_finger_on";
    case BoardTool::fireworks:
      return "bonus_fireworks_on";
    default:
      return "bonus_bucket_on";
  }
}

std::string plusBadgeText(std::int64_t n) {
  // The longest result is 21 characters, the plus sign and the 20 of the smallest 64-bit value, so
  // with the terminator 22 of the 32 bytes are used.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "+%lld", static_cast<long long>(n));
  return buffer;
}

decl::AnyView RewardSheet::body() const {
  const double d = *ds;
  const bool tablet = rewardPanelIsTablet(*screen);
  // The closure copies the callback instead of capturing the view; an empty one makes the backdrop
  // ignore taps.
  auto tap = onScrim;
  auto backdrop = decl::AnyView(Color::black()).opacity(shown ? scrim : 0).ignoresSafeArea().onTapGesture([tap] {
    if (tap) tap();
  });
  const AdaptivePanelShape shape(tablet, 18 * d);
  platform::ui::StrokeStyle outline;
  outline.width = 2 * d;
  decl::AnyView background = decl::ZStack({shape.fill(Color::whiteColor()), shape.stroke(border, outline)});
  // Only the background runs on beneath the safe area; the content, and with it the buttons, stays
  // inside.
  if (!tablet) background = background.ignoresSafeArea();
  // While `shown` is false, a phone sheet is pushed down by its height plus 60 units, 474 for a
  // height of 414, which puts it and its outline below the edge. A tablet sheet stays in place,
  // shrunk to 0.92 and transparent. Changing the flag inside an animation moves between the two
  // poses.
  auto sheet = content.frame(decl::FrameBounds{.maxWidth = tablet ? 375 * d : kSheetNoLimit})
                   .frame(std::nullopt, height * d)
                   .background(background)
                   .offset(0, !tablet && !shown ? (height + 60) * d : 0)
                   .scaleEffect(tablet && !shown ? 0.92 : 1)
                   .opacity(tablet && !shown ? 0 : 1);
  return decl::ZStack({backdrop, sheet}, tablet ? decl::Alignment() : decl::Alignment::bottom())
      .onAppear([tablet] {
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::rewardPanel, true);
      })
      .onDisappear([tablet] {
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::rewardPanel, false);
      });
}

decl::AnyView PlusBadge::body() const {
  const double d = *ds;
  // The rotation is given in radians: minus 10 degrees is about -0.175.
  return decl::Text(plusBadgeText(n))
      .font(AppFont::appRounded(30 * d, platform::ui::FontWeight::Heavy))
      .foregroundColor(Color::whiteColor())
      .padding(decl::Edges::horizontal(), 11 * d)
      .padding(decl::Edges::vertical(), 1 * d)
      .background(decl::AnyView(decl::RoundedRectangle(12 * d).fill(Color::rgb(28, 176, 246)))
                      .shadow(Color::rgb(23, 150, 214), 0, 0, 2 * d))
      .rotationEffect(-10 * std::numbers::pi / 180)
      .accessibilityIdentifier("reward.badge");
}

decl::AnyView IconWithBadge::body() const {
  const double d = *ds;
  return decl::ZStack({decl::Image(bonusSheetPicture(tool))
                           .resizable()
                           .toView()
                           .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                           .frame(130 * d, 130 * d),
                       decl::AnyView(PlusBadge(n)).offset(8 * d, -10 * d)},
                      decl::Alignment::bottomTrailing());
}

decl::AnyView RefillMoreBonusView::body() const {
  const double d = *ds;
  auto shownState = shown;
  // The two hide animations differ in length because each is paired with its own wait: 0.2 seconds
  // before the 0.22 of the video path, 0.25 with the 0.25 of collectBonusSheet. Lengthening one
  // without its wait would cut the animation short.
  auto hide = [shownState] { decl::withAnimation(decl::Animation::easeIn(0.2), [&] { shownState.set(false); }); };
  auto collectHide = [shownState] {
    decl::withAnimation(decl::Animation::easeIn(0.25), [&] { shownState.set(false); });
  };
  // Local copies let the button closure outlive this view value without capturing `this`.
  const auto t = tool;
  const auto e = earned;
  auto content = decl::VStack(
      {decl::Text(OverlayStrings::localized("refill_more_tool_title"))
           .font(AppFont::appRounded(20 * d, platform::ui::FontWeight::Bold))
           .foregroundColor(kSheetTitle)
           .padding(decl::Edges::only(decl::Edge::Top), 24 * d),
       decl::Text(OverlayStrings::localized("refill_more_tool_subtitle"))
           .font(AppFont::appRounded(17 * d, platform::ui::FontWeight::Medium))
           .foregroundColor(kSheetSubtitle)
           .multilineTextAlignment(platform::ui::TextAlignment::Center)
           .frame(300 * d, std::nullopt)
           .padding(decl::Edges::only(decl::Edge::Top), 8 * d),
       decl::Spacer(0), IconWithBadge(tool, earned), decl::Spacer(0),
       PixelButton(
           {.variant = PixelButtonVariant::secondary, .fontSize = 17, .radius = 12},
           [t, e, hide] { watchForMoreBonus(t, e, hide); },
           sheetButtonLabel(OverlayStrings::localized("refill_more_tool_watch_rewarded_button"), true, true, d))
           .accessibilityIdentifier("refillMore.watch")
           .padding(decl::Edges::only(decl::Edge::Bottom), 8 * d),
       PixelButton(
           {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
           [collectHide] { collectBonusSheet(collectHide); },
           sheetButtonLabel(OverlayStrings::localized("refill_more_tool_collect_button"), false, false, d))
           .accessibilityIdentifier("refillMore.collect")
           .padding(decl::Edges::only(decl::Edge::Bottom), 24 * d)},
      0);
  // The null scrim callback means a tap beside the sheet does nothing, so the player has to choose
  // a button. `shown` is switched on only once the view has appeared, which gives the spring a
  // hidden pose to start from.
  return decl::AnyView(RewardSheet(414, 0.392, kSheetGrey, nullptr, *shown, content)).onAppear([shownState] {
    decl::withAnimation(decl::Animation::spring(0.34, 0.85, 0), [&] { shownState.set(true); });
  });
}

decl::AnyView CollectMoreBonusView::body() const {
  const double d = *ds;
  auto shownState = shown;
  auto collectHide = [shownState] {
    decl::withAnimation(decl::Animation::easeIn(0.25), [&] { shownState.set(false); });
  };
  auto content = decl::VStack(
      {decl::Text(OverlayStrings::localized("refill_more_tool_title"))
           .font(AppFont::appRounded(20 * d, platform::ui::FontWeight::Bold))
           .foregroundColor(kSheetTitle)
           .padding(decl::Edges::only(decl::Edge::Top), 30 * d),
       decl::Spacer(0), IconWithBadge(tool, earned), decl::Spacer(0),
       PixelButton(
           {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
           [collectHide] { collectBonusSheet(collectHide); },
           sheetButtonLabel(OverlayStrings::localized("refill_more_tool_collect_button"), false, false, d))
           .accessibilityIdentifier("collectMore.collect")
           .padding(decl::Edges::only(decl::Edge::Bottom), 30 * d)},
      0);
  // The sheet is 360 units high instead of 414, as it has neither the subtitle nor the video
  // button.
  return decl::AnyView(RewardSheet(360, 0.392, kSheetGrey, nullptr, *shown, content)).onAppear([shownState] {
    decl::withAnimation(decl::Animation::spring(0.34, 0.85, 0), [&] { shownState.set(true); });
  });
}

void presentBonusSheet(BonusSheetKind kind, BoardTool tool, std::int64_t count) {
  platform::assertOnMainLoop();
  decl::AnyView sheet = kind == BonusSheetKind::refillMore ? decl::AnyView(RefillMoreBonusView(tool, count))
                                                           : decl::AnyView(CollectMoreBonusView(tool, count));
  // Replaces whatever the slot holds, so a caller that wants the previous sheet to animate out has
  // to wait first, as runWatchForMore does.
  PanelCenter::shared().setItem(OverlayItem::make(true, std::move(sheet)));
  PanelCenter::showHostWindow();
}

void presentRefillMore(BoardTool tool, std::int64_t count) {
  presentBonusSheet(BonusSheetKind::refillMore, tool, count);
}

void watchForMoreBonus(BoardTool tool, std::int64_t earned, std::function<void()> hide) {
  // The tap comes from the sheet in the slot.
  platform::spawn(platform::RunLoop::main().executor(),
                  runWatchForMore(tool, earned, std::move(hide), PanelCenter::shared().item()));
}

// Grants nothing: it only closes the sheet, so the units on the badge must be added elsewhere. The
// slot is emptied after 0.25 seconds, the length of the callers' hide animation; dismissing at
// once would make the sheet vanish without it.
void collectBonusSheet(std::function<void()> hide) {
  if (hide) hide();
  platform::spawn(platform::RunLoop::main().executor(), afterSheetDelay(0.25, [] { PanelCenter::shared().dismiss(); }));
}

}  // namespace dotwell
