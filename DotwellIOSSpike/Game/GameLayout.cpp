/*
 * Derives the game screen's sizes, colours, texts and scroll offsets from the values passed in,
 * keeping no state of its own. Palette numbers count from 1 while the palette vector and the
 * board's swatch lookup count from 0, so those lookups subtract one. The ring and mark colours
 * share one lookup and one brightness threshold, so a swatch with a tinted ring also has a dark
 * mark.
 */
#include <Game/GameLayout.h>

#include <Settings/MusicTrack.h>

#include <algorithm>
#include <cstdio>

namespace dotwell {

using platform::ui::Color;

namespace {

constexpr double kDesignHeight = 812;
// Strictly above this a colour is light: pure yellow (0.299 + 0.587 = 0.886) is, pure green
// (0.587) is not.
constexpr float kLightLuma = 0.78f;

std::optional<BoardRGB> paletteEntry(const BoardModel& board, std::int64_t n) {
  const auto& rgb = board.paletteRGB();
  if (n < 1 || n > static_cast<std::int64_t>(rgb.size())) return std::nullopt;
  return rgb[static_cast<std::size_t>(n - 1)];
}

// Single precision, as the ring and mark rules are written.
float luma(const BoardRGB& c) { return 0.299f * c.red + 0.587f * c.green + 0.114f * c.blue; }

}  // namespace

double gameHudScale(double screenHeight) { return screenHeight / kDesignHeight; }

std::string giftCountdownText(std::int64_t secondsRemaining) {
  const auto s = std::max<std::int64_t>(secondsRemaining, 0);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  return text;
}

PaletteMetrics paletteMetrics(double screenWidth, bool pad) {
  const double x = screenWidth / (pad ? 9.0 : 6.0);
  return {.swatch = x,
          .disc = 0.8 * x,
          .ring = 0.75 * x,
          .ringLine = 4.0 / 75.0 * x,
          .numberFont = (pad ? 0.448 : 0.384) * x};
}

std::vector<std::int64_t> listedPaletteNumbers(const BoardModel& board) {
  std::vector<std::int64_t> listed;
  const auto& remaining = board.remaining();
  for (std::int64_t n = 1; n <= board.paletteCount(); ++n) {
    // The counts are indexed by the number itself, so four entries reach number 3 at most; a
    // shorter vector ends the list instead of being read past its end.
    if (n >= static_cast<std::int64_t>(remaining.size())) break;
    if (remaining[static_cast<std::size_t>(n)] > 0) listed.push_back(n);
  }
  return listed;
}

Color swatchRingColor(const BoardModel& board, std::int64_t n) {
  const auto entry = paletteEntry(board, n);
  if (!entry || luma(*entry) <= kLightLuma) return Color::whiteColor();
  return Color{0.925 * entry->red, 0.925 * entry->green, 0.95 * entry->blue, 1};
}

Color badgeMarkColor(const BoardModel& board, std::int64_t n) {
  const auto entry = paletteEntry(board, n);
  if (!entry) return Color::rgb(75, 75, 75);
  return luma(*entry) > kLightLuma ? Color::white(0.1) : Color::whiteColor();
}

Color swatchDiscColor(const BoardModel& board, std::int64_t n) {
  const auto c = board.swatchColor(n - 1);
  return Color{c.red, c.green, c.blue, c.alpha};
}

std::string musicIconName(const std::optional<std::string>& currentId) {
  if (currentId) {
    for (const auto& track : musicTracks())
      if (track.id == *currentId) return track.icon;
  }
  return "no_music";
}

std::optional<double> paletteScrollOffset(const std::vector<std::int64_t>& listed, std::int64_t number, double swatch,
                                          double stripWidth) {
  const auto it = std::find(listed.begin(), listed.end(), number);
  if (it == listed.end()) return std::nullopt;
  const double index = static_cast<double>(it - listed.begin());
  const double content = swatch * static_cast<double>(listed.size());
  // Ten swatches of 65 in a strip of 390: index 5 gives 325 + 32.5 - 195 = 162.5, within the limit
  // of 260; index 0 gives -162.5 and stays at 0.
  const double centred = index * swatch + swatch / 2 - stripWidth / 2;
  // The inner max matters when the content is narrower than the strip: std::clamp needs an upper
  // bound no lower than the lower one.
  return std::clamp(centred, 0.0, std::max(content - stripWidth, 0.0));
}

}  // namespace dotwell
