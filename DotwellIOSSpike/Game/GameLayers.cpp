/*
 * Turns the state of GameContent and its board into the layers drawn over the game: touch
 * feedback, tutorial overlays and panels. Each append function reads the published values and
 * pushes a view for every condition that holds, in a fixed order, leaving the layers already in
 * the list untouched. Nothing is changed while building; changes come later, from the callbacks
 * given to the overlays and panels. Those callbacks hold the content weakly, so a view that
 * outlives the screen does nothing when tapped. Overlays that point at a control use the frame the
 * HUD reported, or a fixed guess until there is one.
 */
#include <Game/GameLayers.h>

#include <Game/BoardTouchFeedbackViews.h>
#include <Game/GameContent.h>
#include <Game/GameColorPalette.h>
#include <Game/GameLayout.h>
#include <Game/GameServices.h>
#include <Game/GameTextureTutorial.h>

#include <BoardModel/BoardModel.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kLayerInfinity = std::numeric_limits<double>::infinity();

// For content that fits the room it is given. With no minimum in the frame, larger content could
// still push the layout outwards, which is what screenSizedLayer below prevents.
decl::AnyView fullScreen(decl::AnyView v) {
  return v.frame(decl::FrameBounds{.maxWidth = kLayerInfinity, .maxHeight = kLayerInfinity}).ignoresSafeArea();
}

// A layer whose content is drawn at the screen's whole size: the frame takes the room it is
// offered whatever the content's size, so the content cannot make the screen's stack taller than
// its safe area and shift every other layer (the top bar up under the status bar, the palette
// down under the banner).
decl::AnyView screenSizedLayer(decl::AnyView v) {
  return v
      .frame(decl::FrameBounds{.minWidth = 0, .maxWidth = kLayerInfinity, .minHeight = 0, .maxHeight = kLayerInfinity})
      .ignoresSafeArea();
}

// A view centred on `p` in the screen's space, taking no touches.
decl::AnyView placedAt(decl::AnyView v, double x, double y) {
  // The stack fills the screen from its top leading corner, so x and y count from there.
  return decl::ZStack({std::move(v).position(x, y)}, decl::Alignment::topLeading())
      .frame(decl::FrameBounds{.maxWidth = kLayerInfinity, .maxHeight = kLayerInfinity})
      .ignoresSafeArea()
      .allowsHitTesting(false);
}

// Palette numbers start at 1 and index the remaining counts directly, so entry 0 is never looked
// at. With three colours and counts 0, 0, 5, 2 the result is 2, 3. Numbers beyond the end of the
// counts are passed over, and an empty result means there is nothing left to point at.
std::vector<std::int64_t> unfinishedColours(const BoardModel& board) {
  std::vector<std::int64_t> out;
  const auto& remaining = board.remaining();
  for (std::int64_t i = 1; i <= board.paletteCount(); ++i)
    if (i < static_cast<std::int64_t>(remaining.size()) && remaining[static_cast<std::size_t>(i)] > 0) out.push_back(i);
  return out;
}

// Stays empty until the board has a tutorial cell to point at; the overlays receive that as it is.
std::optional<platform::ui::Point> boardTarget(const BoardModel& board) {
  const auto p = board.tutorialCellPoint.get();
  if (!p) return std::nullopt;
  return platform::ui::Point{p->x, p->y};
}

}  // namespace

// The selection counts from 1 and the palette from 0, so selection 3 reads entry 2. A selection of
// 0, or one past the palette's end, gives black instead of reading out of range.
Color selectedPaintColor(const BoardModel& board) {
  const std::int64_t i = board.selectedIndex.get() - 1;
  const auto& palette = board.paletteRGB();
  if (i < 0 || i >= static_cast<std::int64_t>(palette.size())) return Color::black();
  const auto& c = palette[static_cast<std::size_t>(i)];
  return {c.red, c.green, c.blue, 1};
}

void appendTouchFeedbackLayer(const std::shared_ptr<GameContent>& content, std::vector<decl::AnyView>& layers) {
  const auto& c = *content;
  const auto& board = *c.model();
  const double s = gameHudScale(platform::DeviceProfile::current().screenHeight);
  // While the gauge waits for a restart it stays in the list at opacity 0, so the change can fade.
  // It leaves the list when the tool changes or the result is shown.
  if (board.tool.get() == BoardTool::magicFinger && !c.showResult.get()) {
    layers.push_back(decl::AnyView(MagicFingerGauge(board.magicProgress.get()))
                         .opacity(c.magicGaugeAwaitingRestart.get() ? 0 : 1)
                         .animation(decl::Animation::easeInOut(0.2), c.magicGaugeAwaitingRestart.get())
                         .allowsHitTesting(false)
                         .accessibilityIdentifier("game.magicGauge"));
  }
  // Both touch circles follow the finger point and get the board's zoomed-out factor; only the
  // paint circle takes the selected colour.
  if (board.magicTouching.get()) {
    const auto p = board.magicFingerPoint.get();
    layers.push_back(placedAt(MagicTouchCircle(board.zoomedOutFactor.get()), p.x, p.y));
  }
  // The transition carries its own animations, so the circle fades in and out in 0.1 seconds even
  // when the touch flag is set outside an animation.
  if (board.paintTouching.get()) {
    const auto p = board.paintFingerPoint.get();
    layers.push_back(placedAt(PaintTouchCircle(selectedPaintColor(board), board.zoomedOutFactor.get()), p.x, p.y)
                         .transition(decl::Transition::asymmetric(
                             decl::Transition::opacity().animation(decl::Animation::easeOut(0.1)),
                             decl::Transition::opacity().animation(decl::Animation::easeIn(0.1)))));
  }
  // Raised and cleared by GameContent inside withAnimation, which is what drives this opacity
  // transition.
  if (c.showMagicDepleted.get()) {
    layers.push_back(decl::Text(OverlayStrings::localized("bonus_magic_finger_depleted"))
                         .font(AppFont::appRounded(16 * s, platform::ui::FontWeight::Bold))
                         .foregroundColor(Color::whiteColor())
                         .padding(decl::Edges::horizontal(), 16 * s)
                         .padding(decl::Edges::vertical(), 10 * s)
                         .background(decl::RoundedRectangle(12 * s).fill(Color::black().withAlpha(0.8)))
                         .offset(0, 60 * s)
                         .allowsHitTesting(false)
                         .transition(decl::Transition::opacity())
                         .accessibilityIdentifier("game.magicDepleted"));
  }
}

// Three tutorials are tested one after another: booster, first drawing, then texture controls.
// Nothing here makes them exclude each other; that is up to the state in GameContent.
void appendTutorialLayer(const std::shared_ptr<GameContent>& content, std::vector<decl::AnyView>& layers) {
  const auto& c = *content;
  const auto& board = *c.model();
  const auto& boosters = *GameServices::shared().boosters;
  const auto screen = platform::DeviceProfile::current();
  const double W = screen.screenWidth, H = screen.screenHeight;

  // Needs both a tool and a started phase; a tool chosen while the phase is still 0 draws nothing.
  if (const auto tool = c.tutorialTool.get(); tool && c.tutorialPhase.get() >= 1) {
    const auto& frames = c.bonusButtonFrames.get();
    const auto it = frames.find(*tool);
    // The text keys stay empty here, while the first-drawing tutorial below names its own. The
    // fixed rectangle stands in until the booster button has reported its frame.
    BonusTutorialOverlayInputs inputs{.tool = tool,
                                      .phase = c.tutorialPhase.get(),
                                      .buttonFrame = it != frames.end() ? it->second : Rect(40, 700, 54, 54),
                                      .firstTextKey = std::nullopt,
                                      .secondTextKey = std::nullopt,
                                      .boardTarget = boardTarget(board),
                                      .fingerVisible = !c.tutorialFingerHidden.get(),
                                      .onPhaseOneTap = [weak = std::weak_ptr<GameContent>(content), t = *tool] {
                                        // A tap in step one goes through the same tapBooster
                                        // method on the content, with the tool copied into the
                                        // callback because the optional it came from is local.
                                        if (auto self = weak.lock()) self->tapBooster(t, 0, 255);
                                      }};
    layers.push_back(
        screenSizedLayer(boosters.bonusTutorialOverlay(std::move(inputs))).accessibilityIdentifier("tutorial.booster"));
  }
  if (c.drawingTutorialPhase.get() >= 1) {
    const auto colours = unfinishedColours(board);
    // With every colour finished there is no swatch to point at, so the overlay is left out even
    // though the phase is still set.
    if (!colours.empty()) {
      // The lowest unfinished number is both the swatch pointed at and the one selected by the
      // tap, so the two cannot differ within one overlay.
      const std::int64_t first = colours.front();
      // Global frames are used because this overlay covers the whole screen, past the safe area;
      // the completion badge uses the game-space map instead.
      const auto& frames = c.swatchGlobalFrames.get();
      const auto it = frames.find(first);
      // The fallback is measured from the bottom edge: on a screen 844 points high it spans y 694
      // to 756.
      BonusTutorialOverlayInputs inputs{.tool = std::nullopt,
                                        .phase = c.drawingTutorialPhase.get(),
                                        .buttonFrame = it != frames.end() ? it->second : Rect(26, H - 150, 62, 62),
                                        .firstTextKey = std::string("tutorial_first_text_first_drawing"),
                                        .secondTextKey = std::string("tutorial_second_text_first_drawing"),
                                        .boardTarget = boardTarget(board),
                                        .fingerVisible = !c.tutorialFingerHidden.get(),
                                        .onPhaseOneTap = [weak = std::weak_ptr<GameContent>(content), first] {
                                          if (auto self = weak.lock()) selectPaletteSwatch(*self, first);
                                        }};
      layers.push_back(screenSizedLayer(boosters.bonusTutorialOverlay(std::move(inputs)))
                           .accessibilityIdentifier("tutorial.firstDrawing"));
    }
  }
  const auto weak = std::weak_ptr<GameContent>(content);
  // The texture tutorial shows at most one stage at a time.
  switch (c.textureTutorialStage.get()) {
    case TextureTutorialStage::menuButton: {
      const auto& frames = c.textureControlFrames.get();
      const auto it = frames.find(TextureTutorialControl::menu);
      // Fallback for a menu button not yet measured: on a screen 390 points wide it spans x 248 to
      // 286. The wand's fallback below starts at 291, just to its right.
      layers.push_back(
          TextureToolbarTutorialOverlay(it != frames.end() ? it->second : Rect(W - 142, H - 190, 38, 38), 0.5,
                                        OverlayStrings::localized("tutorial_pixel_texture_menu_button"), [weak] {
                                          if (auto self = weak.lock()) self->tapTextureMenu();
                                        }));
      break;
    }
    case TextureTutorialStage::wandPreparing:
      // The empty tap handler is there on purpose: it takes the taps, so they do not reach the
      // controls under the veil while the wand step is being prepared.
      layers.push_back(fullScreen(decl::AnyView(Color::black()).opacity(0.25)).onTapGesture([] {}));
      break;
    case TextureTutorialStage::wandButton: {
      const auto& frames = c.textureControlFrames.get();
      const auto it = frames.find(TextureTutorialControl::wand);
      layers.push_back(
          TextureToolbarTutorialOverlay(it != frames.end() ? it->second : Rect(W - 99, H - 190, 38, 38), 0.25,
                                        OverlayStrings::localized("tutorial_pixel_texture_wand_button"), [weak] {
                                          if (auto self = weak.lock()) self->tapTextureWand();
                                        }));
      break;
    }
    // Idle lands here and adds nothing.
    default:
      break;
  }
}

// Each panel has its own test, so several can be in the list at once, with a later one after an
// earlier one. Most closing work is left to GameContent; a panel goes away when the state it was
// built from is cleared.
void appendPanelLayer(const std::shared_ptr<GameContent>& content, std::vector<decl::AnyView>& layers) {
  const auto& c = *content;
  const auto& board = *c.model();
  const auto& svc = GameServices::shared();
  const auto weak = std::weak_ptr<GameContent>(content);
  if (const auto tool = c.unlockPanelTool.get()) {
    // The tool is copied into the callback, so finishUnlockPanel gets the tool this panel was
    // built for even if the published value has changed by then.
    layers.push_back(fullScreen(svc.boosters->bonusRewardPanel(*tool, OverlayStrings::localized("bonus_unlocked_title"),
                                                               std::nullopt,
                                                               [weak, t = *tool] {
                                                                 if (auto self = weak.lock())
                                                                   self->finishUnlockPanel(t);
                                                               }))
                         .accessibilityIdentifier("panel.unlock"));
  }
  // The request holds the tool whose refill is offered, and closing passes that same tool back.
  if (const auto tool = board.refillRequest.get()) {
    layers.push_back(fullScreen(svc.boosters->refillPanel(*tool,
                                                          [weak, t = *tool] {
                                                            if (auto self = weak.lock()) self->closeRefillPanel(t);
                                                          }))
                         .transition(decl::Transition::move(decl::Edge::Bottom))
                         .accessibilityIdentifier("panel.refill"));
  }
  // Only the presence of a request matters here. Its two callbacks keep apart a confirmed retry
  // and a panel closed without one.
  if (board.retryRequest.get()) {
    layers.push_back(fullScreen(svc.boosters->retryPanel(
                                    [weak] {
                                      if (auto self = weak.lock()) self->retryValidated();
                                    },
                                    [weak] {
                                      if (auto self = weak.lock()) self->retryClosed();
                                    }))
                         .transition(decl::Transition::move(decl::Edge::Bottom))
                         .accessibilityIdentifier("panel.retry"));
  }
  // The panel is given the published state as it is at this moment and reports a choice through
  // setPostVisibility. Closing is handled right here by clearing the flag, with no separate method
  // on the content.
  if (c.showVisibility.get()) {
    layers.push_back(fullScreen(svc.panels->visibilityPanel(
                                    c.postPublished.get(),
                                    [weak](bool published) {
                                      if (auto self = weak.lock()) self->setPostVisibility(published);
                                    },
                                    [weak] {
                                      if (auto self = weak.lock()) self->showVisibility.set(false);
                                    }))
                         .transition(decl::Transition::opacity())
                         .accessibilityIdentifier("panel.visibility"));
  }
}

}  // namespace dotwell
