#pragma once
// Small rules the result screen, the coin popup, the wheel and the overlays share: the wide
// (tablet-like) layout test, the localised texts with their "{0}" number, the counted haptic tap,
// and the "gift_collected" report.
//
// Main loop.
#include <Platform/Media/HapticPattern.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dotwell {

/// Wide when the width is above 0 and height ÷ width is below 1.7.
bool resultsIsWide(platform::ui::Size screen);
/// The main screen's size in points (the device profile's).
platform::ui::Size resultsScreenSize();
/// H ÷ 812 on a wide screen, else `ds`.
double resultsLayoutScale(platform::ui::Size screen, double ds);

/// The key's text with every "{0}" replaced by `number` in decimal.
std::string localizedWithNumber(std::string_view key, std::int64_t number);
std::string localizedText(std::string_view key);

/// One haptic request: counted always, felt only with haptics on.
void resultsHaptic(platform::media::ImpactStyle style);

}  // namespace dotwell
