/*
 * Draws the sheet that slides over the game and the list of tile textures from which the player
 * picks one. Both work out their layout from one scale factor, taken from the screen size, so
 * their measurements agree. A tap on a row and a tap in the tutorial end in the same selection
 * step, which changes the board, records the choice and then asks the panel to close. In the
 * tutorial a timed task scrolls the wanted row into view while that row reports its button's
 * frame. Two shared states, the frame and a ready flag, hold the spotlight back until the scroll
 * has settled.
 */
#include <Game/GameTexturePanel.h>

#include <Game/GameServices.h>
#include <Game/GameTextureTutorial.h>

#include <BoardModel/TileTextureDef.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PressStyles.h>
#include <Previews/TilePreviewSwatch.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

constexpr double kSheetInfinity = std::numeric_limits<double>::infinity();
// The reported button frame and the panel must use this same name, or the frame would not be
// measured from the panel's own origin.
constexpr const char* kTexturePanelSpace = "texturePanelTutorial";

// Carries the tutorial button's frame from its row up to the panel. An empty rectangle means that
// nothing has been measured.
struct TextureTutorialButtonFrameKey {
  using Value = Rect;
  static Value defaultValue() { return {}; }
  // Keeps the latest non-empty frame, so a view that reports nothing cannot wipe out a real
  // measurement.
  static void reduce(Value& value, const Value& next) {
    if (!next.isEmpty()) value = next;
  }
};

// Runs the tutorial's opening: 0.5 s of rest, a 0.5 s scroll, then the spotlight about 1.1 s after
// the start. The parameters are taken by value because the coroutine still uses them after its
// caller has returned.
platform::Task<void> texturePanelTutorialTask(bool active, decl::State<std::optional<Rect>> frame,
                                              decl::State<bool> ready, decl::ScrollViewProxy proxy) {
  // Cleared even when the tutorial is inactive, so nothing from an earlier run stays lit. With the
  // flag down, new frames are accepted again.
  ready.set(false);
  frame.set(std::nullopt);
  if (!active) co_return;
  co_await platform::sleep(std::chrono::milliseconds(500));
  decl::withAnimation(decl::Animation::easeInOut(0.5),
                      [&] { proxy.scrollTo(gemsDiamondTextureIndex(), decl::UnitPoint::center()); });
  // Outlasts the 500 ms scroll by 100 ms. Raising the flag sooner would freeze a frame measured
  // while the row was still moving.
  co_await platform::sleep(std::chrono::milliseconds(600));
  ready.set(true);
}

// The row's live swatch: the tile texture drawn in its preview colour, 100·p wide, seen through
// the row's 40·p rounded square (its centre tile and the edges of its neighbours), so the swatch
// never covers the texture's name beside it.
decl::AnyView texturePreview(std::int64_t index, double p) {
  // The remainder lets the colours repeat when there are more textures than colours: with 5
  // colours, index 7 takes colour 2. The colour list must not be empty.
  const auto& colours = TileTextureDef::previewColors();
  const auto& c = colours[static_cast<std::size_t>(index) % colours.size()];
  return decl::AnyView(Color::clear())
      .frame(40 * p, 40 * p)
      .overlay(decl::AnyView(TilePreviewSwatch(index, {c.red, c.green, c.blue}))
                   .frame(100 * p, 100 * p)
                   .allowsHitTesting(false))
      .clipShape(decl::AnyShape(decl::RoundedRectangle(8 * p)))
      .accessibilityIdentifier("texturePanel.swatch." + std::to_string(index));
}

}  // namespace

// Decides by proportion, not by device: 768 × 1024 gives 1.33 and counts as a tablet, 390 × 844
// gives 2.16 and counts as a phone. A width of 1 or less is treated as 1, which avoids dividing by
// zero.
bool texturePanelIsTablet(Size screen) {
  if (screen.width <= 1) return screen.height < 1.7;
  return screen.height / screen.width < 1.7;
}

// Points per design unit. A phone scales by width (390 wide gives 1.04), a tablet by height (1024
// high gives about 1.03).
double texturePanelScale(Size screen) {
  return texturePanelIsTablet(screen) ? screen.height / 995 : screen.width / 375;
}

// The scale comes from the screen, while the width is also held to the space the reader offers. A
// 768 × 1024 tablet gets about 385 × 564, the 374-unit cap being narrower than the screen less its
// margins; a 390-wide phone gets the full width and about 570 in height.
Size bottomSheetSize(Size screen, Size reader) {
  const double p = texturePanelScale(screen);
  if (texturePanelIsTablet(screen)) return {std::min(reader.width - 32 * p, 374 * p), 548 * p};
  return {std::min(screen.width, reader.width), 548 * p};
}

// Falls back to the first texture when the id is absent, so the tutorial still has a row to scroll
// to and choose.
std::int64_t gemsDiamondTextureIndex() {
  const auto& all = TileTextureDef::all();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].id == "gems_diamond") return static_cast<std::int64_t>(i);
  return 0;
}

// Until the spotlight is ready, each non-empty frame replaces the last, following the row as it
// scrolls. Once ready, a stored frame is final, so later layout changes cannot move the spotlight;
// if none was stored by then, the first to arrive is still taken.
bool acceptsTutorialButtonFrame(const std::optional<Rect>& stored, bool spotlightReady, const Rect& next) {
  if (next.isEmpty()) return false;
  return !(spotlightReady && stored.has_value());
}

decl::AnyView IngameBottomSheetOverlay::body() const {
  const auto device = platform::DeviceProfile::current();
  const Size screen{device.screenWidth, device.screenHeight};
  const bool tablet = texturePanelIsTablet(screen);
  const double p = texturePanelScale(screen);
  // The close action: animated out, `onDismiss` 0.2 s later; a second close is ignored.
  auto close = [visibleState = visible, closingState = closing, dismiss = onDismiss] {
    if (*closingState) return;
    // Set before the delay starts, so a second tap during the 200 ms cannot schedule another
    // dismissal.
    closingState.set(true);
    decl::withAnimation(decl::Animation::easeIn(0.2), [&] { visibleState.set(false); });
    // The wait equals the slide-out's length, so the owner is told only once the sheet has had
    // time to leave. The callback is captured by value because it runs long after this body has
    // returned.
    platform::Clock::shared().schedule(std::chrono::milliseconds(200), platform::RunLoop::main().executor(), [dismiss] {
      if (dismiss) dismiss();
    });
  };
  const bool isVisible = *visible;
  const bool scrimCloses = allowsScrimDismiss;
  auto makeContent = content;
  return decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
           const Size size = bottomSheetSize(screen, proxy.size());
           const AdaptivePanelShape shape(tablet, 18 * p);
           platform::ui::StrokeStyle outline;
           outline.width = 2 * p;
           auto scrim = decl::AnyView(Color::black())
                            .opacity(isVisible ? 0.4 : 0)
                            .ignoresSafeArea()
                            .onTapGesture([close, scrimCloses] {
                              if (scrimCloses) close();
                            })
                            .accessibilityIdentifier("sheet.scrim");
           // The content receives the close action, so its own controls leave with the same
           // animation as the scrim. The offset comes last so that fill, outline and clip move as
           // one; the full reader height plus 32 units puts the sheet below the screen from either
           // alignment.
           auto sheet = makeContent(close)
                            .environment<DesignScaleKey>(p)
                            .environment<ScreenSizeKey>(screen)
                            .frame(size.width, size.height)
                            .background(shape.fill(Color::whiteColor()))
                            // The outline is drawing only: a stroked shape takes touches over its
                            // whole frame, which would cover every control of the sheet.
                            .overlay(
                                decl::AnyView(shape.stroke(palette::outlineGrey(), outline)).allowsHitTesting(false))
                            .clipShape(shape)
                            .offset(0, isVisible ? 0 : proxy.size().height + 32 * p);
           return decl::ZStack({scrim, sheet}, tablet ? decl::Alignment() : decl::Alignment::bottom());
         })
      .ignoresSafeArea()
      .onAppear([visibleState = visible] {
        // The change to visible happens on appearance, not in the first layout, so that there is a
        // hidden position to animate from.
        decl::withAnimation(decl::Animation::easeOut(0.25), [&] { visibleState.set(true); });
      });
}

// Applies a choice from a row or from the tutorial. The board changes first, then the choice is
// reported with "menu" as its source, where the wand reports "magic_wand".
void TexturePanel::select(BoardModel& model, std::int64_t index, const std::function<void()>& onTextureSelected,
                          const std::function<void()>& onClose) {
  const auto& all = TileTextureDef::all();
  // An index outside the list does nothing at all: no haptic, no record, and the panel stays open.
  // This check also makes the later conversion to an unsigned index valid.
  if (index < 0 || index >= static_cast<std::int64_t>(all.size())) return;
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
  model.setTileTextureIndex(index);
  const auto& services = GameServices::shared();
  services.boosters->pixelTextureChanged(std::string(all[static_cast<std::size_t>(index)].id), "menu");
  services.progress->insertDiscoveredFeature("PixelTextureMenu");
  services.progress->saveBonuses();
  // Once this is recorded, opening the texture menu no longer starts the standalone selection
  // tutorial.
  services.progress->insertDiscoveredFeature("PixelTextureMenuSelect");
  services.progress->saveBonuses();
  // The selection is announced before the close is requested, so the listener hears of the choice
  // first. Either callback may be empty.
  if (onTextureSelected) onTextureSelected();
  if (onClose) onClose();
}

decl::AnyView TexturePanel::body() const {
  const Size s = *screen;
  const bool tablet = texturePanelIsTablet(s);
  const double p = texturePanelScale(s);
  const auto& all = TileTextureDef::all();
  const std::int64_t selected = model->tileTextureIndex.get();
  const std::int64_t gems = gemsDiamondTextureIndex();
  const bool tutorial = tutorialActive;
  auto m = model;
  auto selectedAction = onTextureSelected;
  auto closeAction = onClose;
  // Shared by the rows and the tutorial overlay. It holds copies, since taps come after this body
  // has returned.
  auto choose = [m, selectedAction, closeAction](std::int64_t i) {
    TexturePanel::select(*m, i, selectedAction, closeAction);
  };

  auto header = decl::VStack({decl::Text(OverlayStrings::localized("ingame_pixel_style_title"))
                                  .font(AppFont::appRounded(22 * p, platform::ui::FontWeight::Bold))
                                  .foregroundColor(palette::ink()),
                              decl::HStack({decl::AnyView(NavCloseButton(palette::ink(),
                                                                         [closeAction, tutorial] {
                                                                           // During the tutorial the close button is both
                                                                           // disabled and without effect, so the panel is left
                                                                           // by choosing a texture.
                                                                           if (!tutorial && closeAction) closeAction();
                                                                         }))
                                                .disabled(tutorial)
                                                .padding(decl::Edges::only(decl::Edge::Leading), 8 * p)
                                                .accessibilityIdentifier("texturePanel.close"),
                                            decl::Spacer()})},
                             0)
                    .padding(decl::Edges::horizontal(), 20 * p)
                    .frame(std::nullopt, 68 * p);

  std::vector<decl::AnyView> rows;
  for (std::size_t idx = 0; idx < all.size(); ++idx) {
    const auto i = static_cast<std::int64_t>(idx);
    const bool inUse = i == selected;
    // Both variants take the same 92 × 40 units, so a row keeps its layout when its texture comes
    // into use. The language code is passed because upper-casing differs between languages, as
    // with the Turkish dotted i.
    decl::AnyView trailing =
        inUse ? decl::Text(OverlayStrings::localized("ingame_in_use"))
                    .font(AppFont::appRounded(15 * p, platform::ui::FontWeight::Heavy))
                    .foregroundColor(palette::blue())
                    .frame(92 * p, 40 * p)
                    .background(decl::RoundedRectangle(12.67 * p).fill(palette::blue().withAlpha(0.2)))
              : decl::Text(platform::upperCased(OverlayStrings::localized("ingame_background_sound_use"),
                                                OverlayStrings::languageCode()))
                    .font(AppFont::appRounded(15 * p, platform::ui::FontWeight::Bold))
                    .foregroundColor(Color::whiteColor())
                    .lineLimit(1)
                    .minimumScaleFactor(0.6)
                    .frame(92 * p, 40 * p)
                    .background(ThreeDButtonBackground(
                        {.fill = palette::blue(), .lip = palette::blueLip(), .radius = 12.67, .lipDrop = 4}));
    // Only the tutorial's target row reports a frame. The reader sits in the background, so it
    // takes the button's size without changing the row's layout.
    if (tutorial && i == gems) {
      trailing = trailing.background(decl::GeometryReader([](const decl::GeometryProxy& proxy) {
        return decl::AnyView(Color::clear())
            .preference<TextureTutorialButtonFrameKey>(proxy.frame(decl::CoordinateSpace::named(kTexturePanelSpace)));
      }));
    }
    const Color outline = inUse ? palette::blue() : palette::borderGrey();
    // The stroke is 2 units wide and centred on a path inset by 1, so its outer edge meets the
    // row's edge instead of spilling over it.
    platform::ui::StrokeStyle border;
    border.width = 2 * p;
    auto label = decl::HStack({texturePreview(i, p),
                               decl::Text(OverlayStrings::localized("pixel_" + std::string(all[idx].id)))
                                   .font(AppFont::appRounded(17 * p, platform::ui::FontWeight::Bold))
                                   .foregroundColor(palette::ink())
                                   .lineLimit(1)
                                   // The name takes the row's room before the spacer: an equal
                                   // share with it cut names at half the free width.
                                   .layoutPriority(1),
                               decl::Spacer(), trailing},
                              10 * p)
                     .padding(decl::Edges::only(decl::Edge::Leading), 12 * p)
                     .padding(decl::Edges::only(decl::Edge::Trailing), 8 * p)
                     .frame(std::nullopt, 64 * p)
                     .background(
                         decl::ZStack({decl::AnyView(decl::RoundedRectangle(16 * p).fill(outline)).offset(0, 2 * p),
                                       decl::RoundedRectangle(16 * p).fill(Color::whiteColor()),
                                       decl::InsetShape(decl::RoundedRectangle(16 * p), p).stroke(outline, border)}));
    // The whole row is the button; the label at its end is only drawn. The id must stay the
    // texture index, because the tutorial scrolls to that value.
    rows.push_back(decl::Button([choose, i] { choose(i); }, label)
                       .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
                       .zIndex(tutorial && i == gems ? 10 : 0)
                       .id(i)
                       .accessibilityIdentifier("texturePanel.row." + std::string(all[idx].id)));
  }

  auto frameState = tutorialUseButtonFrame;
  auto readyState = tutorialSpotlightReady;
  auto list = decl::ScrollViewReader([rows, p, tutorial, frameState, readyState](const decl::ScrollViewProxy& proxy) {
    return decl::ScrollView(decl::LazyVStack(rows, 10 * p)
                                .padding(decl::Edges::horizontal(), 16 * p)
                                .padding(decl::Edges::only(decl::Edge::Bottom), 24 * p))
        .task(tutorial, [tutorial, frameState, readyState, proxy] {
          return texturePanelTutorialTask(tutorial, frameState, readyState, proxy);
        });
  });

  auto panel = decl::VStack({header, list}, 0)
                   .coordinateSpace(kTexturePanelSpace)
                   .onPreferenceChange<TextureTutorialButtonFrameKey>([frameState, readyState](const Rect& r) {
                     // Frames pass through the filter before they are stored, so a late or empty
                     // report cannot disturb a lit spotlight.
                     if (acceptsTutorialButtonFrame(*frameState, *readyState, r)) frameState.set(r);
                   });
  // The overlay is present for the whole tutorial, without a spotlight until the flag is raised.
  // It is attached before the frames below, so it covers the same view that names the coordinate
  // space and the button's frame fits without conversion.
  if (tutorial) {
    const std::optional<Rect> spotlight = *tutorialSpotlightReady ? *tutorialUseButtonFrame : std::nullopt;
    panel = panel.overlay(TexturePanelTutorialOverlay(
        spotlight, OverlayStrings::localized("tutorial_pixel_texture_pixel_button"), [choose, gems] { choose(gems); }));
  }
  panel = panel.frame(decl::FrameBounds{.maxWidth = kSheetInfinity});
  // A tablet panel keeps 32 units free in each direction on a small screen; a phone panel has a
  // fixed height and fills the width it is given.
  if (tablet) {
    panel = panel.frame(std::min(s.width - 32 * p, 374 * p), std::min(s.height - 32 * p, 548 * p));
  } else {
    panel = panel.frame(std::nullopt, 548 * p);
  }
  // The banner ad is hidden under the panel on a phone.
  return panel.environment<DesignScaleKey>(p)
      .onAppear([tablet] {
        // Appearing and disappearing test the same captured value, so a suppression set here is
        // lifted again under the same reason.
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::pixelSelection, true);
      })
      .onDisappear([tablet] {
        if (!tablet) GameServices::shared().ads->setBannerSuppressed(BannerSuppressionReason::pixelSelection, false);
      });
}

}  // namespace dotwell
