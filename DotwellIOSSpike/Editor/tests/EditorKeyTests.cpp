// The editor's keys: the colour schemes, the sunk face while pressed, disabled keys, segment keys
// in their tray, and the press feedback (the click, then exactly one haptic per tap).
#include "EditorTestSupport.h"

#include <Editor/EditorKey.h>
#include <Editor/EditorSegmentKey.h>

#include <optional>

namespace dotwell::test {
namespace {

using Tint = std::optional<EditorKeyTint>;

// The scheme is chosen by the first rule that applies: undo style, then tint, then selection, then
// plain. Most cases set inputs of a later rule too, so a changed order shows up: a red key that is
// also selected must stay red rather than turn blue.
TEST(EditorKeyColors, FirstMatchingRuleDecides) {
  const Color white = Color::whiteColor();
  const auto rgb = [](int r, int g, int b) { return Color::rgb(r, g, b); };
  struct Case {
    bool undo, enabled;
    Tint tint;
    bool selected;
    EditorKeyColors expected;
  };
  const EditorKeyColors undoOn{white, rgb(227, 227, 227), rgb(229, 229, 229), rgb(75, 75, 75)};
  const EditorKeyColors undoOff{rgb(227, 227, 227), rgb(177, 177, 177), rgb(229, 229, 229), rgb(177, 177, 177)};
  const EditorKeyColors red{rgb(252, 72, 72), rgb(234, 67, 37), rgb(234, 67, 36), white};
  const EditorKeyColors green{rgb(88, 204, 0), rgb(69, 163, 0), rgb(69, 163, 0), white};
  const EditorKeyColors blue{rgb(28, 176, 246), rgb(22, 141, 197), rgb(22, 141, 197), white};
  const EditorKeyColors plain{white, rgb(229, 229, 229), rgb(229, 229, 229), rgb(75, 75, 75)};
  for (const auto& c : {
           Case{true, true, std::nullopt, false, undoOn},
           Case{true, true, std::nullopt, true, undoOn},            // selection ignored
           Case{true, true, EditorKeyTint::red, false, undoOn},     // tint ignored
           Case{true, false, EditorKeyTint::green, true, undoOff},  // only undo keys look disabled
           Case{false, true, EditorKeyTint::red, true, red},
           Case{false, false, EditorKeyTint::red, false, red},
           Case{false, true, EditorKeyTint::green, false, green},
           Case{false, true, std::nullopt, true, blue},
           Case{false, false, std::nullopt, true, blue},
           Case{false, true, std::nullopt, false, plain},
           Case{false, false, std::nullopt, false, plain},
       }) {
    // On a failure the four inputs print as digits: 1011 is the disabled undo key with a tint and
    // a selection. Red and green both print as 1.
    EXPECT_EQ(EditorKey::colors(c.undo, c.enabled, c.tint, c.selected), c.expected)
        << c.undo << c.enabled << c.tint.has_value() << c.selected;
  }
}

class EditorKeyTest : public EditorViewFixture {
 protected:
  int taps = 0;

  // Without an action of its own the key counts into taps, so a test can tell a touch that ran the
  // action from one that only moved the face. The identifier is what frameOf and tap look the key
  // up by.
  decl::AnyView key(EditorKeyStyle style, std::function<void()> action = {}) {
    if (!action) action = [this] { ++taps; };
    return decl::AnyView(
               EditorKey(EditorKeyIcon::shape(EditorKeyIcon::Kind::squareFilled, 10, 10), 40, 40, style, action))
        .accessibilityIdentifier("key");
  }
  // The test screen has scale 1, so one point is one pixel and offsets from a frame can be used as
  // they are.
  Bitmap::RGBA at(double x, double y) { return driver.pixel(x, y); }
  using EditorViewFixture::tap;
};

// The colours are those of the enabled undo scheme, whose face, band, lip and glyph can be told
// apart by pixel, although face and lip differ only by 255 against 227.
TEST_F(EditorKeyTest, BandAndLipShowAtRestAndThePressedFaceCoversTheLip) {
  show(key({.undoStyle = true}));
  const Rect f = frameOf("key");
  // The frame holds the face alone. Band and lip are drawn below it, which is why they are sampled
  // at offsets past maxY.
  ASSERT_EQ(f.size, (Size{40, 40}));
  const double x = f.midX(), bottom = f.maxY();
  EXPECT_EQ(at(x, bottom - 5), (Bitmap::RGBA{255, 255, 255, 255})) << "face";
  EXPECT_EQ(at(x, bottom + 1), (Bitmap::RGBA{229, 229, 229, 255})) << "the border's band below the face";
  EXPECT_EQ(at(x, bottom + 3), (Bitmap::RGBA{227, 227, 227, 255})) << "the lip below the band";
  EXPECT_EQ(at(x, f.midY() - 1), (Bitmap::RGBA{75, 75, 75, 255})) << "the glyph, one point above the centre";
  // The glyph is 10 high and centred one point above the middle, so it spans from 6 above to 4
  // below. A sample 5 below just misses it at rest; sunk by 2 the glyph reaches 6 below, and the
  // same sample turns dark.
  EXPECT_EQ(at(x, f.midY() + 5), (Bitmap::RGBA{255, 255, 255, 255}));

  driver.touches().down(1, f.center());
  // The touch stays down while the pixels are read, as the sunk face exists only during the press.
  settle();
  EXPECT_EQ(at(x, bottom + 1), (Bitmap::RGBA{255, 255, 255, 255})) << "the face sunk by 2";
  EXPECT_EQ(at(x, bottom + 3), (Bitmap::RGBA{229, 229, 229, 255})) << "the band covers the lip";
  EXPECT_EQ(at(x, f.midY() + 5), (Bitmap::RGBA{75, 75, 75, 255})) << "the glyph sinks with the face";
  // The touch is lifted under the same number, 1, that it went down with, which completes the tap
  // and runs the action.
  driver.touches().up(1, f.center());
  settle();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "default-tap"}));
}

TEST_F(EditorKeyTest, DisabledKeysIgnoreTouchesAndOnlyUndoKeysLookDisabled) {
  show(decl::VStack({key({.undoStyle = true, .enabled = false}).frame(40, 40)}));
  tap("key");
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(log.empty());
  const Rect f = frameOf("key");
  // Same sample points as for the key at rest, now expecting the disabled undo scheme: face 227
  // and glyph 177.
  EXPECT_EQ(at(f.midX(), f.maxY() - 5), (Bitmap::RGBA{227, 227, 227, 255}));
  EXPECT_EQ(at(f.midX(), f.midY() - 1), (Bitmap::RGBA{177, 177, 177, 255}));

  // A tinted key that is disabled ignores the tap as well, but keeps its full red face. Its look
  // therefore gives no hint that it is disabled.
  show(key({.tint = EditorKeyTint::red, .enabled = false}));
  tap("key");
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(at(frameOf("key").midX(), frameOf("key").maxY() - 5), (Bitmap::RGBA{252, 72, 72, 255}));
}

TEST_F(EditorKeyTest, OneHapticPerTapWhateverTheActionPlays) {
  struct Case {
    bool hapticsOn;
    bool actionPlaysItsOwn;
    std::vector<platform::media::ImpactStyle> felt;
  };
  using platform::media::ImpactStyle;
  // With haptics on, the key adds a Light impact only if the action played none. An action that
  // plays Medium is felt as Medium alone, not as two impacts, and with haptics off nothing is
  // felt.
  for (const auto& c :
       {Case{true, false, {ImpactStyle::Light}}, Case{true, true, {ImpactStyle::Medium}}, Case{false, false, {}}}) {
    settings->setHaptics(c.hapticsOn);
    show(key({}, [&] {
      ++taps;
      if (c.actionPlaysItsOwn) HapticsPlayer::shared().impact(ImpactStyle::Medium);
    }));
    // The result is dropped on purpose: the call keeps impacts felt before the tap out of the
    // comparison below.
    impacts();
    tap("key");
    EXPECT_EQ(impacts(), c.felt) << c.hapticsOn << c.actionPlaysItsOwn;
  }
  // One tap per case, so the action also runs when haptics are off.
  EXPECT_EQ(taps, 3);
}

TEST_F(EditorKeyTest, SegmentKeysTintTheirGlyphAndTakeTouchesOverTheirWholeFrame) {
  int pressed[2] = {0, 0};
  show(decl::AnyView(
           EditorGroupContainer(
               86, 40,
               decl::HStack(
                   {decl::AnyView(EditorSegmentKey(EditorKeyIcon::shape(EditorKeyIcon::Kind::squareFilled, 8, 8), 35,
                                                   40, true, [&] { ++pressed[0]; }))
                        .accessibilityIdentifier("on"),
                    decl::AnyView(EditorSegmentKey(EditorKeyIcon::shape(EditorKeyIcon::Kind::squareFilled, 8, 8), 35,
                                                   40, false, [&] { ++pressed[1]; }))
                        .accessibilityIdentifier("off")},
                   0)))
           .accessibilityIdentifier("tray"));
  const Rect on = frameOf("on"), off = frameOf("off");
  EXPECT_EQ(on.size, (Size{35, 40}));
  // A segment key shows its state in the glyph: the selected one takes the blue that a selected
  // ordinary key has as its face, the other keeps the plain dark grey.
  EXPECT_EQ(at(on.midX(), on.midY() - 1), (Bitmap::RGBA{28, 176, 246, 255}));
  EXPECT_EQ(at(off.midX(), off.midY() - 1), (Bitmap::RGBA{75, 75, 75, 255}));
  const Rect tray = frameOf("tray");
  EXPECT_EQ(at(tray.midX(), tray.maxY() + 3), (Bitmap::RGBA{229, 229, 229, 255})) << "the tray's lip";
  // Both points lie 2 and 3 points inside a corner, far from the 8-point glyph in the middle of a
  // 35 by 40 key. They count only if the whole frame takes touches. The second tap also shows that
  // a segment already selected still runs its action.
  tap(Point{off.minX() + 2, off.minY() + 3});
  tap(Point{on.maxX() - 2, on.maxY() - 3});
  EXPECT_EQ(pressed[0], 1);
  EXPECT_EQ(pressed[1], 1);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "default-tap", "click", "default-tap"}));
}

}  // namespace
}  // namespace dotwell::test
