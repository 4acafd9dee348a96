/*
 * Builds the row of booster and tool buttons and sends their taps to GameContent. The constructors
 * read the settings, unlock states and board state once, and the bodies lay out from those stored
 * values, which the equality operators compare; a new input that changes the look has to be stored
 * and compared too. Buttons publish their global frames through preference keys from clear
 * backgrounds. The row is laid out at full size and then shrunk by a single factor, so the design
 * width must agree with the spacings used in the body.
 */
#include <Game/GameToolRow.h>
#include <Theme/Palette.h>

#include <Game/GameContent.h>
#include <Game/GameFrameKeys.h>
#include <Game/GameLayout.h>
#include <Game/GameServices.h>

#include <Overlay/PixelCustomButton.h>
#include <Progress/BonusInventory.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Armed blue takes the place of the badge green, the cost grey and the resting chrome alike, so an
// armed booster shows one accent colour.
const Color kToolArmedBlue = palette::blue();
const Color kToolBadgeGreen = Color::rgb(88, 204, 2);
const Color kToolRestGrey = Color::rgb(229, 229, 229);
const Color kToolLockGrey = Color::rgb(140, 140, 140);
const Color kToolCostGrey = Color::rgb(95, 95, 95);

std::string countText(std::int64_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
  return buffer;
}

// Counts digits without the sign, and zero has one: 1250 passes through 125 and 12 to 1, giving 4.
int decimalDigits(std::int64_t n) {
  int d = 1;
  for (std::int64_t v = n < 0 ? -n : n; v >= 10; v /= 10) ++d;
  return d;
}

decl::AnyView gameIconImage(const std::string& name, double side, std::optional<Color> tint = std::nullopt) {
  auto image = decl::Image(name).resizable();
  // The tint needs template rendering, which draws the image as a mask for the foreground colour;
  // without a tint the image keeps its own colours.
  if (tint) image = image.renderingMode(platform::ui::RenderingMode::Template);
  auto view = image.toView().aspectRatio(std::nullopt, decl::AspectMode::Fit);
  if (tint) view = view.foregroundColor(*tint);
  return view.frame(side, side);
}

// State 0 shows the stock count and state 2 a lock, which ignores the value. Any other state gets
// an empty view, because the caller overlays the result unconditionally; state 1 has its price
// drawn by boosterCostTag instead.
decl::AnyView boosterBadge(std::int64_t value, std::uint8_t state, bool armed, double s) {
  if (state == 0) {
    return decl::ZStack({decl::Circle().fill(armed ? kToolArmedBlue : kToolBadgeGreen).frame(18 * s, 18 * s),
                         decl::Text(countText(value))
                             .font(AppFont::appRounded(14 * s, platform::ui::FontWeight::Medium))
                             .foregroundColor(Color::whiteColor())
                             .lineLimit(1)
                             .minimumScaleFactor(2.0 / 7.0)
                             .frame(16.67 * s, 19.33 * s)})
        .offset(4 * s, -4 * s)
        .accessibilityIdentifier("booster.badge");
  }
  if (state == 2) {
    platform::ui::StrokeStyle ring;
    ring.width = 1.5 * s;
    return decl::ZStack({decl::Circle().fill(kToolRestGrey), decl::Circle().stroke(Color::whiteColor(), ring),
                         decl::Image::system("lock.fill")
                             .toView()
                             .font(platform::ui::Font::system(9 * s, platform::ui::FontWeight::Bold))
                             .foregroundColor(kToolLockGrey)})
        .frame(18 * s, 18 * s)
        .offset(5 * s, -5 * s)
        .accessibilityIdentifier("booster.lock");
  }
  return decl::AnyView(Color::clear()).frame(0, 0);
}

decl::AnyView boosterCostTag(std::int64_t cost, bool armed, double s) {
  // Label and capsule grow by the same 6 units per digit beyond two. A cost of 900 makes the
  // capsule 48 wide and the label 28.33, which ends at 46 and keeps the 2 unit margin of a two
  // digit price. The outer frame stays 42 wide and leading aligned, so the coin holds its place
  // and extra digits extend to the right.
  const double extra = std::max(decimalDigits(cost) - 2, 0) * 6.0;
  auto capsule =
      decl::Capsule().fill(armed ? kToolArmedBlue : kToolCostGrey).frame(boosterCostTagWidth(cost) * s, 18 * s);
  auto label = decl::Text(countText(cost))
                   .font(AppFont::appRounded(14 * s, platform::ui::FontWeight::Bold))
                   .foregroundColor(Color::whiteColor())
                   .lineLimit(1)
                   .minimumScaleFactor(2.0 / 7.0)
                   .frame((extra + 22.33) * s, 19.33 * s)
                   .offset(17.67 * s, -0.67 * s);
  auto coin = gameIconImage("pixel_coin", 18.67 * s).offset(-0.47 * s, -0.47 * s);
  return decl::ZStack({capsule, label, coin}, decl::Alignment::topLeading())
      .frame(42 * s, 18 * s, decl::Alignment::leading())
      .offset(0, 4 * s)
      .accessibilityIdentifier("booster.cost");
}

// Sizes are passed here in design units, without the HUD scale, whereas the icons placed inside
// are already multiplied by it.
PixelIconButtonOptions toolButtonOptions(double side, Color chrome) {
  return {.width = side,
          .height = side,
          .radius = 16,
          .fill = Color::whiteColor(),
          .chrome = chrome,
          .strokeWidth = 2,
          .lipDrop = 2,
          .pressOffset = 2};
}

decl::AnyView trailingButton(decl::AnyView icon, std::function<void()> action) {
  return PixelIconButton(toolButtonOptions(38, kToolRestGrey), std::move(action), std::move(icon));
}

}  // namespace

double gameToolRowDesignWidth(int trailingButtons, bool boostersHidden) {
  // 244 is four boosters of 52, three gaps of 4, the spacer of 8 and 8 of padding on both sides;
  // with boosters hidden the 16 of padding remains. Three trailing buttons give 368 in all, four
  // give 411. Changing a spacing in the row's body means changing these numbers.
  const double e = boostersHidden ? 16 : 244;
  return (trailingButtons - 1) * 5.0 + trailingButtons * 38.0 + e;
}

double gameToolRowFactor(double width, double designWidth, double hudScale) {
  const double full = designWidth * hudScale;
  // Written as negated comparisons so that NaN also ends up here. The result is never zero for
  // such input, which matters because the body divides by it.
  if (!(full > 0) || !(width > 0)) return 1;
  return std::min(width / full, 1.0);
}

double boosterCostTagWidth(std::int64_t cost) { return 42 + std::max(decimalDigits(cost) - 2, 0) * 6.0; }

// The armed flag is read through the content member, since the parameter has been moved from by
// then; this relies on content being declared first.
BoosterButton::BoosterButton(std::shared_ptr<GameContent> c, BoardTool t, std::string i, double sz)
    : content(std::move(c)),
      tool(t),
      icon(std::move(i)),
      size(sz),
      unlock(GameServices::shared().progress->unlockState(t)),
      armed(content->model()->tool.get() == t),
      hudScale(gameHudScale(platform::DeviceProfile::current().screenHeight)) {}

decl::AnyView BoosterButton::body() const {
  const double s = hudScale;
  auto label = gameIconImage(icon, 0.63 * size * s).scaleEffect(armed ? 1.2 : 1.0);
  // The tap passes on the unlock value and state the button was drawn with, so the handler acts on
  // what the player saw.
  auto face = decl::AnyView(PixelIconButton(
      toolButtonOptions(size, armed ? kToolArmedBlue : kToolRestGrey),
      [c = content, t = tool, u = unlock] { c->tapBooster(t, u.value, u.state); }, label));
  // A locked booster with value 0 is partly greyed. This comes before the overlays, so the lock
  // badge keeps its own colours.
  if (unlock.state == 2 && unlock.value == 0) face = face.grayscale(0.55);
  face = face.overlay(boosterBadge(unlock.value, unlock.state, armed, s), decl::Alignment::topTrailing());
  if (unlock.state == 1) face = face.overlay(boosterCostTag(unlock.value, armed, s), decl::Alignment::bottom());
  const auto t = tool;
  auto reporter = decl::GeometryReader([t](const decl::GeometryProxy& proxy) {
    return decl::AnyView(Color::clear())
        .preference<BonusButtonFrameKey>({{t, proxy.frame(decl::CoordinateSpace::global())}});
  });
  // The cost tag hangs 4s below the face, so a booster with a price is raised by 4s and the tag's
  // bottom lines up with the resting button frame.
  return face.background(reporter)
      .offset(0, unlock.state == 1 ? -4 * s : 0)
      .animation(decl::Animation::spring(0.2, 0.7, 0), armed)
      .accessibilityIdentifier("booster." +
                               std::string(BoardBonusDef::find(tool) ? BoardBonusDef::find(tool)->id : "none"));
}

GameToolRow::GameToolRow(std::shared_ptr<GameContent> c, double w, double h)
    : content(std::move(c)),
      width(w),
      height(h),
      hudScale(gameHudScale(platform::DeviceProfile::current().screenHeight)),
      quickClear(GameServices::shared().admin->uaQuickClearButton()),
      boostersHidden(GameServices::shared().shell->adminHideBonusButtons()),
      zoomed(content->isZoomed.get()) {
  if (boostersHidden) return;
  // Each listed tool needs a BoardBonusDef entry, as its icon name is read straight from it.
  for (const auto tool : BonusInventory::tools())
    boosters.emplace_back(content, tool, std::string(BoardBonusDef::find(tool)->icon));
}

decl::AnyView GameToolRow::body() const {
  const double s = hudScale;
  const bool hidden = boostersHidden;
  // Must match the number of trailing buttons built below, or the factor is computed for the wrong
  // width.
  const int n = quickClear ? 4 : 3;
  const double k = gameToolRowFactor(width, gameToolRowDesignWidth(n, hidden), s);

  std::vector<decl::AnyView> leading;
  if (hidden) {
    leading.push_back(decl::Spacer(0));
  } else {
    std::vector<decl::AnyView> buttons(boosters.begin(), boosters.end());
    leading.push_back(decl::HStack(std::move(buttons), 4 * s));
    leading.push_back(decl::Spacer(8 * s));
  }

  const auto c = content;
  // Publishes a control's global frame under its own key, which lets the tutorial find the menu
  // and wand buttons wherever the scaled row puts them.
  auto controlReporter = [](TextureTutorialControl control) {
    return decl::GeometryReader([control](const decl::GeometryProxy& proxy) {
      return decl::AnyView(Color::clear())
          .preference<TextureTutorialControlFrameKey>({{control, proxy.frame(decl::CoordinateSpace::global())}});
    });
  };
  const double iconSide = 23.94 * s;
  std::vector<decl::AnyView> trailing{
      trailingButton(gameIconImage("ic_styles", iconSide), [c] { c->tapTextureMenu(); })
          .background(controlReporter(TextureTutorialControl::menu))
          .accessibilityIdentifier("tool.textureMenu"),
      trailingButton(gameIconImage("wand_ingame", iconSide), [c] { c->tapTextureWand(); })
          .background(controlReporter(TextureTutorialControl::wand))
          .accessibilityIdentifier("tool.textureWand"),
      trailingButton(gameIconImage(zoomed ? "expand" : "collapse", iconSide, Color::rgb(75, 75, 75)),
                     [c] { c->tapZoom(); })
          .accessibilityIdentifier("tool.zoom"),
  };
  if (quickClear) {
    trailing.push_back(trailingButton(gameIconImage("category_magic", iconSide), [c] {
                         c->tapQuickClear();
                       }).accessibilityIdentifier("tool.quickClear"));
  }
  auto row = decl::HStack({decl::HStack(std::move(leading), 0), decl::HStack(std::move(trailing), 5 * s)}, 0)
                 .padding(decl::Edges::horizontal(), 8 * s);
  // The row is laid out wider by 1/k, scaled, then framed at the real width. At scale 1 with four
  // trailing buttons in 375 points, k is about 0.912, so layout happens at 411 and nothing is
  // squeezed unevenly.
  return row.frame(width / k, height).scaleEffect(k).frame(width, height).accessibilityIdentifier("hud.toolrow");
}

}  // namespace dotwell
