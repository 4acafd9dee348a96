#include <Platform/Media/HapticPattern.h>
#include <Platform/Media/MediaError.h>

#include <algorithm>
#include <cmath>

namespace platform::media {

std::string_view toString(ImpactStyle style) {
  switch (style) {
    case ImpactStyle::Light:
      return "light";
    case ImpactStyle::Medium:
      return "medium";
    case ImpactStyle::Heavy:
      return "heavy";
  }
  return "light";
}

namespace {
bool unit(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }
}  // namespace

HapticPattern::HapticPattern(std::vector<HapticEvent> events) : events_(std::move(events)) {
  if (events_.empty()) throw MediaError("haptic pattern has no events");
  for (const auto& e : events_) {
    if (!std::isfinite(e.relativeTime) || e.relativeTime < 0.0) throw MediaError("haptic event has an invalid time");
    if (e.type == HapticEvent::Type::Continuous && !(e.duration > 0.0 && std::isfinite(e.duration))) {
      throw MediaError("continuous haptic event needs a duration above 0");
    }
    if (!unit(e.intensity) || !unit(e.sharpness)) throw MediaError("haptic event parameter outside 0...1");
  }
}

double HapticPattern::duration() const {
  double end = 0.0;
  for (const auto& e : events_) {
    end = std::max(end, e.relativeTime + (e.type == HapticEvent::Type::Continuous ? e.duration : 0.0));
  }
  return end;
}

}  // namespace platform::media
