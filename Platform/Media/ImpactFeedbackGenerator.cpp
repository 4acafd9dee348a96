#include <Platform/Media/HapticDevice.h>
#include <Platform/Media/ImpactFeedbackGenerator.h>

namespace platform::media {

void ImpactFeedbackGenerator::prepare() {
  HapticDevice::shared().record({HapticRequest::Kind::Prepare, style_, std::nullopt});
}

void ImpactFeedbackGenerator::impactOccurred() {
  HapticDevice::shared().record({HapticRequest::Kind::Impact, style_, std::nullopt});
}

}  // namespace platform::media
