/*
 * Turns colour text into colours, judges a colour's lightness, finds the background behind a view,
 * and fetches host images and the screen height. The functions keep no state of their own; images
 * and screen height are looked up afresh on each call, and a missing input or result comes back as
 * an empty optional.
 */
#include <DynamicView/OrvikOnboardingUtils.h>

#include <DynamicView/DynamicView.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Views/View.h>

#include <algorithm>
#include <cstdint>

namespace orvik {

std::optional<platform::ui::Color> OrvikOnboardingUtils::UIColorFromHex(std::optional<std::string_view> text) {
  if (!text || text->size() < 2) return std::nullopt;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (std::size_t i = 1; i < text->size(); ++i) {
    const char c = (*text)[i];
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    // Reading ends at the first other character, so "#12G456" yields 0x12.
    if (d < 0) break;
    // An overlong run saturates like the phone's scanner of 32-bit values.
    value = std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(d), 0xFFFFFFFFull);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  const auto v = static_cast<std::uint32_t>(value);
  const auto byte = [v](int shift) { return static_cast<double>((v >> shift) & 0xFFu) / 255.0; };
  // The length of the whole text picks the layout, not the number of digits read. "#FF8000" has 7
  // characters and gives red 1, green 128/255, blue 0, alpha 1; "#FF800080" has 9 and takes its
  // alpha, 128/255, from the last byte.
  if (text->size() > 7) return platform::ui::Color{byte(24), byte(16), byte(8), byte(0)};
  return platform::ui::Color{byte(16), byte(8), byte(0), 1.0};
}

double OrvikOnboardingUtils::screenHeight() { return platform::DeviceProfile::current().screenHeight; }

std::optional<platform::ui::Image> imageFromOnboardingData(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  const auto assets = DynamicView::shared().assetsDelegate();
  if (!assets) return std::nullopt;
  return assets->getImageByName(std::string(*name));
}

bool isLight(const platform::ui::Color& color) {
  // Pure green (0.7152) is light, pure red (0.2126) is not; alpha plays no part.
  return 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue > 0.5;
}

std::optional<platform::ui::Color> actualBackgroundColor(const platform::ui::View& view) {
  for (const platform::ui::View* v = &view; v != nullptr; v = v->superview()) {
    const platform::ui::Color c = v->backgroundColor();
    // A partly transparent colour also ends the walk and is returned unblended.
    if (c.alpha > 0) return c;  // the clear colour has alpha 0
  }
  return std::nullopt;
}

}  // namespace orvik
