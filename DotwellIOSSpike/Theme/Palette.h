#pragma once
// The colours the app's screens share (opaque sRGB), one name for each value and meaning: a
// screen names its own constant only for a colour no other screen uses. Plain values; any thread.
#include <Platform/UI/Graphics/Color.h>

namespace dotwell::palette {

using platform::ui::Color;

inline Color ink() { return Color::rgb(75, 75, 75); }
inline Color borderGrey() { return Color::rgb(229, 229, 229); }
inline Color outlineGrey() { return Color::rgb(227, 227, 227); }
/// Icons and counters in their empty or off state.
inline Color iconGrey() { return Color::rgb(175, 175, 175); }
inline Color blue() { return Color::rgb(28, 176, 246); }
/// The darker lip under a blue button or card.
inline Color blueLip() { return Color::rgb(23, 152, 213); }
inline Color green() { return Color::rgb(88, 204, 2); }
inline Color red() { return Color::rgb(252, 72, 72); }
inline Color redLip() { return Color::rgb(234, 67, 37); }
inline Color greyText() { return Color::rgb(177, 177, 177); }
inline Color notificationGreen() { return Color::rgb(87, 204, 0); }
inline Color white() { return Color::rgb(255, 255, 255); }

}  // namespace dotwell::palette
