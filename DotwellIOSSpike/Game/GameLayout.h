#pragma once
// The game screen's layout and colour rules as pure functions of the screen and the board, so the
// views and the tests read one definition: the HUD scale, the gift countdown's text, the palette's
// swatch sizes and which numbers it lists, the ring and mark colours of a swatch, the music icon,
// and where the palette strip scrolls to centre a swatch.
#include <BoardModel/BoardModel.h>

#include <Platform/UI/Graphics/Color.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// s = screen height ÷ 812.
double gameHudScale(double screenHeight);

/// "%d:%02d" of whole minutes and seconds; minutes are not capped (3725 reads "62:05"). A
/// negative count reads "0:00".
std::string giftCountdownText(std::int64_t secondsRemaining);

/// The palette's sizes on a screen `screenWidth` points wide.
struct PaletteMetrics {
  double swatch = 0;      // x: strip height and swatch frame
  double disc = 0;        // 0.8·x
  double ring = 0;        // 0.75·x
  double ringLine = 0;    // (4 ÷ 75)·x
  double numberFont = 0;  // 0.384·x on a phone, 0.448·x on a pad
};
PaletteMetrics paletteMetrics(double screenWidth, bool pad);

/// The palette numbers still to paint, ascending: 1 … paletteCount with remaining above 0.
std::vector<std::int64_t> listedPaletteNumbers(const BoardModel& board);

/// The progress ring's colour of palette number n: a darker tint of a light colour, else white.
platform::ui::Color swatchRingColor(const BoardModel& board, std::int64_t n);
/// The number and check mark on a swatch or badge: near-black on a light colour, else white;
/// grey 75 for a number outside the palette.
platform::ui::Color badgeMarkColor(const BoardModel& board, std::int64_t n);
/// The swatch disc: the board's swatch colour of entry n − 1.
platform::ui::Color swatchDiscColor(const BoardModel& board, std::int64_t n);

/// The image of the current track's icon, "no_music" when none is chosen or it is unknown.
std::string musicIconName(const std::optional<std::string>& currentId);

/// The strip offset that centres the swatch of `number` (x wide, listed at its index), clamped to
/// the content; nullopt when the number is not listed.
std::optional<double> paletteScrollOffset(const std::vector<std::int64_t>& listed, std::int64_t number, double swatch,
                                          double stripWidth);

}  // namespace dotwell
