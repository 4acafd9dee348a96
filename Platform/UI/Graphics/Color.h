#pragma once
// sRGB colours with straight (not premultiplied) alpha, components in 0…1 as the phone's colour
// values are. Plain value; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const Color&, const Color&) = default;

  static Color rgb(int r, int g, int b, double alpha = 1) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }
  static Color white(double w, double alpha = 1) { return {w, w, w, alpha}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }

  /// "#RRGGBB", "#RRGGBBAA", "RRGGBB" (case-insensitive); nullopt for anything else.
  static std::optional<Color> fromHex(std::string_view hex);
  /// "#RRGGBB" upper-case, or "#RRGGBBAA" when not opaque.
  std::string hexString() const;

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isOpaque() const { return alpha >= 1; }
  /// Component-wise linear mix; t = 0 gives this colour.
  Color mixed(const Color& to, double t) const {
    return {red + (to.red - red) * t, green + (to.green - green) * t, blue + (to.blue - blue) * t,
            alpha + (to.alpha - alpha) * t};
  }
  /// Packed 0xAARRGGBB with each channel rounded from its 0…1 value.
  std::uint32_t argb32() const;
};

}  // namespace platform::ui
