#pragma once
// A colour of the pixel editor: four unsigned 8-bit channels in the order r, g, b, a, compared
// and hashed over all four. Two text forms, both "#" and two upper-case hex digits per channel:
// #RRGGBBAA (draft files) and #RRGGBB (playable drawings, the opacity dropped).
//
// A plain value: any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

struct RGBA32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  friend bool operator==(const RGBA32&, const RGBA32&) = default;

  /// Reads #RRGGBB (opaque) and #RRGGBBAA, also without the "#" and with lower-case digits; one
  /// leading "#" is dropped and nothing else is trimmed. The 6 or 8 characters are read as one
  /// unsigned base-16 number, which also admits one leading "+" ("+FFFFF" is r 15, g 255, b 255).
  /// Nothing for any other text.
  static std::optional<RGBA32> parseHex(std::string_view text);

  /// "#RRGGBBAA", upper-case digits.
  std::string hexRGBA() const;
  /// "#RRGGBB", upper-case digits; the opacity is dropped.
  std::string hexRGB() const;

  /// Hue, saturation and brightness, each in 0…1, from r, g and b (alpha ignored).
  struct HueSaturationBrightness {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
  };
  HueSaturationBrightness hueSaturationBrightness() const;

  static constexpr RGBA32 opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
};

}  // namespace dotwell

template <>
struct std::hash<dotwell::RGBA32> {
  std::size_t operator()(const dotwell::RGBA32& colour) const noexcept {
    return std::hash<std::uint32_t>{}((std::uint32_t{colour.r} << 24) | (std::uint32_t{colour.g} << 16) |
                                      (std::uint32_t{colour.b} << 8) | std::uint32_t{colour.a});
  }
};
