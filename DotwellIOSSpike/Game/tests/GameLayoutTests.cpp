// The screen's layout rules: the gift countdown text, the palette's sizes on phone and pad, the
// numbers it lists, the ring and mark colours, the music icon and the strip's scroll target.
#include <Game/GameLayout.h>

#include <BoardModel/tests/BoardFixture.h>

namespace dotwell::test {
namespace {

// Minutes are not carried into hours: 3725 is 62 * 60 + 5, hence 62:05. Seconds are padded to two
// digits, and a negative time shows as 0:00.
TEST(GameLayout, GiftCountdownText) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {3725, "62:05"}, {5, "0:05"}, {60, "1:00"}, {0, "0:00"}, {-4, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(giftCountdownText(seconds), text) << seconds;
}

// Disc, ring and line keep the same share of the swatch on both devices: 0.8, 0.75 and 4/75. The
// number font does not: 24.96 / 65 is 0.384 on the phone, against 0.448 on the pad.
TEST(GameLayout, PaletteSizesOnPhoneAndPad) {
  struct Case {
    double width;
    bool pad;
    double swatch, disc, ring, line, font;
  };
  const Case cases[] = {
      {390, false, 65, 52, 48.75, 4.0 / 75.0 * 65, 24.96},
      {1024, true, 1024.0 / 9, 0.8 * 1024 / 9, 0.75 * 1024 / 9, 4.0 / 75.0 * 1024 / 9, 0.448 * 1024 / 9}};
  for (const auto& c : cases) {
    const auto m = paletteMetrics(c.width, c.pad);
    EXPECT_DOUBLE_EQ(m.swatch, c.swatch);
    EXPECT_DOUBLE_EQ(m.disc, c.disc);
    EXPECT_DOUBLE_EQ(m.ring, c.ring);
    EXPECT_NEAR(m.ringLine, c.line, 1e-9);
    EXPECT_NEAR(m.numberFont, c.font, 1e-9);
  }
  EXPECT_DOUBLE_EQ(gameHudScale(812), 1);
  // The scale is the argument over 812, so 667 gives about 0.82.
  EXPECT_DOUBLE_EQ(gameHudScale(667), 667.0 / 812);
}

class GamePaletteTest : public BoardTest {};

TEST_F(GamePaletteTest, ListsColoursLeftToPaintAndColoursThemByLightness) {
  // Colour order after renumbering follows the board; read each colour's rgb from the board.
  auto board = this->board(drawing({{1, 2, 3}, {1, 2, 3}}, {"#FFFFFF", "#FF0000", "#808080"}));
  ASSERT_EQ(board->paletteCount(), 3);
  EXPECT_EQ(listedPaletteNumbers(*board), (std::vector<std::int64_t>{1, 2, 3}));
  for (std::int64_t n = 1; n <= 3; ++n) {
    // Palette numbers start at 1 and the vector at 0, hence n - 1.
    const auto rgb = board->paletteRGB()[static_cast<std::size_t>(n - 1)];
    const bool white = rgb.red == 1 && rgb.green == 1 && rgb.blue == 1;
    // Red and green are enough here: white has green at 1, and the grey has red below 1.
    const bool red = rgb.red == 1 && rgb.green == 0;
    SCOPED_TRACE(n);
    if (white) {
      EXPECT_EQ(swatchRingColor(*board, n), (platform::ui::Color{0.925, 0.925, 0.95, 1}));
      EXPECT_EQ(badgeMarkColor(*board, n), platform::ui::Color::white(0.1));
    } else if (red) {
      EXPECT_EQ(swatchRingColor(*board, n), platform::ui::Color::whiteColor());
      EXPECT_EQ(badgeMarkColor(*board, n), platform::ui::Color::whiteColor());
    }
  }
  // Neither 9 nor 0 has a palette entry, so both calls must return a fallback colour before they
  // index the palette.
  EXPECT_EQ(badgeMarkColor(*board, 9), platform::ui::Color::rgb(75, 75, 75)) << "outside the palette";
  EXPECT_EQ(swatchRingColor(*board, 0), platform::ui::Color::whiteColor());
  board->paintCells(board->unpaintedCells(2));
  // The remaining colours keep their numbers, so a number is not a position in the strip.
  EXPECT_EQ(listedPaletteNumbers(*board), (std::vector<std::int64_t>{1, 3})) << "a finished colour leaves the strip";
}

// The offset is index * 65 + 32.5 - 195, which puts the swatch's middle at half of 390, held
// between 0 and 9 * 65 - 390 = 195. Number 6 sits at index 4, as 3 is not listed, and gives 97.5.
// Number 1 would give -162.5 and becomes 0; number 10 would give 357.5 and becomes 195.
TEST(GameLayout, StripScrollCentresTheSwatchWithinTheContent) {
  const std::vector<std::int64_t> listed = {1, 2, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(paletteScrollOffset(listed, 1, 65, 390), 0.0) << "clamped at the start";
  EXPECT_EQ(paletteScrollOffset(listed, 6, 65, 390), 4 * 65 + 32.5 - 195);
  EXPECT_EQ(paletteScrollOffset(listed, 10, 65, 390), 9 * 65 - 390.0) << "clamped at the end";
  EXPECT_EQ(paletteScrollOffset(listed, 3, 65, 390), std::nullopt) << "a finished colour is not listed";
  // Two swatches are 130 wide, so the upper limit would be -260; the lower limit of 0 has to win.
  EXPECT_EQ(paletteScrollOffset({1, 2}, 2, 65, 390), 0.0) << "content narrower than the strip";
}

// Having no track and having an unknown track name must end in the same icon name.
TEST(GameLayout, MusicIconFallsBackToNoMusic) {
  EXPECT_EQ(musicIconName(std::nullopt), "no_music");
  EXPECT_EQ(musicIconName(std::string("not-a-track")), "no_music");
}

}  // namespace
}  // namespace dotwell::test
