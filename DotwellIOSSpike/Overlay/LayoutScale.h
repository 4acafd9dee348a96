#pragma once
// The layout factor of the app's screens. Every screen is laid out in points of a 375 × 812
// reference phone and multiplied by one factor, the design scale, which each hosting root puts
// into the environment (`DesignScaleKey`, default 1.0) together with its measured size
// (`ScreenSizeKey`, default 375 × 812). A tall phone is scaled by its width, anything wider
// (tablet, landscape, split view) by its height. Pure functions; any thread.
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Graphics/Geometry.h>

namespace dotwell {

using DesignScaleKey = platform::ui::decl::DesignScaleKey;
using ScreenSizeKey = platform::ui::decl::ScreenSizeKey;

inline constexpr double kReferenceWidth = 375;
inline constexpr double kReferenceHeight = 812;
/// Sizes at least this much taller than wide count as phones.
inline constexpr double kPhoneAspect = 1.7;

/// True when height / max(width, 1) < 1.7; the width is never taken below 1, so a zero or tiny
/// width cannot divide by zero.
bool isTabletShape(platform::ui::Size size);
/// height / 812 for a tablet-shaped size, else width / 375.
double scaleForScreen(platform::ui::Size size);

}  // namespace dotwell
