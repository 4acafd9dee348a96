/*
 * Builds a square tile on a white face whose grey copy, shifted down, shows as a lip beneath it,
 * and picks the content by whether the generation carries an error. Without one, an inset shimmer
 * grid fills the face. With one, a geometry reader measures the tile and passes the size to the
 * failure card, which places its parts by absolute position and takes the retry button's from a
 * separate static calculation.
 */
#include <Create/AIPendingCell.h>

#include <Create/ShimmerPixelGrid.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

const Color kCellEdgeGrey = Color::rgb(227, 227, 227);
const Color kCellInk = Color::rgb(75, 75, 75);
const Color kCellRed = Color::rgb(252, 72, 72);

decl::AnyView cellTemplateImage(const std::string& name, const Color& tint, double side) {
  return decl::AnyView(decl::Image(name).resizable().renderingMode(platform::ui::RenderingMode::Template))
      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
      .foregroundColor(tint)
      .frame(side, side);
}

}  // namespace

AIPendingCell::RetryPlacement AIPendingCell::retryPlacement(double w, double h, double ds) {
  // The button keeps 16 design units free at each side and below. Its height is width / 3.4, so
  // width / 6.8 is half of it and turns the bottom edge into a centre. With w = h = 168 and ds =
  // 1: width 136, height 40, centre (84, 132), bottom edge 152.
  const double width = w - 32 * ds;
  return {width, width / 3.4, w / 2, h - 16 * ds - width / 6.8};
}

decl::AnyView AIPendingCell::closeIcon() const {
  const double s = *ds;
  // The glyph is 20 units wide, but the content shape makes the whole 36-unit square take taps.
  return cellTemplateImage("close", kCellInk, 20 * s).frame(36 * s, 36 * s).contentShape(decl::Rectangle());
}

decl::AnyView AIPendingCell::failedContent(double w, double h) const {
  const double s = *ds;
  const auto retry = retryPlacement(w, h, s);
  auto warning = cellTemplateImage("Warning", kCellRed, 34 * s).position(w / 2, 33 * s);
  // A long translation may shrink to 70%; the clamp keeps the width from going negative on a tile
  // narrower than 40 units.
  auto message = decl::Text(OverlayStrings::localized("ai_generation_failed"))
                     .font(AppFont::appRounded(18 * s, FontWeight::Medium))
                     .foregroundColor(kCellInk)
                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                     .minimumScaleFactor(0.7)
                     .frame(std::max(0.0, w - 40 * s), 50 * s)
                     .position(w / 2, h / 2);
  auto close = decl::Button(onDelete, closeIcon())
                   .buttonStyle(std::make_shared<const CompositeFadeStyle>())
                   .accessibilityIdentifier("ai.pending.close")
                   .frame(36 * s, 36 * s)
                   .position(20 * s, 20 * s);
  auto label = decl::Text(OverlayStrings::localized("button_retry"))
                   .lineLimit(1)
                   .minimumScaleFactor(0.6)
                   .padding(decl::Edges::horizontal(), 8 * s)
                   .frame(std::max(0.0, retry.width), retry.height);
  auto retryButton = decl::AnyView(PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                               onRetry, std::move(label)))
                         .accessibilityIdentifier("ai.pending.retry")
                         .frame(std::max(0.0, retry.width), std::nullopt)
                         .position(retry.centerX, retry.centerY);
  return decl::ZStack({warning, message, close, retryButton}).frame(w, h);
}

decl::AnyView AIPendingCell::body() const {
  const double s = *ds;
  const auto face = decl::RoundedRectangle(18 * s);
  decl::AnyView content;
  if (!gen.error) {
    content = decl::AnyView(ShimmerPixelGrid())
                  .clipShape(decl::RoundedRectangle(16.5 * s))
                  .padding(2 * s)
                  .accessibilityIdentifier("ai.pending.shimmer");
  } else {
    // The reader may call this after `body` has returned, so it holds a copy of the cell; a
    // captured `this` could dangle by then.
    content = decl::GeometryReader([cell = *this](const decl::GeometryProxy& proxy) {
                return cell.failedContent(proxy.size().width, proxy.size().height);
              }).accessibilityIdentifier("ai.pending.failed");
  }
  return decl::ZStack({face.fill(kCellEdgeGrey).offset(0, 2 * s),
                       face.fill(Color::whiteColor()).overlay(face.stroke(kCellEdgeGrey, 2 * s)), content})
      .aspectRatio(1, decl::AspectMode::Fit)
      .accessibilityIdentifier("ai.pending." + gen.id);
}

}  // namespace dotwell
