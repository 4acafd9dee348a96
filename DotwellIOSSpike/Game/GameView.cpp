/*
 * Turns a set of game inputs into the whole game screen through three nested views. The outermost
 * holds the inputs as state and tags its child with an id taken from the drawing, the middle one
 * keeps the content object in a slot, and the innermost reads that content's observable values to
 * build layers, overlays, frame observers and lifecycle hooks. Callbacks from sheets and tutorial
 * steps write back to the same values, so what shows is decided by the next build and not by the
 * callbacks themselves. The order of the pushes and of the modifiers is the drawing order, so
 * moving one changes what covers what.
 */
#include <Game/GameView.h>
#include <Theme/Palette.h>

#include <Game/GameLayers.h>
#include <Game/GameTexturePanel.h>

#include <Game/PixelBoardView.h>
#include <Game/GameFrameKeys.h>
#include <Game/GameHUD.h>
#include <Game/GameLayout.h>
#include <Game/GameServices.h>

#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Material.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// As a frame's maximum width or height this lets the view grow to all the space offered instead of
// hugging its content.
constexpr double kViewInfinity = std::numeric_limits<double>::infinity();
// Shared by the texture, music and settings sheets, so this value ranks none of the three above
// another.
constexpr double kSheetZ = 40;

decl::AnyView startGateSpinner() { return decl::ProgressView({.tint = palette::blue()}).scaleEffect(1.3); }

// The first padding lies inside the material and gives the text room; the second comes after the
// background and keeps the card off the screen's edges. Swapping them with the background would
// change both.
decl::AnyView loadErrorCard(const std::string& message, double s) {
  return decl::Text(message)
      .multilineTextAlignment(platform::ui::TextAlignment::Center)
      .padding()
      .background(decl::MaterialView(decl::Material::UltraThin).clipShape(decl::RoundedRectangle(12 * s)))
      .padding()
      .accessibilityIdentifier("game.loadError");
}

// The start task; it keeps the content while it runs (a content that went away meanwhile finishes
// its steps on detached state, which nothing shows).
platform::Task<void> runStartSession(std::weak_ptr<GameContent> weak) {
  // The strong reference is a local of the coroutine, so it lives in the coroutine's frame across
  // the suspension below. The weak pointer comes in by value for the same reason: a reference
  // parameter could dangle once the caller has returned.
  auto self = weak.lock();
  if (!self) co_return;
  co_await self->startSession();
}

}  // namespace

// A post without colours or a matrix gives a drawing with empty ones, not inputs without a
// drawing, so the identity is still the post's id and does not fall back to "bundle". The
// onboarding callback is handed in because replacing the inputs would otherwise drop it.
GameInputs pickedInputs(const CatalogPost& post, std::function<void()> onboardingDone) {
  DrawingRaw drawing;
  drawing.id = post.post_id;
  drawing.colors = post.data.colors.value_or(std::map<std::string, std::string>{});
  drawing.matrix = post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{});
  return {.drawing = std::move(drawing),
          .source = Analytics::DrawingStartedSource::resultRecommended,
          .fromCatalog = true,
          .sourcePostLocalId = post.local_id,
          .aiPrompt = std::nullopt,
          .startInterstitialPolicy = DrawingStartInterstitialPolicy::always,
          .onboardingDone = std::move(onboardingDone)};
}

// Inputs with the same drawing id count as the same content even if their other fields differ: the
// host then keeps the content it has already made.
std::string gameContentIdentity(const GameInputs& inputs) { return inputs.drawing ? inputs.drawing->id : "bundle"; }

// The present onboarding callback is read before the state is replaced, so it carries over to the
// new inputs.
void GameView::pick(const CatalogPost& post) const { inputs.set(pickedInputs(post, inputs->onboardingDone)); }

decl::AnyView GameView::body() const {
  const auto& current = *inputs;
  // Captures the state and not this view value, which may be gone by the time a post is picked.
  // The onboarding callback is read at that moment too, so it comes from the inputs then in force.
  auto onPick = [state = inputs](const CatalogPost& post) { state.set(pickedInputs(post, state->onboardingDone)); };
  return decl::AnyView(GameContentHost(current, onPick)).id(gameContentIdentity(current));
}

// Once the slot is filled, the inputs and pick action of later rebuilds go unused; only a new
// identity, with its new slot, takes them up.
decl::AnyView GameContentHost::body() const {
  // The first dereference reads the state, the second the slot it points to. Filling the slot
  // changes the pointee and not the state's own value, so it can be done while the body is being
  // built without setting any state.
  auto& s = **slot;
  // Made once per identity: the slot lives in this view's state.
  if (!s.content) s.content = GameContent::make(inputs, onPick);
  return GameContentView(s.content);
}

decl::AnyView GameContentView::body() const {
  const auto c = content.get();
  // Refreshed at each build, so the content leaves the screen with the dismiss action of the
  // current environment.
  c->dismiss = *dismissAction;
  const auto& board = *c->model();
  const auto screen = platform::DeviceProfile::current();
  // One factor for the sizes below, taken from the screen's height: with 0.5, a padding of 172 * s
  // is 86 points.
  const double s = gameHudScale(screen.screenHeight);
  const auto& svc = GameServices::shared();

  // ---- the nine layers, bottom up ---------------------------------------------------------------
  std::vector<decl::AnyView> layers;
  layers.push_back(decl::AnyView(Color::whiteColor()).ignoresSafeArea());
  PixelBoardViewOptions boardOptions;
  boardOptions.renderer.tools = svc.progress->toolServices();
  // Worked out afresh at each build, since the board view takes these frames again whenever its
  // body is built. The other options are read just when the retained view is made, so changing
  // them later has no effect on it.
  boardOptions.coveringFrames = gameHudOpaqueFrames(*c);
  // Called at the end of making the board view, and only when a renderer could be made. On the
  // fallback path it is not called, so code that uses the content's renderer must cope with none.
  boardOptions.onRendererReady =
      [weak = std::weak_ptr<GameContent>(c)](const std::shared_ptr<BoardRenderer>& renderer) {
        if (auto self = weak.lock()) self->renderer = renderer;
      };
  layers.push_back(decl::AnyView(PixelBoardView(c->model(), std::move(boardOptions))).ignoresSafeArea());
  std::vector<decl::AnyView> badges;
  // The flash's own id keeps each badge's identity when other flashes are added or removed before
  // it.
  for (const auto& flash : board.completionFlashes.get()) badges.push_back(c->completionBadge(flash).id(flash.id));
  // Badges lie over the board, so they must let touches through to it.
  layers.push_back(decl::ZStack(std::move(badges), decl::Alignment::topLeading()).allowsHitTesting(false));
  // The error card takes the place of the HUD only; the board's layer below stays in the stack
  // either way.
  if (const auto& error = board.loadError.get()) {
    layers.push_back(loadErrorCard(*error, s));
  } else {
    layers.push_back(decl::VStack({decl::AnyView(GameHUD(c))}, 0)
                         .frame(decl::FrameBounds{.maxWidth = kViewInfinity, .maxHeight = kViewInfinity}));
  }
  if (c->showResult.get()) layers.push_back(svc.panels->resultView(c).accessibilityIdentifier("game.result"));
  appendTouchFeedbackLayer(c, layers);
  appendTutorialLayer(c, layers);
  // The first-drawing tutorial's veil takes every touch but its hole's; during onboarding the
  // skip button stays above it, so a person can leave the tutorial from its first step too.
  if (gameOnboardingHeaderOverTutorial(*c))
    layers.push_back(decl::VStack({decl::AnyView(GameOnboardingHeader(c)), decl::Spacer(0)}, 0)
                         .frame(decl::FrameBounds{.maxWidth = kViewInfinity, .maxHeight = kViewInfinity})
                         .accessibilityIdentifier("tutorial.onboardingHeader"));
  appendPanelLayer(c, layers);
  if (c->showStyles.get()) {
    const auto stage = c->textureTutorialStage.get();
    // Both stages ask the person to choose in the panel; they differ in what the choice leads to,
    // which the selected callback decides.
    const bool panelStep = stage == TextureTutorialStage::panelSelection ||
                           stage == TextureTutorialStage::panelSelectionStandalone;
    const auto weak = std::weak_ptr<GameContent>(c);
    // The stage is read when the sheet goes, not when this body was built, because a choice may
    // have moved it on meanwhile. In the longer tutorial the path is panelSelection, a choice,
    // waitingForPanelDismiss, dismissal, then the wand step. Closing in another stage just clears
    // the flag.
    auto dismissed = [weak] {
      auto self = weak.lock();
      if (!self) return;
      self->showStyles.set(false);
      if (self->textureTutorialStage.get() == TextureTutorialStage::waitingForPanelDismiss)
        self->startTextureWandStep();
    };
    auto selected = [weak] {
      auto self = weak.lock();
      if (!self) return;
      // Read once, before either test, so the stage set by the first branch cannot affect the
      // second. A choice in other stages leaves the tutorial as it is; the standalone panel step
      // ends here with idle.
      const auto now = self->textureTutorialStage.get();
      if (now == TextureTutorialStage::panelSelection)
        self->textureTutorialStage.set(TextureTutorialStage::waitingForPanelDismiss);
      if (now == TextureTutorialStage::panelSelectionStandalone)
        self->textureTutorialStage.set(TextureTutorialStage::idle);
    };
    auto model = c->model();
    layers.push_back(decl::AnyView(IngameBottomSheetOverlay(!panelStep, dismissed,
                                                            [model, panelStep, selected](std::function<void()> close) {
                                                              return decl::AnyView(TexturePanel(
                                                                  model, panelStep, selected, std::move(close)));
                                                            }))
                         .zIndex(kSheetZ)
                         .accessibilityIdentifier("game.textureSheet"));
  }
  if (c->showMusic.get()) {
    auto dismissed = [weak = std::weak_ptr<GameContent>(c)] {
      if (auto self = weak.lock()) self->showMusic.set(false);
    };
    // The capture refers to the shared services object itself and not to this call's frame, so the
    // builder can run after the body has returned.
    layers.push_back(decl::AnyView(IngameBottomSheetOverlay(true, dismissed,
                                                            [&svc](std::function<void()> close) {
                                                              return svc.panels->musicSelectionView(std::move(close));
                                                            }))
                         .zIndex(kSheetZ)
                         .accessibilityIdentifier("game.musicSheet"));
  }
  if (c->showSettings.get()) {
    // The settings view covers the screen itself: no scrim, and only its own close button closes it.
    auto close = [c] { decl::withAnimation(decl::Animation::easeIn(0.2), [&] { c->showSettings.set(false); }); };
    // The close action clears the flag inside an animation, which is what lets this transition
    // slide the view out rather than drop it at once.
    layers.push_back(svc.panels->settingsView(close)
                         .transition(decl::Transition::move(decl::Edge::Bottom))
                         .zIndex(kSheetZ)
                         .accessibilityIdentifier("game.settings"));
  }

  // ---- the board area --------------------------------------------------------------------------
  auto area = decl::ZStack(std::move(layers), decl::Alignment::top())
                  .frame(decl::FrameBounds{.maxWidth = kViewInfinity, .maxHeight = kViewInfinity})
                  .coordinateSpace(kGameCoordinateSpace);
  // Every overlay is there whether it shows or not (empty when not): one coming or going would
  // change the area's chain of modifiers and so remake the board and the HUD under it, losing the
  // board's renderer and the HUD's fades.
  decl::AnyView tooltipOverlay = decl::EmptyView();
  // The horizontal and vertical paddings come before the background and so widen the dark box; the
  // bottom padding comes after it and lifts the whole box. With s = 1 the box ends 172 points
  // above the area's bottom.
  if (const auto& tooltip = c->lockedTooltip.get()) {
    tooltipOverlay = decl::Text(*tooltip)
                         .font(AppFont::appRounded(14 * s, platform::ui::FontWeight::Bold))
                         .foregroundColor(Color::whiteColor())
                         .padding(decl::Edges::horizontal(), 14 * s)
                         .padding(decl::Edges::vertical(), 8 * s)
                         .background(decl::RoundedRectangle(10 * s).fill(Color{0, 0, 0, 0.8}))
                         .padding(decl::Edges::only(decl::Edge::Bottom), 172 * s)
                         .transition(decl::Transition::opacity())
                         .accessibilityIdentifier("game.lockedTooltip");
  }
  area = area.overlay(tooltipOverlay, decl::Alignment::bottom());
  decl::AnyView countdownOverlay = decl::EmptyView();
  // Hidden while the result or the start gate shows. It uses the same bottom distance as the
  // tooltip, so both sit at one height.
  if (c->bonusCountdownEligible() && !c->showResult.get() && !c->adGate.get()) {
    countdownOverlay = svc.progress->bonusCountdownChip()
                           .padding(decl::Edges::only(decl::Edge::Trailing), 12 * s)
                           .padding(decl::Edges::only(decl::Edge::Bottom), 172 * s);
  }
  area = area.overlay(countdownOverlay, decl::Alignment::bottomTrailing());
  decl::AnyView gateOverlay = decl::EmptyView();
  // Applied after the tooltip and the countdown, so the white gate covers them as well as the
  // layers.
  if (c->adGate.get()) {
    gateOverlay = decl::ZStack({decl::AnyView(Color::whiteColor()).ignoresSafeArea(), startGateSpinner()})
                      .transition(decl::Transition::opacity())
                      .accessibilityIdentifier("game.startGate");
  }
  area = area.overlay(gateOverlay);

  // ---- the observers of the HUD's frames (the board's own are the content's subscriptions) ------
  std::weak_ptr<GameContent> weak = c;
  // Preferences travel from the views that report them up to their ancestors, so these observers
  // have to sit outside the stack that holds the HUD. The first four merge what is reported into
  // the content's frames, while the opaque bars' frames are set as a whole.
  area = area.onPreferenceChange<SwatchFrameKey>([weak](const GameContent::FrameMap& frames) {
               if (auto self = weak.lock()) self->mergeSwatchFrames(frames);
             })
             .onPreferenceChange<SwatchGlobalFrameKey>([weak](const GameContent::FrameMap& frames) {
               if (auto self = weak.lock()) self->mergeSwatchGlobalFrames(frames);
             })
             .onPreferenceChange<BonusButtonFrameKey>([weak](const BonusButtonFrameKey::Value& frames) {
               if (auto self = weak.lock()) self->mergeBonusButtonFrames(frames);
             })
             .onPreferenceChange<TextureTutorialControlFrameKey>(
                 [weak](const TextureTutorialControlFrameKey::Value& frames) {
                   if (auto self = weak.lock()) self->mergeTextureControlFrames(frames);
                 })
             .onPreferenceChange<OpaqueHudBarFrameKey>([weak](const OpaqueHudBarFrameKey::Value& frames) {
               if (auto self = weak.lock()) self->setOpaqueHudBarFrames(frames);
             });

  // ---- the outer body's lifecycle -------------------------------------------------------------
  const bool resultSuppressesBanner = c->showResult.get() && !c->resultBannerVisible.get();
  // The hooks hold the content weakly, so the view tree does not keep it alive and a late callback
  // does nothing. The start task is the exception: it takes a strong reference once it runs.
  return area
      .onAppear([weak] {
        if (auto self = weak.lock()) self->handleAppear();
      })
      .task([weak] { return runStartSession(weak); })
      .onDisappear([weak] {
        if (auto self = weak.lock()) self->handleDisappear();
      })
      .fullScreenCover(decl::Binding<bool>(
                           [weak] {
                             // With the content gone this reads false, so the gift cover counts as
                             // closed.
                             auto self = weak.lock();
                             return self && self->showGift.get();
                           },
                           [weak](bool on) {
                             if (auto self = weak.lock()) self->showGift.set(on);
                           }),
                       [weak] {
                         // The panel's own close action clears the same flag that the binding
                         // reads, so closing by button and closing by the cover end in one state.
                         return GameServices::shared().panels->giftPanel([weak] {
                           if (auto self = weak.lock()) self->showGift.set(false);
                         });
                       })
      .onChange<bool>(resultSuppressesBanner,
                      [](const bool&, const bool& on) {
                        // Runs on a change of the value: showing the result with its banner not
                        // yet visible turns suppression on, and the banner becoming visible or the
                        // result closing turns it off.
                        GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::resultReward, on);
                      })
      .onAppear([onboarding = c->inOnboarding()] {
        // Holds the onboarding state as it was when this body was built; it is not asked again on
        // appearing.
        GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::onboarding, onboarding);
      })
      .onDisappear([] {
        // Suppression is kept per reason on the shared ads service, which this screen does not
        // own. Both reasons are cleared here, since one left on would go on holding the banner
        // back after the screen has gone.
        GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::onboarding, false);
        GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::resultReward, false);
      })
      .accessibilityIdentifier("game");
}

}  // namespace dotwell
