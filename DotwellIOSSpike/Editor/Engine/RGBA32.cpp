/*
 * Converts a colour between its four bytes, its hex text and hue, saturation and brightness.
 * Parsing gathers the digits into one 32-bit number and then cuts the channels out of it by
 * shifting.
 */
#include <Editor/Engine/RGBA32.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace {

int rgbaHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendRgbaHexByte(std::string& out, std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[value >> 4];
  out += kDigits[value & 0xF];
}

}  // namespace

std::optional<RGBA32> RGBA32::parseHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // The unsigned base-16 number rule: one optional "+", then at least one digit, digits only.
  std::string_view digits = text;
  // The length check above guarantees a first character here.
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = rgbaHexDigit(c);
    if (digit < 0) return std::nullopt;
    // At most eight digits of four bits each arrive, so the value cannot overflow.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  const auto byte = [&](int shift) { return static_cast<std::uint8_t>((value >> shift) & 0xFF); };
  // The length still counts a leading "+", so "+FFFFF" takes this opaque branch although it has
  // five digits.
  if (text.size() == 6) return RGBA32{byte(16), byte(8), byte(0), 255};
  return RGBA32{byte(24), byte(16), byte(8), byte(0)};
}

std::string RGBA32::hexRGBA() const {
  std::string out = "#";
  for (auto channel : {r, g, b, a}) appendRgbaHexByte(out, channel);
  return out;
}

std::string RGBA32::hexRGB() const {
  std::string out = "#";
  for (auto channel : {r, g, b}) appendRgbaHexByte(out, channel);
  return out;
}

RGBA32::HueSaturationBrightness RGBA32::hueSaturationBrightness() const {
  const double red = r / 255.0;
  const double green = g / 255.0;
  const double blue = b / 255.0;
  const double max = std::max({red, green, blue});
  const double min = std::min({red, green, blue});
  const double delta = max - min;
  double hue = 0;
  // Greys have no spread between channels; they keep hue 0 and skip the division by zero.
  if (delta > 0) {
    if (max == red) {
      hue = std::fmod((green - blue) / delta, 6.0);
    } else if (max == green) {
      hue = (blue - red) / delta + 2;
    } else {
      hue = (red - green) / delta + 4;
    }
    hue /= 6;
    // `fmod` keeps the sign, so reds leaning to blue come out negative: (255, 0, 51) gives -0.2,
    // then -0.033, and wraps to about 0.967.
    if (hue < 0) hue += 1;
  }
  return {.hue = hue, .saturation = max > 0 ? delta / max : 0, .brightness = max};
}

}  // namespace dotwell
