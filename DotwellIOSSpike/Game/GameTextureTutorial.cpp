/*
 * Dims the screen around a button during the texture tutorial, leaving a tappable hole and placing
 * a text callout above it. Both overlays read their width from a geometry reader, turn the
 * button's frame into a TextureCalloutGeometry and pass that to spotlightStack, which layers
 * scrim, tap area and callout. The frame is used without conversion, so it must already be in the
 * overlay's own coordinates. The toolbar overlay scales by screen height over 812 and the panel
 * overlay by the design scale in its environment.
 */
#include <Game/GameTextureTutorial.h>

#include <Game/GameServices.h>

#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr double kTutorialNoLimit = std::numeric_limits<double>::infinity();

// The lower bound first, then the upper, so a reader narrower than the callout keeps it at the
// upper bound.
double clampLowerFirst(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

// A shift of 1 moves the callout left until the button sits 29u from its right edge; 0 centres it
// over the button. With the toolbar's values, u = 1, a 375 wide reader and a button at midX 340,
// the width is 233, the wanted centre 252.5 is held at 250.5, and arrowX becomes 206.
TextureCalloutGeometry calloutGeometry(Rect button, double readerWidth, double u, double grow, double radius,
                                       double shift, double lift) {
  TextureCalloutGeometry g;
  g.hole = button.insetBy(-grow * u, -grow * u);
  g.radius = radius * u;
  // In a 200 wide reader at u = 1 this gives 184, and both centre bounds below then meet at 100,
  // so the callout is centred. The inner max keeps the width positive in a tiny reader.
  g.width = std::min(std::max(readerWidth - 16 * u, 1.0), 233 * u);
  g.height = 70 * u;
  const double cx = clampLowerFirst(button.midX() - shift * (g.width / 2 - 29 * u), g.width / 2 + 8 * u,
                                    readerWidth - g.width / 2 - 8 * u);
  // Adds back whatever the clamp took from the centre, so the arrow still points at the button.
  // The 14u margin is half the 28 unit wide triangle, which keeps it from sticking out at the
  // sides.
  g.arrowX = clampLowerFirst(g.width / 2 + (button.midX() - cx), 14 * u, g.width - 14 * u);
  // Without a lift the callout's frame ends at the button's top edge, inside the grown hole; with
  // one it ends that far above the hole.
  g.centre = {cx, (lift > 0 ? g.hole.minY() - lift * u : button.minY()) - g.height / 2};
  return g;
}

decl::AnyView spotlightStack(const TextureCalloutGeometry& g, double opacity, const std::string& text, double u,
                             std::function<void()> onTap) {
  // The shape is set before the position, so it is the size of the hole and not of the whole
  // overlay.
  auto tapArea = decl::AnyView(Color::whiteColor().withAlpha(0.001))
                     .frame(g.hole.width(), g.hole.height())
                     .contentShape(decl::RoundedRectangle(g.radius))
                     .position(g.hole.midX(), g.hole.midY())
                     .onTapGesture([tap = std::move(onTap)] {
                       if (tap) tap();
                     })
                     .accessibilityIdentifier("tutorial.textureSpotlight");
  // The callout gets the same scale its geometry was computed with. It lies on top of the tap area
  // and can overlap the hole, so it must let touches through.
  auto callout = decl::AnyView(TextureTutorialCallout(text, g.arrowX))
                     .environment<DesignScaleKey>(u)
                     .frame(g.width, g.height)
                     .position(g.centre.x, g.centre.y)
                     .allowsHitTesting(false);
  return decl::ZStack(
             {GameServices::shared().boosters->tutorialSpotlightScrim(Color::black(), opacity, g.hole, g.radius),
              tapArea, callout},
             decl::Alignment::topLeading())
      .frame(decl::FrameBounds{.maxWidth = kTutorialNoLimit, .maxHeight = kTutorialNoLimit})
      .ignoresSafeArea();
}

}  // namespace

TextureCalloutGeometry textureToolbarCalloutGeometry(Rect buttonFrame, double readerWidth, double t) {
  return calloutGeometry(buttonFrame, readerWidth, t, 4, 20, 1, 0);
}

TextureCalloutGeometry texturePanelCalloutGeometry(Rect buttonFrame, double readerWidth, double ds) {
  return calloutGeometry(buttonFrame, readerWidth, ds, 6, 18.67, 0, 6);
}

platform::ui::Path TextureTutorialTriangle::path(const Rect& r) const {
  platform::ui::Path p;
  p.moveTo({r.minX(), r.minY()});
  p.lineTo({r.maxX(), r.minY()});
  p.lineTo({r.midX(), r.maxY()});
  p.close();
  return p;
}

decl::AnyView TextureTutorialCallout::body() const {
  const double d = *ds;
  const auto label = text;
  const auto arrow = arrowX;
  return decl::GeometryReader([d, label, arrow](const decl::GeometryProxy& proxy) {
    const double w = proxy.size().width;
    // The bubble leaves 12d for the arrow: in a 70d frame it is 58d high, and the 14d arrow runs
    // from 58d to 72d, its tip 2d below the frame.
    const double b = std::max(proxy.size().height - 12 * d, 1.0);
    const double ax = clampLowerFirst(arrow.value_or(w / 2), 14 * d, w - 14 * d);
    // The rim is inset by 0.75d, half its width, so the stroke stays within the bubble's edge.
    platform::ui::StrokeStyle rim;
    rim.width = 1.5 * d;
    const Color grey = Color::rgb(229, 229, 229);
    return decl::ZStack({decl::AnyView(decl::RoundedRectangle(12 * d).fill(grey)).frame(w, b).offset(0, 2 * d),
                         decl::ZStack({decl::RoundedRectangle(12 * d).fill(Color::whiteColor()),
                                       decl::InsetShape(decl::RoundedRectangle(12 * d), 0.75 * d).stroke(grey, rim)})
                             .frame(w, b),
                         decl::Text(label)
                             .font(AppFont::appRounded(15 * d, platform::ui::FontWeight::Bold))
                             .foregroundColor(Color::rgb(75, 75, 75))
                             .multilineTextAlignment(platform::ui::TextAlignment::Center)
                             .minimumScaleFactor(0.75)
                             .padding(decl::Edges::horizontal(), 11 * d)
                             .padding(decl::Edges::vertical(), 7 * d)
                             .frame(w, b),
                         decl::AnyView(TextureTutorialTriangle().fill(Color::whiteColor()))
                             .frame(28 * d, 14 * d)
                             .position(ax, b + 7 * d)},
                        decl::Alignment::topLeading());
  });
}

decl::AnyView TextureToolbarTutorialOverlay::body() const {
  const double t = platform::DeviceProfile::current().screenHeight / 812;
  // Copied to locals so that the reader's closure holds the values themselves and not a pointer to
  // this view.
  const auto frame = buttonFrame;
  const double opacity = overlayOpacity;
  const auto label = text;
  const auto tap = onTap;
  return decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
           return spotlightStack(textureToolbarCalloutGeometry(frame, proxy.size().width, t), opacity, label, t, tap);
         })
      .ignoresSafeArea();
}

decl::AnyView TexturePanelTutorialOverlay::body() const {
  const double d = *ds;
  const auto frame = buttonFrame;
  const auto label = text;
  const auto tap = onTap;
  return decl::GeometryReader([=](const decl::GeometryProxy& proxy) {
    if (!frame) {
      // Until the row has scrolled into place the panel is dimmed and takes every touch.
      return decl::AnyView(Color::black()).opacity(0.25).contentShape(decl::Rectangle()).onTapGesture([] {});
    }
    return spotlightStack(texturePanelCalloutGeometry(*frame, proxy.size().width, d), 0.25, label, d, tap);
  });
}

}  // namespace dotwell
