/*
 * The layout rules work on the size and scale passed in, while the screen size, the texts and the
 * haptics are read from or passed on to app-wide objects. No state is kept here between calls.
 */
#include <Results/ResultsSupport.h>

#include <Results/ResultsLog.h>

#include <Overlay/OverlayStrings.h>
#include <Settings/HapticsPlayer.h>

#include <Platform/Core/DeviceProfile.h>

#include <cctype>

namespace dotwell {

// Testing the width first keeps a zero size from being divided; 1024 × 1366 gives 1.33 and is
// wide, 390 × 844 gives 2.16 and is not.
bool resultsIsWide(platform::ui::Size screen) { return screen.width > 0 && screen.height / screen.width < 1.7; }

platform::ui::Size resultsScreenSize() {
  const auto& device = platform::DeviceProfile::current();
  return {device.screenWidth, device.screenHeight};
}

double resultsLayoutScale(platform::ui::Size screen, double ds) {
  return resultsIsWide(screen) ? screen.height / 812 : ds;
}

std::string localizedText(std::string_view key) { return OverlayStrings::localized(key); }

std::string localizedWithNumber(std::string_view key, std::int64_t number) {
  std::string text = OverlayStrings::localized(key);
  const std::string digits = std::to_string(number);
  // Each search resumes behind the digits just written, so replaced text is not scanned again.
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + digits.size()))
    text.replace(at, 3, digits);
  return text;
}

void resultsHaptic(platform::media::ImpactStyle style) { HapticsPlayer::shared().impact(style); }

}  // namespace dotwell
