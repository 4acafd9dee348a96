#pragma once
// `GameHUD`: the head-up display over the board: a top slot (the top bar, or in onboarding the
// onboarding header's lone skip button), a flexible gap that leaves the board visible, and the
// bottom panel (tool row, a rule, the palette, the banner slot). The whole HUD fades out and lets
// touches through while the result or a full-screen tutorial step is up.
//
// Descriptions are built and used on the main loop.
#include <Game/GameContent.h>
#include <Game/GameFrameKeys.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <memory>
#include <optional>
#include <vector>

namespace dotwell {

/// The HUD's opacity: 0 under the result or a tutorial's step 2, else 1.
double gameHudOpacity(const GameContent& content);
/// Whether the HUD takes touches.
bool gameHudTakesTouches(const GameContent& content);
/// Whether the bottom panel holds a banner slot.
bool gameHudShowsBanner(const GameContent& content);
/// Whether the onboarding's skip header is drawn above the first-drawing tutorial's veil (its
/// first step, which takes every other touch) instead of inside the HUD.
bool gameOnboardingHeaderOverTutorial(const GameContent& content);
/// An opaque bar's white background, reaching past the safe area, which tells its frame
/// (`OpaqueHudBarFrameKey`).
platform::ui::decl::AnyView opaqueHudBarBackground(OpaqueHudBar bar);
/// The frames (global coordinates) of the HUD's opaque bars that cover the board whole now: none
/// while the HUD is faded out, no top bar while onboarding's header stands in for it, and nullopt
/// before the bars have told where they lie.
std::optional<std::vector<platform::ui::Rect>> gameHudOpaqueFrames(const GameContent& content);

struct GameOnboardingHeader : platform::ui::decl::View<GameOnboardingHeader> {
  std::shared_ptr<GameContent> content;
  explicit GameOnboardingHeader(std::shared_ptr<GameContent> content) : content(std::move(content)) {}
  platform::ui::decl::AnyView body() const;
  /// Skip: archive the drawing's project, then finish onboarding.
  static void skipTapped(GameContent& content);
};

struct GameBottomPanel : platform::ui::decl::View<GameBottomPanel> {
  std::shared_ptr<GameContent> content;
  explicit GameBottomPanel(std::shared_ptr<GameContent> content) : content(std::move(content)) {}
  platform::ui::decl::AnyView body() const;
};

struct GameHUD : platform::ui::decl::View<GameHUD> {
  std::shared_ptr<GameContent> content;
  explicit GameHUD(std::shared_ptr<GameContent> content) : content(std::move(content)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
