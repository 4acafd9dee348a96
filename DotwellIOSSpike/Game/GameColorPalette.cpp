/*
 * Turns the board's state into a row of swatches, and a tap on one back into a board selection.
 * The strip reads the board's revision, so a board change describes it anew; each swatch copies
 * its look from the board in its constructor, and equality on that copy decides whether its body
 * is needed again. A tap only changes the selection and leaves the strip where it is. Scrolling
 * hangs on the selected index, so a selection made elsewhere moves the strip in the same way.
 */
#include <Game/GameColorPalette.h>

#include <Game/GameFrameKeys.h>
#include <Game/GameLayout.h>

#include <BoardRender/BoardRenderer.h>
#include <Overlay/PressStyles.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

void selectPaletteSwatch(GameContent& content, std::int64_t n) {
  HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light);
  // A pending automatic selection is dropped before the tap's own takes effect, so it cannot
  // replace the player's choice. The renderer is held weakly and may not exist.
  if (auto renderer = content.renderer.lock()) renderer->setAutoSelectPending(false);
  auto& board = *content.model();
  board.selectColor(n);
  // Counting up makes each tap a change, so tapping the selected colour again still asks for a
  // hint.
  board.hintToken.set(board.hintToken.get() + 1);
  if (content.drawingTutorialPhase.get() == 1) content.drawingTutorialPhase.set(2);
}

GameColorSwatch::GameColorSwatch(std::shared_ptr<GameContent> c, std::int64_t n, double sz, bool p)
    : content(std::move(c)), number(n), size(sz), pad(p) {
  const auto& board = *content->model();
  // Read here and not in body(), because equality compares only stored members: a board value read
  // in body() could change without the swatch being drawn again.
  look = {board.selectedIndex.get() == number, board.colorProgress(number), swatchDiscColor(board, number),
          swatchRingColor(board, number), badgeMarkColor(board, number)};
}

static_assert(decl::BodyFollowsValue<GameColorSwatch>);

decl::AnyView GameColorSwatch::body() const {
  const bool selected = look.selected;
  const double x = size;
  const double ring = 0.75 * x;
  const double line = 4.0 / 75.0 * x;
  std::vector<decl::AnyView> layers;
  layers.push_back(decl::Circle().fill(look.disc).frame(0.8 * x, 0.8 * x));
  if (selected) layers.push_back(decl::Circle().stroke(Color::white(1, 0.6588), line).frame(ring, ring));
  // The arc covers the painted share, so 0.25 draws a quarter of the ring. The turn back by 90
  // degrees moves its start to the top.
  layers.push_back(decl::trim(decl::Circle(), 0, look.progress)
                       .stroke(look.ring, line)
                       .frame(ring, ring)
                       .rotationEffect(-std::numbers::pi / 2));
  layers.push_back(decl::Text(std::to_string(number))
                       .font(AppFont::appRounded((pad ? 0.448 : 0.384) * x, platform::ui::FontWeight::Bold))
                       .foregroundColor(look.mark));
  const auto n = number;
  // Frames of the unscaled x × x swatch, in the screen's space and globally.
  auto reporter = decl::GeometryReader([n](const decl::GeometryProxy& proxy) {
    return decl::AnyView(Color::clear())
        .preference<SwatchFrameKey>({{n, proxy.frame(decl::CoordinateSpace::named(kGameCoordinateSpace))}})
        .preference<SwatchGlobalFrameKey>({{n, proxy.frame(decl::CoordinateSpace::global())}});
  });
  // The reporter is attached before the scale, so a selected swatch of 75, drawn at 86.25, still
  // reports 75.
  auto face = decl::ZStack(std::move(layers)).frame(x, x).background(reporter).scaleEffect(selected ? 1.15 : 1.0);
  return decl::Button([c = content, n] { selectPaletteSwatch(*c, n); }, face)
      .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
      .animation(decl::Animation::spring(0.25, 0.7, 0), selected)
      .accessibilityIdentifier("swatch." + std::to_string(n));
}

decl::AnyView GameColorPalette::body() const {
  const auto& board = *content->model();
  (void)board.revision.get();  // the list follows every board change
  const auto screen = platform::DeviceProfile::current();
  const bool pad = screen.idiom == platform::DeviceProfile::Idiom::Pad;
  const auto metrics = paletteMetrics(screen.screenWidth, pad);
  const auto listed = listedPaletteNumbers(board);
  std::vector<decl::AnyView> swatches;
  // The colour number is the identity, so swatches keep theirs when a finished colour drops out of
  // the list.
  for (const auto n : listed) swatches.push_back(decl::AnyView(GameColorSwatch(content, n, metrics.swatch, pad)).id(n));
  decl::ScrollOptions options;
  options.vertical = false;
  options.horizontal = true;
  options.showsIndicators = false;
  options.offset = offset.binding();
  auto strip = decl::ScrollView(decl::HStack(std::move(swatches), 0), std::move(options));
  // The strip scrolls to centre the selected swatch whenever the selection changes (not when
  // first shown); a colour no longer listed finds no swatch and nothing moves.
  return strip.frame(std::nullopt, metrics.swatch)
      .onChange<std::int64_t>(
          board.selectedIndex.get(),
          [listed, metrics, width = screen.screenWidth, offset = offset](const std::int64_t&, const std::int64_t& now) {
            const auto target = paletteScrollOffset(listed, now, metrics.swatch, width);
            if (!target) return;
            decl::withAnimation(decl::Animation::easeInOut(0.3), [&] { offset.set(platform::ui::Point{*target, 0}); });
          })
      .accessibilityIdentifier("palette");
}

}  // namespace dotwell
