#pragma once
// Interface orientations and the masks of orientations a screen supports, with the phone's
// numbers (masks: 2 portrait, 8 landscape right, 16 landscape left, 24 landscape, 26 all but
// upside down, 30 all), and the orientation the scene's interface is in now.
//
// The scene's orientation follows the device profile's screen: wider than tall is landscape
// (reported as landscape right, the phone's answer for a device turned left), otherwise portrait.
// Any thread (reads the device profile only).
#include <cstdint>

namespace platform::ui {

enum class InterfaceOrientation : std::int64_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};

using InterfaceOrientationMask = std::uint64_t;

namespace interface_orientation_mask {
inline constexpr InterfaceOrientationMask portrait = 1u << 1;
inline constexpr InterfaceOrientationMask landscapeLeft = 1u << 4;
inline constexpr InterfaceOrientationMask landscapeRight = 1u << 3;
inline constexpr InterfaceOrientationMask portraitUpsideDown = 1u << 2;
inline constexpr InterfaceOrientationMask landscape = landscapeLeft | landscapeRight;
inline constexpr InterfaceOrientationMask all = portrait | portraitUpsideDown | landscape;
inline constexpr InterfaceOrientationMask allButUpsideDown = portrait | landscape;
}  // namespace interface_orientation_mask

constexpr bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

/// The orientation of the scene's interface now (see above).
InterfaceOrientation sceneInterfaceOrientation();

}  // namespace platform::ui
