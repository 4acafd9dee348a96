/*
 * Stacks the header's parts by fixed centre points scaled with `ds`, then lays the coin pill over
 * them from the opposite corner.
 */
#include "CreationScreenHeader.h"

#include <Overlay/NavBackButton.h>
#include <Progress/CoinPill.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

decl::AnyView CreationScreenHeader::body() const {
  const double s = *ds;
  const Color grey = Color::rgb(75, 75, 75);
  std::vector<decl::AnyView> layers;
  layers.push_back(decl::AnyView(NavBackButton(grey, onBack)).position(30 * s, 26 * s));
  // The icon covers 49 to 89·ds across; without one its place stays empty and the title does not
  // move.
  if (icon) {
    layers.push_back(decl::Image(*icon)
                         .resizable()
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(40 * s, 40 * s)
                         .position(69 * s, 26 * s));
  }
  // `position` sets the centre, so the text starts at 167.525 − 146.45 / 2 = 94.3·ds; a long title
  // shrinks to as little as 0.3 of its size before it is cut.
  layers.push_back(decl::Text(title)
                       .font(AppFont::appRounded(22 * s, FontWeight::Bold))
                       .foregroundColor(grey)
                       .lineLimit(1)
                       .minimumScaleFactor(0.3)
                       .frame(146.45 * s, 32 * s, decl::Alignment::leading())
                       .position(167.525 * s, 26 * s));
  const decl::AnyView header = decl::ZStack(std::move(layers), decl::Alignment::topLeading());
  // Pinned to the trailing edge, unlike the other parts, so it follows the bar's real width.
  const decl::AnyView pill =
      decl::AnyView(CoinPill())
          .fixedSize()
          .padding(platform::ui::EdgeInsets{.top = 10 * s, .left = 0, .bottom = 0, .right = 15.85 * s})
          .frame(decl::FrameBounds{
              .maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity, .alignment = decl::Alignment::topTrailing()});
  // The bar fills the width it is given before the overlay goes on, which gives the pill's
  // trailing alignment the full width to work with.
  return header
      .frame(decl::FrameBounds{
          .maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity, .alignment = decl::Alignment::topLeading()})
      .overlay(pill)
      .frame(std::nullopt, kHeight * s)
      .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea());
}

}  // namespace dotwell
