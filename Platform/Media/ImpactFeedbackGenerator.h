#pragma once
// An impact tap of one strength (light, medium or heavy). `prepare` warms the hardware up so the
// next tap has no delay; `impactOccurred` fires one tap. Both are recorded on the haptic device.
// Lives on the main loop.
#include <Platform/Media/HapticPattern.h>

namespace platform::media {

class ImpactFeedbackGenerator {
 public:
  explicit ImpactFeedbackGenerator(ImpactStyle style) : style_(style) {}

  ImpactStyle style() const { return style_; }
  void prepare();
  void impactOccurred();

 private:
  ImpactStyle style_;
};

}  // namespace platform::media
