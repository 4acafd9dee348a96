/*
 * Holds the arithmetic behind the banner, with no state kept between calls. The colour path parses
 * the hex text, goes through linear light into Oklab, mixes there with white or black and comes
 * back to sRGB. The progress, tier, time and layout functions each work from their arguments
 * alone, and the burst is a function of elapsed time, so a frame can be computed again with the
 * same result.
 */
#include <Rewards/ShortEventBannerLook.h>

#include <BoardModel/HexColor.h>

#include <algorithm>
#include <cmath>

namespace dotwell::short_event_look {

namespace {

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toGamma(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

Oklab mix(const Oklab& from, const Oklab& to, double t) {
  return {from.L + (to.L - from.L) * t, from.a + (to.a - from.a) * t, from.b + (to.b - from.b) * t};
}

// Scaling both opponent axes by one factor changes the colourfulness but keeps the hue and
// lightness; 1.05 offsets a little of what mixing with a grey takes away.
Oklab saturated(Oklab lab, double factor) {
  lab.a *= factor;
  lab.b *= factor;
  return lab;
}

platform::ui::Color opaque(const Oklab& lab) {
  const auto rgb = toSRGB(lab);
  return {rgb[0], rgb[1], rgb[2], 1};
}

}  // namespace

Oklab toOklab(double r, double g, double b) {
  r = toLinear(r);
  g = toLinear(g);
  b = toLinear(b);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Cubing undoes the cube roots of toOklab, then the inverse matrix gives linear light.
std::array<double, 3> toSRGB(const Oklab& lab) {
  const double l = std::pow(lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
  const double m = std::pow(lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
  const double s = std::pow(lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
  const std::array<double, 3> linear{4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                                     -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                                     -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
  std::array<double, 3> out{};
  // A mixed or saturated colour can fall outside sRGB. A negative component takes the linear
  // branch of toGamma, so pow never sees it, and the clamp brings it to 0.
  for (std::size_t i = 0; i < 3; ++i) out[i] = std::clamp(toGamma(linear[i]), 0.0, 1.0);
  return out;
}

Colors colors(std::string_view bgHex) {
  // The catalog's reading of the text, so the banner and the carousel show one colour.
  const std::uint32_t packed = parseHexColor(bgHex);
  // The packed value has red in the lowest byte, then green, then blue.
  const double r = static_cast<double>(packed & 0xFFu) / 255;
  const double g = static_cast<double>((packed >> 8) & 0xFFu) / 255;
  const double b = static_cast<double>((packed >> 16) & 0xFFu) / 255;
  const Oklab base = toOklab(r, g, b);
  const Oklab white = toOklab(1, 1, 1);
  const Oklab black = toOklab(0, 0, 0);
  return {.base = {r, g, b, 1},
          .light75 = opaque(mix(base, white, 0.75)),
          .light40 = opaque(saturated(mix(base, white, 0.4), 1.05)),
          .dark15 = opaque(saturated(mix(base, black, 0.15), 1.05))};
}

// Expects ascending thresholds, the last not negative. With 10, 20 and 40, a count of 15 is
// halfway through the second segment: 0.3 + 0.5 * 0.35 = 0.475. Counts above 40 stay at 1.
double progressFraction(std::int64_t count, const std::array<std::int64_t, 3>& t) {
  const double n = static_cast<double>(std::clamp<std::int64_t>(count, 0, t[2]));
  const auto d = [](std::int64_t v) { return static_cast<double>(v); };
  // A first threshold of 0 is already reached at count 0, so the bar starts at the first marker
  // instead of dividing by zero.
  if (n <= d(t[0])) return t[0] > 0 ? n / d(t[0]) * kMarkerPositions[0] : kMarkerPositions[0];
  if (n <= d(t[1]))
    return kMarkerPositions[0] + (n - d(t[0])) / d(t[1] - t[0]) * (kMarkerPositions[1] - kMarkerPositions[0]);
  return kMarkerPositions[1] + (n - d(t[1])) / d(t[2] - t[1]) * (kMarkerPositions[2] - kMarkerPositions[1]);
}

bool canCollect(int tier, std::int64_t completed, const std::set<int>& collected,
                const std::array<std::int64_t, 3>& t) {
  if (tier < 0 || tier > 2) return false;
  if (completed < t[static_cast<std::size_t>(tier)] || collected.contains(tier)) return false;
  for (int earlier = 0; earlier < tier; ++earlier)
    if (!collected.contains(earlier)) return false;
  return true;
}

TimeLeft timeLeft(std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point end) {
  // Partial hours are dropped: 100000 seconds give 1 day and 3 hours, and the last 59 minutes give
  // 0 and 0.
  const auto seconds = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(end - now).count(), 0);
  return {seconds / 86400, (seconds % 86400) / 3600};
}

bool isTablet(platform::ui::Size screen) {
  // The guard avoids dividing by a zero width before layout; 390 by 844 gives about 2.16, a phone,
  // and 768 by 1024 about 1.33, a tablet.
  const double aspect = screen.width <= 1 ? screen.height : screen.height / screen.width;
  return aspect < 1.7;
}

BurstFrame burstAt(double seconds, platform::ui::Size size) {
  const double t = std::clamp(seconds * 2, 0.0, 1.0);
  BurstFrame frame;
  frame.opacity = 1 - t;
  frame.particles.reserve(25);
  for (int i = 0; i < 25; ++i) {
    const double angle = i * 2.399963;
    // The remainders vary the dots without random numbers: final distances run from 8 to 16 and
    // starting diameters from 1 to 3, each diameter shrinking to 35 percent.
    const double distance = t * ((7 * i) % 9 + 8);
    const double diameter = (1 - 0.65 * t) * ((5 * i) % 3 + 1);
    frame.particles.push_back(
        {{size.width / 2 + std::cos(angle) * distance, size.height / 2 + std::sin(angle) * distance + 4 * t * t},
         diameter});
  }
  return frame;
}

}  // namespace dotwell::short_event_look
