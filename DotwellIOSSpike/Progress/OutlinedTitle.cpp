/*
 * Builds two decorations from stacked layers that let touches through. The title stacks copies of
 * one text, shifted around a circle, to form its outline, and the badge lays two rounded
 * rectangles under a coin and a label, then scales the whole.
 */
#include <Progress/OutlinedTitle.h>

#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView OutlinedTitle::body() const {
  const auto font = AppFont::appRounded(size, platform::ui::FontWeight::Black);
  const auto line = [&](const Color& color) {
    return decl::Text(text).font(font).foregroundColor(color).lineLimit(1).minimumScaleFactor(0.5);
  };
  // The outline: eight grey copies around the white one, each shrunk exactly as the layout text.
  std::vector<decl::AnyView> layers{line(Color::clear())};
  const Color grey = Color::rgb(75, 75, 75);
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees: for i = 1 the copy moves by about 1.13 points both across and down,
    // which keeps it 1.6 points from the centre.
    const double angle = i * std::numbers::pi / 4;
    layers.push_back(line(grey).offset(kOutline * std::cos(angle), kOutline * std::sin(angle)));
  }
  // Added last, so it is drawn over the grey copies and only their rims show.
  layers.push_back(line(Color::whiteColor()));
  return decl::ZStack(std::move(layers)).allowsHitTesting(false).shadow(grey.withAlpha(0.5), 0, 0, 1.5);
}

decl::AnyView SecretMultiplierBadge::body() const {
  const Color gold = Color::rgb(247, 193, 0);
  // The pale rectangle is inset by 2 points, but by 4.7 at the bottom, which leaves a thicker gold
  // lower edge.
  auto badge = decl::ZStack({
      decl::RoundedRectangle(30).fill(gold),
      decl::RoundedRectangle(30)
          .fill(Color::rgb(255, 250, 218))
          .padding(platform::ui::EdgeInsets{.top = 2, .left = 2, .bottom = 4.7, .right = 2}),
      decl::HStack(
          {decl::Image("pixel_coin").resizable().aspectRatio(std::nullopt, decl::AspectMode::Fit).frame(28, 28),
           decl::Text("X2").font(AppFont::appRounded(22.85, platform::ui::FontWeight::Heavy)).foregroundColor(gold)},
          6)
          .padding(decl::Edges::only(decl::Edge::Bottom), 2),
  });
  // The scale effect changes only the drawing, so the outer frame claims the scaled space: height
  // 40 at scale 0.5 takes 40 by 20. Its alignment must match the scaling anchor, or the badge
  // would be drawn outside that frame.
  return badge.frame(80, height)
      .scaleEffect(scale, scale, decl::UnitPoint::bottomTrailing())
      .frame(80 * scale, height * scale, decl::Alignment::bottomTrailing())
      .allowsHitTesting(false);
}

}  // namespace dotwell
