#pragma once
// A haptic pattern: events at times relative to the pattern's start, each a short transient tap
// or a continuous buzz of a given duration, with an intensity and a sharpness on the 0...1 scale.
// Pure values; a pattern is checked when built.
#include <optional>
#include <string_view>
#include <vector>

namespace platform::media {

enum class ImpactStyle { Light, Medium, Heavy };
std::string_view toString(ImpactStyle style);

struct HapticEvent {
  enum class Type { Transient, Continuous };

  Type type = Type::Transient;
  double relativeTime = 0.0;  // seconds after the pattern starts
  double duration = 0.0;      // seconds; continuous events only
  float intensity = 1.0f;
  float sharpness = 0.5f;

  bool operator==(const HapticEvent&) const = default;
};

class HapticPattern {
 public:
  /// Throws MediaError for no events, a negative or non-finite time, a continuous event whose
  /// duration is not above 0, or an intensity or sharpness outside 0...1.
  explicit HapticPattern(std::vector<HapticEvent> events);

  const std::vector<HapticEvent>& events() const { return events_; }
  /// Seconds from the start to the end of the last event.
  double duration() const;

  bool operator==(const HapticPattern&) const = default;

 private:
  std::vector<HapticEvent> events_;
};

}  // namespace platform::media
