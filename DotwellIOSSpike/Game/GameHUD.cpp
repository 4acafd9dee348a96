/*
 * Builds the HUD from the published state of GameContent and answers questions about it for the
 * rest of the screen. The views keep no state of their own: each body reads the content's flags,
 * and taps go back through the content or its callbacks. The opaque bars report their frames as
 * preferences, which the content stores and gameHudOpaqueFrames reads back to tell what part of
 * the board is covered. Fading, touch handling and the covered frames all follow from the result
 * flag and the two tutorial phases, so these conditions have to change together.
 */
#include <Game/GameHUD.h>

#include <Game/GameToolRow.h>
#include <Platform/UI/Declarative/Hosted.h>

#include <Game/GameColorPalette.h>
#include <Game/GameLayout.h>
#include <Game/GameServices.h>
#include <Game/GameTopBar.h>

#include <Content/ProjectStore.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {
constexpr double kHudInfinity = std::numeric_limits<double>::infinity();
}  // namespace

// This is the value the fade ends at, not the one on screen during it; GameHUD::body writes the
// same conditions out again to animate them separately.
double gameHudOpacity(const GameContent& content) {
  if (content.showResult.get()) return 0;
  return content.tutorialPhase.get() == 2 || content.drawingTutorialPhase.get() == 2 ? 0 : 1;
}

bool gameHudTakesTouches(const GameContent& content) {
  return !content.showResult.get() && content.tutorialPhase.get() != 2 && content.drawingTutorialPhase.get() != 2;
}

bool gameHudShowsBanner(const GameContent& content) {
  return GameServices::shared().shell->showsBanner() && !content.showResult.get() && !content.inOnboarding();
}

decl::AnyView opaqueHudBarBackground(OpaqueHudBar bar) {
  // A clear view placed as a background measures the bar without taking part in its layout.
  auto reporter = decl::GeometryReader([bar](const decl::GeometryProxy& proxy) {
    return decl::AnyView(Color::clear())
        .preference<OpaqueHudBarFrameKey>({{bar, proxy.frame(decl::CoordinateSpace::global())}});
  });
  return decl::AnyView(Color::whiteColor()).background(reporter).ignoresSafeArea();
}

// An empty list and nullopt mean different things: the first says that no bar covers the board,
// the second that the bars have not been measured yet. A failed load counts as nothing covered.
std::optional<std::vector<platform::ui::Rect>> gameHudOpaqueFrames(const GameContent& content) {
  if (gameHudOpacity(content) != 1 || content.model()->loadError.get()) return std::vector<platform::ui::Rect>{};
  if (content.opaqueHudBarFrames.get().empty()) return std::nullopt;
  std::vector<platform::ui::Rect> frames;
  // The top bar's stored frame is left out in onboarding, where the header has no white
  // background.
  for (const auto& [bar, frame] : content.opaqueHudBarFrames.get())
    if (bar != OpaqueHudBar::top || !content.inOnboarding()) frames.push_back(frame);
  return frames;
}

// Limited to step 1, because at step 2 the HUD is faded out and takes no touches.
bool gameOnboardingHeaderOverTutorial(const GameContent& content) {
  return content.inOnboarding() && content.drawingTutorialPhase.get() == 1 && !content.showResult.get();
}

// The project is archived before the callback runs, as the callback ends onboarding. Either part
// is skipped when there is no store or no callback.
void GameOnboardingHeader::skipTapped(GameContent& content) {
  if (auto store = ProjectStore::shared()) store->archiveProject(content.model()->drawingId());
  if (content.onboardingDone) content.onboardingDone();
}

decl::AnyView GameOnboardingHeader::body() const {
  const double s = gameHudScale(platform::DeviceProfile::current().screenHeight);
  auto label = decl::Text(OverlayStrings::localized("button_skip"))
                   .padding(decl::Edges::horizontal(), 20 * s)
                   .frame(std::nullopt, 40 * s)
                   .fixedSize(true, true);
  auto skip = PixelButton(
                  {.variant = PixelButtonVariant::white,
                   .fontSize = 16,
                   .radius = 16,
                   .labelColor = Color::rgb(50, 50, 50),
                   .playsSFX = true,
                   .playsHaptics = true},
                  [c = content] { skipTapped(*c); }, label)
                  .accessibilityIdentifier("hud.skip");
  return decl::HStack({decl::Spacer(), skip})
      .padding(decl::Edges::only(decl::Edge::Top), 10 * s)
      .padding(decl::Edges::only(decl::Edge::Trailing), 16 * s);
}

decl::AnyView GameBottomPanel::body() const {
  const double s = gameHudScale(platform::DeviceProfile::current().screenHeight);
  std::vector<decl::AnyView> rows;
  // In onboarding the panel is the palette alone; the tool row and the rule go together.
  if (!content->inOnboarding()) {
    // The reader hands the tool row its real size. A reader takes all the room it is offered, so
    // the equal minimum and maximum height pin it to 60 scaled points.
    rows.push_back(decl::GeometryReader([c = content](const decl::GeometryProxy& proxy) {
                     return decl::AnyView(GameToolRow(c, proxy.size().width, proxy.size().height));
                   })
                       .frame(decl::FrameBounds{.maxWidth = kHudInfinity, .minHeight = 60 * s, .maxHeight = 60 * s})
                       .padding(decl::Edges::only(decl::Edge::Bottom), 8 * s));
    rows.push_back(decl::Rectangle()
                       .fill(Color::rgb(229, 229, 229))
                       .frame(decl::FrameBounds{.maxWidth = kHudInfinity, .minHeight = 2 * s, .maxHeight = 2 * s})
                       .accessibilityIdentifier("hud.rule"));
  }
  rows.push_back(decl::AnyView(GameColorPalette(content)).padding(decl::Edges::only(decl::Edge::Bottom), 10 * s));
  // The banner goes in last, below the palette, and inside the stack, so the bar's white
  // background and reported frame include it.
  if (gameHudShowsBanner(*content))
    rows.push_back(GameServices::shared().ads->bannerSlot().accessibilityIdentifier("hud.banner"));
  return decl::VStack(std::move(rows), 0).background(opaqueHudBarBackground(OpaqueHudBar::bottom));
}

decl::AnyView GameHUD::body() const {
  const auto& c = *content;
  // While the tutorial's veil is up the screen lifts the header above it; its place here stays.
  decl::AnyView top = !c.inOnboarding() ? decl::AnyView(GameTopBar(content))
                      : gameOnboardingHeaderOverTutorial(c)
                          ? decl::AnyView(GameOnboardingHeader(content)).opacity(0).allowsHitTesting(false)
                          : decl::AnyView(GameOnboardingHeader(content));
  // Two opacities instead of one, so that each cause fades at its own pace: 0.3 seconds for the
  // result, 0.2 for the tutorials. They multiply, so either one at 0 hides the HUD.
  return decl::VStack({top, decl::Spacer(0), GameBottomPanel(content)}, 0)
      .opacity(c.showResult.get() ? 0 : 1)
      .animation(decl::Animation::easeOut(0.3), c.showResult.get())
      .opacity(c.tutorialPhase.get() == 2 || c.drawingTutorialPhase.get() == 2 ? 0 : 1)
      .animation(decl::Animation::easeOut(0.2), c.tutorialPhase.get())
      .animation(decl::Animation::easeOut(0.2), c.drawingTutorialPhase.get())
      .allowsHitTesting(gameHudTakesTouches(c))
      .accessibilityIdentifier("hud");
}

}  // namespace dotwell
