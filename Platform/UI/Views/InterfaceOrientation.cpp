/*
 * Compares the sides of the current device profile's screen; the comparison is strict, so a square
 * screen counts as portrait.
 */
#include <Platform/UI/Views/InterfaceOrientation.h>

#include <Platform/Core/DeviceProfile.h>

namespace platform::ui {

InterfaceOrientation sceneInterfaceOrientation() {
  const auto& device = DeviceProfile::current();
  return device.screenWidth > device.screenHeight ? InterfaceOrientation::LandscapeRight
                                                  : InterfaceOrientation::Portrait;
}

}  // namespace platform::ui
