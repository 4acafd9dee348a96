#include <Platform/Media/HapticDevice.h>
#include <Platform/Media/ImpactFeedbackGenerator.h>

namespace platform::media {

void ImpactFeedbackGenerator::prepare() {
  HapticDevice::shared().record({HapticRequest::Kind::prepare, style_, std::nullopt});
}

void ImpactFeedbackGenerator::impactOccurred() {
  HapticDevice::shared().record({HapticRequest::Kind::impact, style_, std::nullopt});
}

}  // namespace platform::media
