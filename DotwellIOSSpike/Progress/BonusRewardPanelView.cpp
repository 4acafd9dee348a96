/*
 * Shows a full-screen panel with a tool's picture and two lines of text, then fades it out after a
 * set time or on a tap. When the view appears, `appear` plays a sound, starts the entry animations
 * and schedules `dismiss`; a tap calls the same `dismiss`. The `dismissed` state joins the two
 * ways out, so the fade and `onDone` happen once. The delayed steps run on the main loop.
 */
#include <Progress/BonusRewardPanelView.h>

#include <Progress/BonusInventory.h>

#include <Overlay/OverlayStrings.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {
// Converts fractional seconds for the clock, for example 0.25 to 250,000,000 ns; a bare
// `Nanoseconds` would not accept a floating-point duration implicitly.
platform::Nanoseconds rewardPanelSeconds(double seconds) {
  return std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
}
}  // namespace

// Gives an empty name for `paint`, which `body` takes as the sign to draw no picture.
std::string BonusRewardPanelView::illustration(BoardTool tool) {
  switch (tool) {
    case BoardTool::bucket:
      return "bonus_bucket_illustration";
    case BoardTool::bomb:
      return "bonus_bomb_illustration";
    case BoardTool::magicFinger:
      return "bonus_magic_finger_illustration";
    case BoardTool::fireworks:
      return "bonus_fireworks_illustration";
    case BoardTool::paint:
      break;
  }
  return {};
}

std::string BonusRewardPanelView::shownSubtitle() const {
  // Any subtitle that is set wins, even an empty one; the tool's localized name is used only when
  // there is none.
  if (subtitle) return *subtitle;
  const auto* def = BonusInventory::definition(tool);
  return OverlayStrings::localized(def ? def->unlockedName : std::string_view());
}

// Static and given state handles, so the delayed closures need no pointer to a view value that may
// be gone when they run.
void BonusRewardPanelView::dismiss(decl::State<double> panelOpacity, decl::State<bool> dismissed,
                                   std::function<void()> onDone) {
  if (*dismissed) return;
  // Set before the fade starts, so a second tap or the timer arriving during the fade returns at
  // the check above.
  dismissed.set(true);
  decl::withAnimation(decl::Animation::linear(kFadeSeconds), [&] { panelOpacity.set(0); });
  // Waits as long as the fade, so an owner that removes the panel in `onDone` does not cut the
  // animation short.
  platform::Clock::shared().schedule(rewardPanelSeconds(kFadeSeconds), platform::RunLoop::main().executor(),
                                     [onDone = std::move(onDone)] {
                                       if (onDone) onDone();
                                     });
}

void BonusRewardPanelView::appear(decl::State<double> illuScale, decl::State<double> panelOpacity,
                                  decl::State<bool> dismissed, std::function<void()> onDone) {
  SFXPlayer::shared().playPop();
  decl::withAnimation(decl::Animation::linear(kFadeSeconds), [&] { panelOpacity.set(1); });
  decl::withAnimation(decl::Animation::spring(0.5, 0.6, 0), [&] { illuScale.set(1); });
  // This timer is not cancelled by a tap; it still fires later and finds `dismissed` already true.
  // The time counts from the appearance and so includes the fade-in.
  platform::Clock::shared().schedule(
      rewardPanelSeconds(kShownSeconds), platform::RunLoop::main().executor(),
      [panelOpacity, dismissed, onDone = std::move(onDone)] { dismiss(panelOpacity, dismissed, onDone); });
}

decl::AnyView BonusRewardPanelView::body() const {
  const std::string picture = illustration(tool);
  const std::string titleText = title;
  const std::string subtitleText = shownSubtitle();
  // The scale is read as a plain number for this drawing, while the states below are copied as
  // handles because the tap and appear closures write to them.
  const double scale = *illuScale;
  auto opacity = panelOpacity;
  auto gone = dismissed;
  auto done = onDone;
  auto illu = illuScale;
  return decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
           const double w = proxy.size().width;
           const double h = proxy.size().height;
           // Sizes refer to a height of 812. At a height of 406, `s` is 0.5, the picture is 156
           // wide and the texts are centred 80 above the middle, at y = 123.
           const double s = h / 812;
           auto texts = decl::VStack({decl::Text(titleText)
                                          .font(AppFont::appRounded(15.625 * s, platform::ui::FontWeight::Bold))
                                          .foregroundColor(Color::whiteColor()),
                                      decl::Text(subtitleText)
                                          .font(AppFont::appRounded(26.5625 * s, platform::ui::FontWeight::Heavy))
                                          .foregroundColor(Color::whiteColor())},
                                     2 * s);
           decl::AnyView art = picture.empty() ? decl::EmptyView()
                                               : decl::Image(picture)
                                                     .resizable()
                                                     .renderingMode(platform::ui::RenderingMode::Original)
                                                     .aspectRatio(std::nullopt, decl::AspectMode::Fit);
           // The content shape makes the whole rectangle tappable; without it, taps on the empty
           // space around the texts and picture could miss the gesture.
           auto stack = decl::ZStack({decl::AnyView(texts).position(w / 2, h / 2 - 160 * s),
                                      art.frame(312 * s, 312 * s).scaleEffect(scale).position(w / 2, h / 2)},
                                     decl::Alignment::topLeading())
                            .frame(w, h, decl::Alignment::topLeading())
                            .contentShape(decl::Rectangle())
                            .onTapGesture(
                                [opacity, gone, done] { BonusRewardPanelView::dismiss(opacity, gone, done); });
           return decl::ZStack({decl::AnyView(Color::black().withAlpha(0.6)).ignoresSafeArea(), stack});
         })
      .opacity(*panelOpacity)
      .accessibilityIdentifier("bonusReward.panel")
      .onAppear([illu, opacity, gone, done] { BonusRewardPanelView::appear(illu, opacity, gone, done); });
}

}  // namespace dotwell
