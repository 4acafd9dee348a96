/*
 * Keeps the host's scale in one process-wide atomic shared by all the methods, so reading it takes
 * no lock.
 */
#include <Platform/UI/Graphics/DisplayScale.h>

#include <Platform/Core/DeviceProfile.h>

#include <atomic>
#include <cmath>

namespace platform::ui {
namespace {

// Zero while no host has set a scale.
std::atomic<double> gHostScale{0};

}  // namespace

double DisplayScale::current() {
  const double host = gHostScale.load(std::memory_order_acquire);
  return host > 0 ? host : DeviceProfile::current().scale;
}

std::optional<double> DisplayScale::hostScale() {
  const double host = gHostScale.load(std::memory_order_acquire);
  if (host > 0) return host;
  return std::nullopt;
}

bool DisplayScale::setHostScale(std::optional<double> scale) {
  const double wanted = scale && std::isfinite(*scale) && *scale > 0 ? *scale : 0;
  // Compared through current() and not the stored values: setting 2 where the device profile
  // already gives 2 returns false.
  const double before = current();
  gHostScale.store(wanted, std::memory_order_release);
  return current() != before;
}

Size DisplayScale::pixels(Size points) {
  const double s = current();
  // Halves round away from zero: 33.5 points at scale 3 are 100.5, so 101 pixels.
  return {std::round(points.width * s), std::round(points.height * s)};
}

}  // namespace platform::ui
