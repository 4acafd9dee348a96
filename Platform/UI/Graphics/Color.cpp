/*
 * Turns colours with channels from 0 to 1 into hex text or a packed 32-bit word, and hex text back
 * into colours; both outputs round through one helper, so their bytes agree.
 */
#include <Platform/UI/Graphics/Color.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {
namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Clamping first keeps the result within 0 … 255; 0.5 gives 127.5, rounded to 128.
int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }
}  // namespace

std::optional<Color> Color::fromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 255, so six digits give an opaque colour.
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = hi * 16 + lo;
  }
  return Color{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, bytes[3] / 255.0};
}

std::string Color::hexString() const {
  // Exactly fits '#', eight digits and the terminating null.
  char buf[10];
  // Tested after rounding: alpha 0.999 becomes 255 and is left out.
  if (channel(alpha) == 255)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(red), channel(green), channel(blue));
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", channel(red), channel(green), channel(blue), channel(alpha));
  return buf;
}

// Alpha goes in the top byte, not last as in the hex text; colour isn't premultiplied.
std::uint32_t Color::argb32() const {
  return (static_cast<std::uint32_t>(channel(alpha)) << 24) | (static_cast<std::uint32_t>(channel(red)) << 16) |
         (static_cast<std::uint32_t>(channel(green)) << 8) | static_cast<std::uint32_t>(channel(blue));
}

}  // namespace platform::ui
