/*
 * Lays out a divider above a row of equally wide tab buttons and reports taps by item id. Its
 * lengths are scaled by one factor taken from the screen height, the same in navBarHeight and in
 * the body, so space reserved with the former fits the drawn bar. The bar stores no selection
 * change: a tap only calls onSelect, and the highlight follows the items passed in.
 */
#include <Overlay/NavBarView.h>

#include <Overlay/KitFeedback.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

constexpr double kIconSide = 34;
constexpr double kHighlightRadius = 12;
constexpr double kPressDrop = 3;
const Color kDividerColor = Color::rgb(229, 229, 229);
const Color kHighlightFill = Color::rgb(221, 243, 255);
const Color kHighlightStroke = Color::rgb(132, 215, 255);
const Color kDotColor = Color::rgb(252, 72, 72);

decl::AnyView navBarButton(const NavBarItem& item, const std::function<void(int)>& onSelect, double s) {
  // Order matters, back to front: highlight, icon, dot. The highlight has no size of its own and
  // fills the button's square.
  std::vector<decl::AnyView> layers;
  if (item.selected)
    layers.push_back(decl::ZStack({decl::RoundedRectangle(kHighlightRadius * s).fill(kHighlightFill),
                                   decl::RoundedRectangle(kHighlightRadius * s).stroke(kHighlightStroke, 2 * s)}));
  layers.push_back(decl::Image(item.iconAsset)
                       .resizable()
                       .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                       .frame(kIconSide * s, kIconSide * s));
  // The white circle leaves a ring 2 wide around the red one. At s = 1 the offset is 23 + 1 = 24
  // right and 24 up, which centres the dot just outside the square's top trailing corner.
  if (item.showDot)
    layers.push_back(decl::ZStack({decl::Circle().fill(Color::whiteColor()).frame(14 * s, 14 * s),
                                   decl::Circle().fill(kDotColor).frame(10 * s, 10 * s)})
                         .offset(kNavBarButtonSide * s / 2 + 1 * s, -kNavBarButtonSide * s / 2 - 1 * s)
                         .accessibilityIdentifier("navbar.dot." + std::to_string(item.id)));
  // The fixed frame keeps the button's size when the icon is missing, and the content shape lets
  // the empty parts of the square take taps.
  const auto label = decl::ZStack(std::move(layers))
                         .frame(kNavBarButtonSide * s, kNavBarButtonSide * s)
                         .contentShape(decl::Rectangle());
  // Copied because item is a reference that the closure must not rely on after this call.
  const int id = item.id;
  return decl::Button(
             [onSelect, id] {
               // The light tap first, so the default tap adds no second haptic; then the click.
               KitFeedback::shared().withDefaultTap([&] {
                 KitFeedback::shared().lightTap();
                 KitFeedback::shared().playClick();
                 if (onSelect) onSelect(id);
               });
             },
             label)
      .buttonStyle(decl::buttonStyle([s](const decl::ButtonConfiguration& configuration) {
        // The press look is only this drop of 3·s; the label's colours and opacity stay as they
        // are.
        return configuration.label.offset(0, configuration.isPressed ? kPressDrop * s : 0);
      }))
      .accessibilityIdentifier("navbar.tab." + std::to_string(item.id));
}

}  // namespace

// A height of 812 gives 70, a height of 1218 gives 105; the bottom safe area is not included.
double navBarHeight(platform::ui::Size screen) { return kNavBarHeight * screen.height / kReferenceHeight; }

decl::AnyView NavBarView::body() const {
  // Unlike scaleForScreen this ignores the width: 375 × 667 gives about 0.82 here but 1 there.
  const double k = screen->height / kReferenceHeight;
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<decl::AnyView> buttons;
  // The unlimited maximum width makes the buttons share the row evenly: four tabs at k = 1 on a
  // width of 375 get (375 - 14) / 4 = 90.25 each, around a square of 46.
  for (const auto& item : items)
    buttons.push_back(navBarButton(item, onSelect, k).frame(decl::FrameBounds{.maxWidth = infinity}));
  // Fixed total height: the divider takes 2·k and the button row the remaining 68·k, of which 4·k
  // is top padding.
  const double barHeight = kNavBarHeight * k;
  return decl::VStack({decl::Rectangle().fill(kDividerColor).frame(std::nullopt, 2 * k),
                       decl::HStack(std::move(buttons), 0)
                           .environment<DesignScaleKey>(k)
                           .padding(decl::Edges::horizontal(), 7 * k)
                           .padding(decl::Edges::only(decl::Edge::Top), 4 * k)
                           .frame(decl::FrameBounds{.maxHeight = infinity})},
                      0)
      .frame(std::nullopt, barHeight)
      .background(Color::whiteColor())
      // A second white layer under the bar reaches down through the bottom safe area.
      .background(decl::Rectangle().fill(Color::whiteColor()).frame(std::nullopt, barHeight + safeArea->bottom),
                  decl::Alignment::top())
      .accessibilityIdentifier("navbar");
}

}  // namespace dotwell
