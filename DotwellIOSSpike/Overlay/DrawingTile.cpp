/*
 * Builds a drawing's tile from the inside out: thumbnail on white, progress bar, rounded clip,
 * then a coloured backing that shows as the border, and last the badge. The bar and the percentage
 * share one clamped progress value, and a complete drawing shows neither, only the check.
 */
#include <Overlay/DrawingTile.h>

#include <Overlay/CompletedCheck.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

double displayedDrawingProgress(double progress) {
  // Tested first because clamp would pass NaN through; positive infinity, too, counts as 0, not as
  // 1.
  if (!std::isfinite(progress)) return 0;
  return std::clamp(progress, 0.0, 1.0);
}

std::string drawingProgressPercentText(double progress) {
  // Cuts instead of rounding: 0.999 gives 99% and 0.004 gives 0%.
  const auto percent = static_cast<int>(std::trunc(displayedDrawingProgress(progress) * 100));
  return std::to_string(percent) + "%";
}

decl::AnyView DrawingTile::body() const {
  const double s = scale;
  const double shown = displayedDrawingProgress(progress);
  const Color barGreen = Color::rgb(88, 204, 0);

  std::vector<decl::AnyView> area{decl::Rectangle().fill(Color::whiteColor())};
  if (thumb) area.push_back(thumb());
  // The area takes the tile's size whatever the thumbnail asks for: a landscape picture scaled to
  // fill it is wider than the tile, and the area, its bar and its clip must not follow it out.
  auto picture = decl::GeometryReader([area = std::move(area)](const decl::GeometryProxy& proxy) {
    return decl::AnyView(decl::ZStack(area)).frame(proxy.size().width, proxy.size().height);
  });
  // At 0.25 in a picture 160 points wide the green part is 40 wide, over a track of the same green
  // at 20% opacity.
  if (showProgressBar && shown > 0 && !complete) {
    auto bar = decl::GeometryReader([shown, barGreen, s](const decl::GeometryProxy& proxy) {
      return decl::ZStack({decl::Rectangle().fill(Color{barGreen.red, barGreen.green, barGreen.blue, 0.2}),
                           decl::Rectangle().fill(barGreen).frame(proxy.size().width * shown, 4 * s)},
                          decl::Alignment::leading());
    });
    picture = picture.overlay(bar.frame(std::nullopt, 4 * s), decl::Alignment::bottom());
  }
  // The clip follows the overlay, so the rounded corners cut the bar's ends as well. The padding
  // follows the clip and leaves 2·s of backing in view as a border, matching the radii 14 and 16.
  picture = picture.clipShape(decl::AnyShape(decl::RoundedRectangle(14 * s)))
                .padding(platform::ui::EdgeInsets{2 * s, 2 * s, bottomInset * s, 2 * s});

  auto tile = decl::ZStack(
      {decl::RoundedRectangle(16 * s).fill(complete ? Color::rgb(88, 204, 2) : Color::rgb(229, 229, 229)), picture});
  // Laid over the whole tile, outside the picture's clip; an unfinished drawing at 0 gets no
  // badge.
  if (showBadge) {
    if (complete) {
      tile = tile.overlay(decl::AnyView(CompletedCheck(26 * s, 12 * s, false)).padding(4 * s),
                          decl::Alignment::topTrailing());
    } else if (shown > 0) {
      auto percent = decl::Text(drawingProgressPercentText(shown))
                         .font(AppFont::appRounded(15 * s, platform::ui::FontWeight::Heavy))
                         .foregroundColor(Color::whiteColor())
                         .shadow(Color{0, 0, 0, 0.4}, 1, 0, 1)
                         .padding(platform::ui::EdgeInsets{16 * s, 0, 0, 22 * s});
      tile = tile.overlay(percent, decl::Alignment::topTrailing());
    }
  }
  return tile;
}

}  // namespace dotwell
