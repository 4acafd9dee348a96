/*
 * Draws one colour as a button, with the ring, disc and count pushed as layers from back to front.
 * The two static helpers settle the count's wording and its ink; `body` adds only sizes and
 * styling.
 */
#include <Previews/PaletteSwatch.h>
#include <Theme/Palette.h>

#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cmath>
#include <cstdio>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

std::string PaletteSwatch::countText(std::int64_t count) {
  if (count < 1) return {};
  if (count <= 999) return std::to_string(count);
  const double thousands = static_cast<double>(count) / 1000.0;
  // Halves round up here: 10,499 becomes "10k" and 10,500 becomes "11k".
  if (thousands >= 10) return std::to_string(static_cast<std::int64_t>(std::round(thousands))) + "k";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1fk", thousands);
  std::string text = buffer;
  // 9.96 thousand prints as "10.0k": the whole-number form without the decimal, as above ten.
  for (auto at = text.find(".0k"); at != std::string::npos; at = text.find(".0k")) text.replace(at, 3, "k");
  return text;
}

// Alpha plays no part. Pure green reaches 0.587 and counts as light; pure red, at 0.299, does not.
bool PaletteSwatch::isLight(const RGBA32& c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0 > 0.55; }

decl::AnyView PaletteSwatch::body() const {
  const double s = *ds;
  std::vector<decl::AnyView> layers;
  if (selected) {
    // The line is centred on the 50-point circle, so its inner edge is 47 across and leaves a gap
    // round the 42-point disc.
    layers.push_back(decl::Circle().stroke(palette::blue(), 3 * s).frame(50 * s, 50 * s));
  }
  const Color fill{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
  // The outline is a hairline of one point at every scale.
  layers.push_back(
      decl::Circle().fill(fill).overlay(decl::Circle().stroke(Color::rgb(229, 229, 229), 1)).frame(42 * s, 42 * s));
  if (usageCount >= 1) {
    const Color ink = isLight(color) ? Color::rgb(43, 43, 43) : Color::whiteColor();
    layers.push_back(decl::Text(countText(usageCount))
                         .font(AppFont::appRounded(9 * s, platform::ui::FontWeight::Bold))
                         .foregroundColor(ink.withAlpha(0.4))
                         .lineLimit(1));
  }
  auto label = decl::ZStack(std::move(layers)).frame((selected ? 56 : 46) * s, 52 * s);
  // The press handler keeps its own copy of the callback, as it runs after `body` has returned.
  auto act = action;
  return decl::Button(
             [act] {
               if (act) act();
             },
             label)
      .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
          std::make_shared<PixelPressEffectStyle>(2, true, true)));
}

}  // namespace dotwell
