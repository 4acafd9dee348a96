#pragma once
// Small helpers the renderer's views share: colours from hexadecimal text, the screen height,
// images by name from the host, and the two colour categories (lightness, the background colour
// seen behind a view). Main run loop (the colour helpers are pure and run anywhere).
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Image.h>

#include <optional>
#include <string_view>

namespace platform::ui {
class View;
}

namespace orvik {

class OrvikOnboardingUtils {
 public:
  /// Skips the first character (normally "#") and reads the longest run of hexadecimal digits
  /// after it as one unsigned 32-bit number; a text longer than 7 characters is RRGGBBAA,
  /// a shorter one RRGGBB with alpha 1. None when no digit follows the first character. Pages are
  /// authored for this reading, so "FF0000" (no "#") loses its first digit.
  static std::optional<platform::ui::Color> UIColorFromHex(std::optional<std::string_view> text);
  /// The main screen's height in points.
  static double screenHeight();
};

/// The image the host's assets delegate has for `name`; none without a delegate or a name.
std::optional<platform::ui::Image> imageFromOnboardingData(std::optional<std::string_view> name);

/// True when the colour's relative luminance (0.2126 R + 0.7152 G + 0.0722 B) exceeds 0.5.
bool isLight(const platform::ui::Color& color);

/// The first background colour up the view's superview chain (the view itself first) that is
/// neither clear nor of alpha 0; none when there is none.
std::optional<platform::ui::Color> actualBackgroundColor(const platform::ui::View& view);

}  // namespace orvik
