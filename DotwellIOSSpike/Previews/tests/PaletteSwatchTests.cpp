// The palette swatch: its count texts, which ink the count takes, its frame by selection, and a
// tap reaching its action.
#include <Previews/PaletteSwatch.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;

TEST(PaletteSwatch, CountTexts) {
  struct Case {
    std::int64_t count;
    const char* text;
  };
  // Zero and below give an empty text, and whole thousands drop their ".0". As doubles, 1.05 lies
  // just above its tie and 9.95 just below, which fits 1050 giving "1.1k" and 9950 only "9.9k".
  // From 10000 on no decimal is left, and 10500 goes up to "11k", where rounding half to even
  // would give "10k".
  for (const auto& c :
       {Case{-3, ""}, Case{0, ""}, Case{1, "1"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1k"}, Case{1049, "1k"},
        Case{1050, "1.1k"}, Case{2500, "2.5k"}, Case{9950, "9.9k"}, Case{9951, "10k"}, Case{10000, "10k"},
        Case{10499, "10k"}, Case{10500, "11k"}, Case{12000, "12k"}, Case{250000, "250k"}}) {
    EXPECT_EQ(PaletteSwatch::countText(c.count), c.text) << c.count;
  }
}

TEST(PaletteSwatch, CountInkFollowsLuma) {
  EXPECT_TRUE(PaletteSwatch::isLight(RGBA32::opaque(255, 255, 255)));
  EXPECT_FALSE(PaletteSwatch::isLight(RGBA32::opaque(255, 0, 0))) << "luma 0.299";
  EXPECT_FALSE(PaletteSwatch::isLight(RGBA32::opaque(0, 0, 0)));
  EXPECT_TRUE(PaletteSwatch::isLight(RGBA32::opaque(0, 255, 0))) << "luma 0.587";
  EXPECT_TRUE(PaletteSwatch::isLight(RGBA32{255, 255, 255, 0})) << "alpha takes no part";
  // 0.55 itself is not light: 0.299·r + 0.587·g + 0.114·b = 140.25 of 255 for grey 140.25.
  EXPECT_FALSE(PaletteSwatch::isLight(RGBA32::opaque(140, 140, 140)));
  // 141 / 255 is about 0.553, the first whole grey above the limit; 140 / 255 is about 0.549.
  EXPECT_TRUE(PaletteSwatch::isLight(RGBA32::opaque(141, 141, 141)));
}

TEST(PaletteSwatch, SelectedSwatchIsTenPointsWiderAndTapsReachTheAction) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({300, 100}, 2));
  // One counter per swatch, captured by reference, so a tap that reaches the wrong action shows
  // up.
  int taps[2] = {0, 0};
  auto host = std::make_shared<decl::HostingView>(
      decl::HStack({decl::AnyView(PaletteSwatch(RGBA32::opaque(255, 0, 0), true, 12, [&] { ++taps[0]; }))
                        .accessibilityIdentifier("a"),
                    decl::AnyView(PaletteSwatch(RGBA32::opaque(0, 0, 255), false, 0, [&] { ++taps[1]; }))
                        .accessibilityIdentifier("b")},
                   0)
          .environment<decl::DesignScaleKey>(2));
  driver.install(host);
  driver.advance(0.1);
  const auto a = host->findNode("a")->frame();
  const auto b = host->findNode("b")->frame();
  // Ten points at design scale 2 make 20, hence 112 against 92; selection leaves the height alone.
  EXPECT_EQ(a.size, (platform::ui::Size{112, 104}));
  EXPECT_EQ(b.size, (platform::ui::Size{92, 104}));
  driver.tap(b.center());
  driver.advance(0.1);
  driver.tap(a.center());
  driver.advance(0.1);
  // The second tap on this swatch makes the expected counts differ, 2 and 1, so swapped actions
  // would fail.
  driver.tap(a.center());
  driver.advance(0.1);
  EXPECT_EQ(taps[0], 2);
  EXPECT_EQ(taps[1], 1);
  // 30 from the centre is well inside the ring, whose inner edge is at 50 - 3 = 47.
  const auto disc = driver.pixel(a.midX(), a.midY() + 30);
  EXPECT_EQ(disc, (platform::ui::Bitmap::RGBA{255, 0, 0, 255}));
  // The ring: a 50·ds circle stroked 3·ds wide, centred on its edge.
  const auto blue = driver.pixel(a.midX() + 50, a.midY());
  EXPECT_EQ(blue.b, 246) << "the ring";
  // The disc alone would give 255 here, so a low red shows the ring is painted over it.
  EXPECT_EQ(blue.r, 28);
}

}  // namespace
}  // namespace dotwell
