#pragma once
// The pure parts of the event reward banner: its four colours mixed from the event's colour in
// the Oklab space, where a count sits along the bar, which tier can be collected, the time left,
// the layout choice, and the particles of a progress burst at a given moment.
//
// Pure functions; any thread.
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace dotwell::short_event_look {

/// A colour in Oklab: lightness and the two opponent axes.
struct Oklab {
  double L = 0;
  double a = 0;
  double b = 0;
};
/// sRGB components 0 … 1 (gamma-encoded) to Oklab and back (clamped to 0 … 1).
Oklab toOklab(double r, double g, double b);
std::array<double, 3> toSRGB(const Oklab& lab);

struct Colors {
  platform::ui::Color base;
  platform::ui::Color light75;
  platform::ui::Color light40;
  platform::ui::Color dark15;
};
/// The banner's colours from `bgHex` (read as the catalog reads hex colours: "#" optional, three
/// digits doubled, unreadable text black).
Colors colors(std::string_view bgHex);

/// Where tiers 0, 1 and 2 sit along the bar.
inline constexpr std::array<double, 3> kMarkerPositions{0.3, 0.65, 1.0};
/// The bar's filled share for `count` finished pictures: segments end at the markers.
double progressFraction(std::int64_t count, const std::array<std::int64_t, 3>& thresholds);
/// Tiers are collected in order, each once its threshold is reached.
bool canCollect(int tier, std::int64_t completed, const std::set<int>& collected,
                const std::array<std::int64_t, 3>& thresholds);

/// Whole days and hours from `now` to `end` (0 and 0 once it has passed).
struct TimeLeft {
  std::int64_t days = 0;
  std::int64_t hours = 0;
};
TimeLeft timeLeft(std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point end);

/// Tablet when height ÷ width is below 1.7 (a width of 1 or less counts as the height alone).
bool isTablet(platform::ui::Size screen);

/// One dot of a progress burst.
struct Particle {
  platform::ui::Point center;
  double diameter = 0;
};
/// A burst lasts 0.5 s: its dots and their opacity `seconds` after it began, in a canvas of
/// `size` (25 dots spreading on the golden angle, shrinking and sinking as they fade).
struct BurstFrame {
  double opacity = 1;
  std::vector<Particle> particles;
};
BurstFrame burstAt(double seconds, platform::ui::Size size);

}  // namespace dotwell::short_event_look
