// The 3D buttons' look by variant, enabled state and pressed state, read from rendered columns:
// where the face starts, where the lip ends, and the colours of face, lip and label.
#include "OverlayTestSupport.h"

#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PressStyles.h>

namespace dotwell::test {
namespace {

// Magenta is not the face, lip or label colour of any case, so a scan can tell the button from
// what surrounds it.
const Color kBackdrop = Color::rgb(255, 0, 255);
constexpr double kCenterX = 100, kCenterY = 100;  // a 100 × 40 label: x 50…150, y 80…120
constexpr int kColumn = 100;                      // above and below the label's small rectangle

// Reduces a rendered button to a few row numbers and colours taken from one pixel column, so the
// tests can compare geometry without reference images.
struct ButtonLookFixture : OverlayFixture {
  /// A 100 × 40 label whose middle is a small rectangle in the foreground colour.
  static decl::AnyView label() {
    // The padding brings 20 × 10 up to 100 × 40. The rectangle has no fill of its own, so the
    // colour seen at the centre is the label colour the button applied.
    return decl::Rectangle().frame(20, 10).padding(platform::ui::EdgeInsets{15, 40, 15, 40});
  }
  // Centres the button on a backdrop that fills the rest of the stack. The design scale is set on
  // the whole stack, so the button reads it from its environment.
  void showButton(decl::AnyView button, double ds = 1) {
    show(decl::ZStack({decl::AnyView(kBackdrop), button.position(kCenterX, kCenterY)}).environment<DesignScaleKey>(ds));
  }
  // A row of -1 means that the scan found no such pixel.
  struct Column {
    int faceTop = -1;  // first row of the face's own colour
    int bottom = -1;   // last row that is not the backdrop
    Bitmap::RGBA bottomColor{};
    Bitmap::RGBA labelColor{};
  };
  // Renders the current state and scans downwards. The face row is kept from its first match,
  // while the bottom row and its colour are overwritten until the last row that differs from the
  // backdrop.
  Column read(const Color& face) {
    const Bitmap frame = driver.render();
    Column c;
    // The range has to hold the lowest lip in the tests, which ends at row 127, and leave backdrop
    // on both sides of the button.
    for (int y = 60; y < 140; ++y) {
      const auto px = frame.pixel(kColumn, y);
      if (c.faceTop < 0 && near(px, face)) c.faceTop = y;
      if (!near(px, kBackdrop)) {
        c.bottom = y;
        c.bottomColor = px;
      }
    }
    // Row 100 is the middle of the label's rectangle, which covers rows 95 to 104 while the button
    // is up.
    c.labelColor = frame.pixel(static_cast<int>(kCenterX), static_cast<int>(kCenterY));
    return c;
  }
};

TEST_F(ButtonLookFixture, FaceMovesByThePressOffsetAndTheLipStays) {
  const struct {
    const char* name;
    PixelButtonVariant variant;
    bool enabled;
    // Left empty, this and the two optional lengths below leave the choice to the variant.
    std::optional<Color> labelColor;
    std::optional<double> lipDrop, pressOffset;
    double ds;
    Color face, lip, label;
    // The 40-high face fills rows 80 to 119, so bottom is 119 plus the scaled lip drop: 123 for a
    // drop of 4, 125 for 6, and 127 for 4 at scale 2. pressedShift is the press offset times the
    // scale, 3 · 2 = 6 in the last case, and 0 when disabled.
    int faceTop, bottom, pressedShift;
  } cases[] = {
      {"main", PixelButtonVariant::main, true, std::nullopt, std::nullopt, std::nullopt, 1, Color::rgb(28, 176, 246),
       Color::rgb(23, 152, 213), Color::whiteColor(), 80, 123, 3},
      {"main, own label colour", PixelButtonVariant::main, true, Color::rgb(252, 72, 72), std::nullopt, std::nullopt, 1,
       Color::rgb(28, 176, 246), Color::rgb(23, 152, 213), Color::rgb(252, 72, 72), 80, 123, 3},
      {"main, disabled, label colour ignored", PixelButtonVariant::main, false, Color::rgb(252, 72, 72), std::nullopt,
       std::nullopt, 1, Color::rgb(229, 229, 229), Color::rgb(202, 202, 202), Color::rgb(202, 202, 202), 80, 123, 0},
      {"secondary", PixelButtonVariant::secondary, true, std::nullopt, std::nullopt, std::nullopt, 1,
       Color::rgb(88, 204, 0), Color::rgb(69, 163, 0), Color::whiteColor(), 80, 123, 3},
      {"secondary, disabled", PixelButtonVariant::secondary, false, std::nullopt, std::nullopt, std::nullopt, 1,
       Color::rgb(229, 229, 229), Color::rgb(202, 202, 202), Color::rgb(202, 202, 202), 80, 123, 0},
      // The white face starts below its 1-point border; pressed it sits flush on its lip.
      {"white", PixelButtonVariant::white, true, std::nullopt, std::nullopt, std::nullopt, 1, Color::whiteColor(),
       Color::rgb(229, 229, 229), Color::rgb(28, 176, 246), 81, 121, 2},
      {"white, disabled, no border", PixelButtonVariant::white, false, std::nullopt, std::nullopt, std::nullopt, 1,
       Color::rgb(175, 175, 175), Color::rgb(135, 135, 135), Color::rgb(135, 135, 135), 80, 121, 0},
      {"main, lip drop and offset given", PixelButtonVariant::main, true, std::nullopt, 6.0, 6.0, 1,
       Color::rgb(28, 176, 246), Color::rgb(23, 152, 213), Color::whiteColor(), 80, 125, 6},
      {"main at design scale 2", PixelButtonVariant::main, true, std::nullopt, std::nullopt, std::nullopt, 2,
       Color::rgb(28, 176, 246), Color::rgb(23, 152, 213), Color::whiteColor(), 80, 127, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh for each case, so the check at the end sees this case's taps only.
    int taps = 0;
    showButton(decl::AnyView(PixelButton(
                                 {.variant = c.variant,
                                  .fontSize = 17,
                                  .radius = 8,
                                  .labelColor = c.labelColor,
                                  .lipDrop = c.lipDrop,
                                  .pressOffset = c.pressOffset,
                                  .playsSFX = false,
                                  .playsHaptics = false},
                                 [&] { ++taps; }, label()))
                   .disabled(!c.enabled),
               c.ds);
    // The resting look is read before the press, since the pressed rows are expected relative to
    // it.
    const Column up = read(c.face);
    EXPECT_EQ(up.faceTop, c.faceTop);
    EXPECT_EQ(up.bottom, c.bottom);
    EXPECT_TRUE(near(up.bottomColor, c.lip));
    // The label colour is compared only at rest: a rectangle carried down by 6 would cover rows
    // 101 to 110, and row 100 would no longer show it.
    EXPECT_TRUE(near(up.labelColor, c.label));

    press({kCenterX, kCenterY});
    const Column down = read(c.face);
    EXPECT_EQ(down.faceTop, c.faceTop + c.pressedShift);
    EXPECT_EQ(down.bottom, c.bottom) << "the lip does not move";
    // Lifting the finger completes the tap and also leaves no touch held when the next case shows
    // its button at the same point.
    release({kCenterX, kCenterY});
    EXPECT_EQ(read(c.face).faceTop, c.faceTop) << "the face comes back up";
    // A disabled button gets the same press and release but must neither move nor run its action.
    EXPECT_EQ(taps, c.enabled ? 1 : 0);
  }
}

TEST_F(ButtonLookFixture, CustomButtonBorderLiesInsideTheFaceAndNeedsAWidth) {
  const Color fill = Color::whiteColor(), outline = Color::rgb(252, 72, 72);
  const struct {
    double outlineWidth, ds;
    // The outline width times the scale: 2 · 1.5 = 3 rows. A width of 0 must give no border at
    // all, although an outline colour is set.
    int borderRows;
  } cases[] = {{0, 1.5, 0}, {2, 1.5, 3}, {1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outlineWidth);
    // A radius of 0 keeps the edges straight. The action is empty because this test never presses
    // the button.
    showButton(PixelCustomButton({.fill = fill,
                                  .lip = Color::black(),
                                  .outline = outline,
                                  .outlineWidth = c.outlineWidth,
                                  .radius = 0,
                                  .lipDrop = 4,
                                  .pressOffset = 3,
                                  .playsSFX = false,
                                  .playsHaptics = false},
                                 {}, label()),
               c.ds);
    const Bitmap frame = driver.render();
    int red = 0;
    // Ten rows are enough for the widest border, 3, and end above the label's rectangle, which
    // starts at row 95.
    for (int y = 80; y < 90; ++y) red += near(frame.pixel(kColumn, y), outline) ? 1 : 0;
    EXPECT_EQ(red, c.borderRows);
    // The fill has to begin right after the border, at row 83 when the border takes 3 rows.
    EXPECT_TRUE(near(frame.pixel(kColumn, 80 + c.borderRows), fill));
    // A border centred on the edge would put half its width above row 80 and colour this row.
    EXPECT_TRUE(near(frame.pixel(kColumn, 79), kBackdrop)) << "nothing spills over the face's bounds";
  }
}

TEST_F(ButtonLookFixture, ReleasingOutsideResetsThePressWithoutTheAction) {
  int taps = 0;
  // Sound and haptics are not switched off here, unlike in the tests above, so the check on the
  // log at the end also covers the button's default feedback settings.
  showButton(PixelButton(
      {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 8}, [&] { ++taps; }, label()));
  const Color face = Color::rgb(28, 176, 246);
  press({kCenterX, kCenterY});
  // 80 at rest plus the main variant's press offset of 3.
  EXPECT_EQ(read(face).faceTop, 83);
  // Row 300 is far below the label, which ends at 120, so the finger has clearly left the button
  // while still down.
  driver.touches().move(1, {kCenterX, 300});
  settle();
  // The face must be back up before the finger is lifted, not only after the release.
  EXPECT_EQ(read(face).faceTop, 80);
  release({kCenterX, 300});
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ButtonLookFixture, PressStylesMoveOrFadeTheLabelWhileHeld) {
  // Two overlapping squares: faded as one layer, the blue one never shows the red one through.
  const Color red = Color::rgb(252, 72, 72), blue = Color::rgb(28, 176, 246);
  // Both squares are centred, red over 80 to 120 and blue over 90 to 110, so (100, 100) lies where
  // they overlap and (85, 85) on red alone.
  const decl::AnyView squares = decl::ZStack(
      {decl::Rectangle().fill(red).frame(40, 40), decl::Rectangle().fill(blue).frame(20, 20)});
  show(decl::ZStack({decl::AnyView(Color::whiteColor()), decl::Button([] {}, squares)
                                                             .buttonStyle(std::make_shared<const CompositeFadeStyle>())
                                                             .position(kCenterX, kCenterY)}));
  press({kCenterX, kCenterY});
  const Bitmap held = driver.render();
  // The expected mix over white: 0.55 of the colour plus 0.45 of full intensity. A channel of 72
  // becomes 39.6 + 114.75, about 154.
  const auto faded = [](const Color& c) {
    return Color{c.red * 0.55 + 0.45, c.green * 0.55 + 0.45, c.blue * 0.55 + 0.45, 1};
  };
  // If each square faded separately, red would show through here and shift the colour away from
  // pure faded blue.
  EXPECT_TRUE(near(held.pixel(100, 100), faded(blue)));
  EXPECT_TRUE(near(held.pixel(85, 85), faded(red)));
  release({kCenterX, kCenterY});
  EXPECT_TRUE(near(driver.render().pixel(100, 100), blue));

  // The visual press style moves the label down by pressOffset·ds.
  show(decl::ZStack(
           {decl::AnyView(Color::whiteColor()), decl::Button([] {}, decl::Rectangle().fill(red).frame(40, 40))
                                                    .buttonStyle(std::make_shared<const PixelPressEffectVisualStyle>(3))
                                                    .position(kCenterX, kCenterY)})
           .environment<DesignScaleKey>(2));
  // The first row of the 40-high square at rest, which the later checks measure the move from.
  EXPECT_TRUE(near(driver.render().pixel(100, 80), red));
  press({kCenterX, kCenterY});
  const Bitmap moved = driver.render();
  // An offset of 3 at scale 2 moves the top edge from row 80 to 86, so row 85 is bare and row 86
  // is the first red one.
  EXPECT_TRUE(near(moved.pixel(100, 85), Color::whiteColor()));
  EXPECT_TRUE(near(moved.pixel(100, 86), red));
  release({kCenterX, kCenterY});
}

}  // namespace
}  // namespace dotwell::test
