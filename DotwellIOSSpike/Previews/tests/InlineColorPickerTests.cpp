// The inline colour control: its hue table and commit formula, and, driven by touches, the seeding
// from the bound colour, the clamps at the edges and the opaque writes.
#include <Previews/InlineColorPicker.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Point;

// Twelve steps of 30 degrees make thirteen stops, the last equal to the first so that the bar
// joins up. The 80 in the stops between is 127.5 rounded up to 128.
TEST(InlineColorPicker, HueStopsRunFromRedRoundToRed) {
  std::vector<std::string> hex;
  for (const auto& c : InlineColorPicker::hueStops()) hex.push_back(c.hexRGB());
  EXPECT_EQ(hex, (std::vector<std::string>{"#FF0000", "#FF8000", "#FFFF00", "#80FF00", "#00FF00", "#00FF80", "#00FFFF",
                                           "#0080FF", "#0000FF", "#8000FF", "#FF00FF", "#FF0080", "#FF0000"}));
  EXPECT_EQ(InlineColorPicker::hueColor(1.0), InlineColorPicker::hueColor(0.0));
  // Whole turns are dropped: 2.25 is two turns and a quarter, so it equals 0.25.
  EXPECT_EQ(InlineColorPicker::hueColor(2.25), InlineColorPicker::hueColor(0.25));
}

TEST(InlineColorPicker, CommitFormulaRoundsHalvesAwayFromZero) {
  struct Case {
    double h, s, v;
    RGBA32 expected;
  };
  // In the last case the largest channel is 0.8 * 255 = 204 and the smallest 204 * 0.75 = 153. Hue
  // 0.75 lies halfway between blue and magenta, so red is midway at 178.5 and rounds to 179.
  for (const auto& c : {
           Case{0, 0.5, 0.5, RGBA32::opaque(128, 64, 64)},  // 127.5 and 63.75
           Case{1, 1, 1, RGBA32::opaque(255, 0, 0)},        // hue 1 is red again
           Case{0, 0, 1, RGBA32::opaque(255, 255, 255)},
           Case{0.5, 1, 0, RGBA32::opaque(0, 0, 0)},
           Case{1.0 / 3, 1, 1, RGBA32::opaque(0, 255, 0)},
           Case{0.75, 0.25, 0.8, RGBA32::opaque(179, 153, 204)},
       }) {
    EXPECT_EQ(InlineColorPicker::colorFromHSV(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
  }
}

/// The control in a 200 × 137 frame on an otherwise empty screen, bound to `colour`.
struct PickerOnScreen {
  // The driver's initialiser uses the loop, so the loop has to be declared before it.
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({240, 200}, 1)};
  std::shared_ptr<RGBA32> colour;
  // Counting the writes tells a control that wrote the same colour back from one that wrote
  // nothing.
  int writes = 0;
  std::shared_ptr<decl::HostingView> host;

  explicit PickerOnScreen(RGBA32 initial) : colour(std::make_shared<RGBA32>(initial)) {
    // The setter captures `this`, so the struct must stay where it was built as long as the host
    // lives.
    decl::Binding<RGBA32> binding([c = colour] { return *c; },
                                  [this](RGBA32 v) {
                                    *colour = v;
                                    ++writes;
                                  });
    host = std::make_shared<decl::HostingView>(
        decl::VStack({decl::AnyView(InlineColorPicker(binding)).frame(200, 137)}).frame(240, 200));
    driver.install(host);
    driver.advance(0.1);
  }
  platform::ui::Rect frameOf(const char* id) const {
    auto* node = host->findNode(id);
    EXPECT_NE(node, nullptr) << id;
    // The expectation above does not stop the test, so a missing node gives an empty rectangle
    // instead of a null access.
    return node ? node->frame() : platform::ui::Rect{};
  }
  platform::ui::Rect square() const { return frameOf("inlineColorPicker.square"); }
  platform::ui::Rect bar() const { return frameOf("inlineColorPicker.hue"); }
  Point squareMarker() const { return frameOf("inlineColorPicker.squareMarker").center(); }
  Point hueMarker() const { return frameOf("inlineColorPicker.hueMarker").center(); }
  void press(Point p) {
    driver.tap(p);
    driver.advance(0.05);
  }
};

TEST(InlineColorPicker, SeedsItsMarkersFromTheBoundColourWithoutWritingIt) {
  struct Case {
    RGBA32 bound;
    double markerX, markerY;  // fractions of the square
    double hueX;              // fraction of the bar
  };
  // Saturation runs left to right and value from the top down: white sits top left, pure red top
  // right, black bottom left. Blue's hue of 240 degrees is 240 / 360 = 2/3 of the bar.
  for (const auto& c : {Case{RGBA32::opaque(255, 255, 255), 0, 0, 0}, Case{RGBA32::opaque(255, 0, 0), 1, 0, 0},
                        Case{RGBA32::opaque(0, 0, 255), 1, 0, 2.0 / 3}, Case{RGBA32::opaque(0, 0, 0), 0, 1, 0}}) {
    PickerOnScreen screen(c.bound);
    const auto sq = screen.square();
    const auto bar = screen.bar();
    // Of the 137 points of height, 37 go to the bar and the gap.
    EXPECT_EQ(sq.height(), 100) << "the square takes what the bar and the gap leave";
    EXPECT_NEAR(screen.squareMarker().x, sq.minX() + c.markerX * sq.width(), 0.01) << c.bound.hexRGB();
    EXPECT_NEAR(screen.squareMarker().y, sq.minY() + c.markerY * sq.height(), 0.01) << c.bound.hexRGB();
    EXPECT_NEAR(screen.hueMarker().x, bar.minX() + c.hueX * bar.width(), 0.01) << c.bound.hexRGB();
    // Seeding must not write, or merely showing the control would already change the bound colour,
    // for instance by making it opaque.
    EXPECT_EQ(screen.writes, 0);
    EXPECT_EQ(*screen.colour, c.bound);
  }
}

TEST(InlineColorPicker, DragsCommitOpaqueColoursAndClampAtTheEdges) {
  PickerOnScreen screen(RGBA32{255, 0, 0, 90});
  const auto sq = screen.square();
  // The centre means saturation and value of 0.5 at the seeded red hue; the alpha of 90 is gone
  // with this first write.
  screen.press(sq.center());
  EXPECT_EQ(*screen.colour, RGBA32::opaque(128, 64, 64)) << "half saturation and value of red, made opaque";

  // Beyond the square's top-right corner: full saturation and value.
  screen.driver.drag(sq.center(), {sq.maxX() + 30, sq.minY() - 30});
  screen.driver.advance(0.05);
  EXPECT_EQ(*screen.colour, RGBA32::opaque(255, 0, 0));

  // Past the bar's right end: hue 1, the same red as hue 0.
  const auto bar = screen.bar();
  screen.driver.drag(bar.center(), {bar.maxX() + 40, bar.midY()});
  screen.driver.advance(0.05);
  EXPECT_EQ(*screen.colour, RGBA32::opaque(255, 0, 0));
  // The red is the same at both ends of the bar, so the marker's place is what shows that the hue
  // stopped at 1 and did not wrap to 0.
  EXPECT_NEAR(screen.hueMarker().x, bar.maxX(), 0.01);

  // A third of the bar is 120 degrees, pure green, because saturation and value are still full
  // from the drag in the square.
  screen.press({bar.minX() + bar.width() / 3, bar.midY()});
  EXPECT_EQ(*screen.colour, RGBA32::opaque(0, 255, 0));
}

TEST(InlineColorPicker, AnOutsideChangeAfterSeedingLeavesTheModel) {
  PickerOnScreen screen(RGBA32::opaque(255, 0, 0));
  *screen.colour = RGBA32::opaque(0, 0, 255);
  // A fresh layout gives the control the chance to read the changed binding; the press further
  // down shows that it kept its own hue.
  screen.host->relayout();
  screen.driver.advance(0.05);
  const auto sq = screen.square();
  EXPECT_NEAR(screen.squareMarker().x, sq.maxX(), 0.01);
  // The next drag overwrites the outside colour from the control's own (red) hue.
  screen.press({sq.maxX() - 0.5, sq.minY() + 0.5});
  // Half a point down from the top of a square 100 high gives a value of 0.995, so red is about
  // 254 and not quite 255; hence limits instead of exact numbers.
  EXPECT_GT(screen.colour->r, 250);
  EXPECT_LT(screen.colour->b, 5);
  // Green and blue are equal here only because the hue is still exactly red.
  EXPECT_EQ(screen.colour->b, screen.colour->g);
}

TEST(Triangle, ApexAtTheTopCentreAndBaseAlongTheBottom) {
  const auto bounds = Triangle().path({{10, 20}, {40, 30}}).bounds();
  EXPECT_EQ(bounds, (platform::ui::Rect{{10, 20}, {40, 30}}));
  // The sides widen evenly from the apex at (20, 0). At y = 2 the shape covers only about 18.7 to
  // 21.3, so x = 20 is inside and x = 2 is not; at y = 29 it reaches from about 0.7 to 39.3, which
  // takes in x = 2.
  EXPECT_TRUE(Triangle().path({{0, 0}, {40, 30}}).contains({20, 2}));
  EXPECT_FALSE(Triangle().path({{0, 0}, {40, 30}}).contains({2, 2}));
  EXPECT_TRUE(Triangle().path({{0, 0}, {40, 30}}).contains({2, 29}));
}

}  // namespace
}  // namespace dotwell
