/*
 * Draws what the catalog shows in place of posts: a grey tile crossed by a band of light, and a
 * centred message with a retry button. Lengths in both bodies are multiplied by `ds`. The tile
 * stores the clock's time in `sweepStart` when it appears, and its timeline works out the band's
 * place from that value in each frame.
 */
#include <Catalog/CatalogPlaceholders.h>

#include <Theme/AppFont.h>

#include <Overlay/OverlayStrings.h>

#include <Platform/Core/Clock.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>
#include <cctype>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView SkeletonCell::body() const {
  const double s = *ds;
  const decl::RoundedRectangle shape(16 * s);
  // The band's place follows the clock from the moment the tile came on screen: from 1.6 widths
  // left of its rest to 1.6 widths right, once every 1.2 s. Driven by the frame's time rather than
  // by a repeating animation, which would also carry every view laid out in the same update, and
  // which makes the band's own entrance fade (a transparency layer a frame) repeat for ever.
  const double start = *sweepStart;
  auto band = decl::TimelineView([start](double now) {
    // A negative start means the tile has not appeared yet, which holds the band at its first
    // position. The max() covers a frame time slightly earlier than the stored start.
    const double elapsed = start < 0 ? 0 : std::max(0.0, now - start);
    // Maps each 1.2 s to the range from -1 to 1. After 0.3 s the share is -1 + 2 * 0.25 = -0.5,
    // which puts the band 0.8 widths to the left. At both ends the band lies outside the tile, so
    // the jump back is not seen.
    const double offsetShare = -1 + 2 * (std::fmod(elapsed, 1.2) / 1.2);
    return decl::GeometryReader([offsetShare](const decl::GeometryProxy& proxy) {
      const double width = proxy.size().width;
      decl::LinearGradient gradient{
          .gradient = decl::GradientStops::of({Color::clear(), Color{1, 1, 1, 0.65}, Color::clear()}),
          .startPoint = decl::UnitPoint::topLeading(),
          .endPoint = decl::UnitPoint::bottomTrailing()};
      return decl::Rectangle()
          .fill(gradient)
          .frame(0.6 * width, proxy.size().height)
          .offset(width * offsetShare * 1.6, 0);
    });
  });
  // The clip cuts the band to the rounded tile. The shadow is added after it, as it falls outside
  // that shape and would be cut off too.
  return decl::ZStack({shape.fill(Color::rgb(231, 231, 231)), band})
      .clipShape(decl::AnyShape(shape))
      .shadow(Color::rgb(189, 189, 189), 2 * s, 0, 2 * s)
      .aspectRatio(43.0 / 42.0, decl::AspectMode::Fit)
      .onAppear([sweep = sweepStart] { sweep.set(platform::Clock::shared().mediaTime()); });
}

decl::AnyView NoContentView::body() const {
  const double s = *ds;
  const std::string upper = platform::upperCased(retryTitle, OverlayStrings::languageCode());
  const Color grey = Color::rgb(75, 75, 75);
  // Both frames come before the background, so the grey fill covers the full width and height and
  // not just the text. The button's own limit of 356 further down bounds that width.
  auto retryLabel = decl::Text(upper)
                        .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Bold))
                        .foregroundColor(Color::whiteColor())
                        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                        .frame(std::nullopt, 43.7 * s)
                        .background(decl::RoundedRectangle(12 * s).fill(Color::rgb(229, 229, 229)));
  // The stack's spacing is 0, so the gaps come from each view's top padding. The last frame fills
  // the space offered.
  return decl::VStack(
             {
                 decl::Image("Warning")
                     .resizable()
                     .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                     .frame(32 * s, 32 * s),
                 decl::Text(title)
                     .font(AppFont::appRounded(20 * s, platform::ui::FontWeight::Bold))
                     .foregroundColor(grey)
                     .padding(decl::Edges::only(decl::Edge::Top), 15 * s),
                 decl::Text(message)
                     .font(AppFont::appRounded(15 * s, platform::ui::FontWeight::Medium))
                     .foregroundColor(grey)
                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                     .frame(237 * s, std::nullopt)
                     .padding(decl::Edges::only(decl::Edge::Top), 14 * s),
                 decl::Button(onRetry, retryLabel)
                     .frame(decl::FrameBounds{.maxWidth = 356 * s})
                     .padding(decl::Edges::only(decl::Edge::Top), 30 * s),
             },
             0)
      .padding(decl::Edges::horizontal(), 16 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity});
}

}  // namespace dotwell
