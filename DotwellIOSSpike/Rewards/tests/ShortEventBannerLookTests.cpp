// The banner's pure parts: the Oklab colours against values computed independently (through XYZ
// and numerically inverted matrices), the bar fractions, which tier can be collected, the time
// left, the layout rule and the burst's particles at fixed moments.
#include <Rewards/ShortEventBannerLook.h>

#include <gtest/gtest.h>

#include <chrono>

namespace dotwell::test {
namespace {

using namespace dotwell::short_event_look;
using namespace std::chrono_literals;

// Allows each channel to be off by 0.002, about half of one 8-bit step (1/255 is 0.0039), since
// the expected values carry only four decimals. Alpha is compared exactly: the derived colours
// must stay fully opaque. The label names the input in a failure.
void expectColor(const platform::ui::Color& c, std::array<double, 3> want, const char* what) {
  EXPECT_NEAR(c.red, want[0], 2e-3) << what;
  EXPECT_NEAR(c.green, want[1], 2e-3) << what;
  EXPECT_NEAR(c.blue, want[2], 2e-3) << what;
  EXPECT_EQ(c.alpha, 1) << what;
}

// Black gives figures that can be checked by hand. Its light75 is a grey of Oklab lightness 0.75:
// 0.75 cubed is 0.4219 in linear light, which the sRGB curve turns into 0.6813. In the same way
// 0.4 cubed is 0.064 and becomes 0.2806 for light40, while dark15 leaves black at 0.
TEST(ShortEventBannerLook, OklabColoursMatchIndependentValues) {
  struct Case {
    const char* hex;
    Oklab lab;
    std::array<double, 3> light75, light40, dark15;
  };
  const Case cases[] = {
      {"#BFE3FF",
       {0.89903, -0.02570, -0.04768},
       {0.9377, 0.9729, 1.0},
       {0.8465, 0.9352, 1.0},
       {0.5960, 0.7172, 0.8113}},
      {"F6C28B",
       {0.84802, 0.03521, 0.08548},
       {0.9939, 0.9410, 0.8880},
       {0.9871, 0.8563, 0.7225},
       {0.7834, 0.6086, 0.4228}},
      {"#58CC00",
       {0.74778, -0.16929, 0.15452},
       {0.8481, 0.9564, 0.8103},
       {0.6197, 0.8917, 0.5179},
       {0.2500, 0.6467, 0.0}},
      {"#FF00FF", {0.70167, 0.27456, -0.16927}, {1.0, 0.8308, 1.0}, {1.0, 0.5591, 1.0}, {0.8189, 0.0, 0.8206}},
      // Unreadable text is black, and the other three follow from black.
      {"not a colour", {0, 0, 0}, {0.6813, 0.6813, 0.6813}, {0.2806, 0.2806, 0.2806}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto all = colors(c.hex);
    // The base colour goes back through toOklab, so one comparison covers both the reading of the
    // hex text and the conversion.
    const auto lab = toOklab(all.base.red, all.base.green, all.base.blue);
    // The XYZ route's rounded matrices agree with the direct one to a few parts in 10^4.
    EXPECT_NEAR(lab.L, c.lab.L, 5e-4) << c.hex;
    EXPECT_NEAR(lab.a, c.lab.a, 5e-4) << c.hex;
    EXPECT_NEAR(lab.b, c.lab.b, 5e-4) << c.hex;
    expectColor(all.light75, c.light75, c.hex);
    expectColor(all.light40, c.light40, c.hex);
    expectColor(all.dark15, c.dark15, c.hex);
  }
}

TEST(ShortEventBannerLook, HexTextIsReadAsTheCatalogReadsIt) {
  // With or without "#", and three digits doubled as the catalog's carousel reads them.
  EXPECT_EQ(colors("#BFE3FF").base, colors("BFE3FF").base);
  EXPECT_EQ(colors("#3a7").base, colors("#33aa77").base);
  EXPECT_EQ(colors("").base, platform::ui::Color::black());
  // toOklab takes gamma-encoded sRGB channels and toSRGB returns them, so a colour inside the
  // gamut must survive the round trip.
  const auto back = toSRGB(toOklab(0.25, 0.5, 0.75));
  EXPECT_NEAR(back[0], 0.25, 1e-6);
  EXPECT_NEAR(back[1], 0.5, 1e-6);
  EXPECT_NEAR(back[2], 0.75, 1e-6);
}

// Within a segment the bar moves linearly between marker positions 0, 0.3, 0.65 and 1. With
// thresholds 5, 10 and 20, a count of 7 is two fifths into the second segment: 0.3 + 0.35 * 2/5 =
// 0.44. Negative counts stay at 0 and counts past the last threshold at 1.
TEST(ShortEventBannerLook, BarSegmentsEndAtTheMarkers) {
  struct Case {
    std::int64_t count;
    bool shortThresholds;
    double fraction;
  };
  const Case cases[] = {
      {-2, false, 0},    {0, false, 0},      {3, false, 0.18}, {5, false, 0.3},  {7, false, 0.44},
      {10, false, 0.65}, {15, false, 0.825}, {20, false, 1.0}, {31, false, 1.0}, {1, true, 0.3},
      {2, true, 0.65},   {3, true, 1.0},     {9, true, 1.0},
  };
  for (const auto& c : cases) {
    // Other thresholds keep the same marker positions, so a count of 2 out of {1, 2, 3} gives
    // 0.65, just as 10 does out of {5, 10, 20}.
    const std::array<std::int64_t, 3> t = c.shortThresholds ? std::array<std::int64_t, 3>{1, 2, 3}
                                                            : std::array<std::int64_t, 3>{5, 10, 20};
    EXPECT_NEAR(progressFraction(c.count, t), c.fraction, 1e-12) << c.count << (c.shortThresholds ? " short" : "");
  }
}

// A tier needs its threshold reached, the tier before it collected and itself not yet collected.
// With 12 completed, tier 1 is refused while nothing is collected and offered once tier 0 is. Tier
// numbers outside 0 to 2 are refused, however high the count.
TEST(ShortEventBannerLook, TiersAreCollectedInOrder) {
  const std::array<std::int64_t, 3> t{5, 10, 20};
  struct Case {
    int tier;
    std::int64_t completed;
    std::set<int> collected;
    bool can;
  };
  const Case cases[] = {
      {0, 4, {}, false},      {0, 5, {}, true},          {0, 12, {0}, false},       {1, 12, {}, false},
      {1, 12, {0}, true},     {1, 9, {0}, false},        {2, 20, {0}, false},       {2, 20, {0, 1}, true},
      {2, 19, {0, 1}, false}, {2, 25, {0, 1, 2}, false}, {3, 99, {0, 1, 2}, false}, {-1, 99, {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(canCollect(c.tier, c.completed, c.collected, t), c.can) << c.tier << " at " << c.completed;
}

TEST(ShortEventBannerLook, TimeLeftInWholeDaysAndHours) {
  // A fixed moment on a whole day keeps the test independent of the real clock.
  const auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
  struct Case {
    std::chrono::seconds until;
    std::int64_t days, hours;
  };
  // Partial hours are dropped, so 2 days, 5 hours and 59 minutes reads as 2 and 5. An end already
  // past gives zeros, not negative numbers.
  const Case cases[] = {{2 * 24h + 5h + 59min, 2, 5}, {59min, 0, 0}, {24h, 1, 0}, {-3h, 0, 0}};
  for (const auto& c : cases) {
    const auto left = timeLeft(now, now + c.until);
    EXPECT_EQ(left.days, c.days) << c.until.count();
    EXPECT_EQ(left.hours, c.hours) << c.until.count();
  }
}

// The rule compares height over width with 1.7: 812/375 is about 2.17, a phone, and 1366/1024
// about 1.33, a tablet.
TEST(ShortEventBannerLook, TabletBelowAspectOnePointSeven) {
  EXPECT_FALSE(isTablet({375, 812}));
  EXPECT_TRUE(isTablet({1024, 1366}));
  EXPECT_FALSE(isTablet({100, 170}));  // 1.7 itself is a phone
  EXPECT_TRUE(isTablet({0, 1.5}));     // a width of 1 or less: the height alone
}

// The burst depends only on the time and the box, which is why exact positions can be listed. All
// listed particles start at the centre (20, 20) of the 40 by 40 box, and the opacity falls
// linearly, reaching 0.5 at 0.25 s.
TEST(ShortEventBannerLook, BurstParticlesAtFixedMoments) {
  struct Case {
    double seconds;
    std::size_t index;
    double opacity, x, y, diameter;
  };
  const Case cases[] = {
      {0, 0, 1, 20, 20, 1},
      {0, 5, 1, 20, 20, 2},
      {0.25, 1, 0.5, 14.469734578, 26.066178477, 2.025},
      {0.25, 7, 0.5, 17.234549289, 15.675313872, 2.025},
      {0.6, 24, 0, 26.960599222, 36.147018501, 0.35},  // clamped at the end, fully faded
  };
  for (const auto& c : cases) {
    const auto frame = burstAt(c.seconds, {40, 40});
    // Has to be fatal, because the cases index up to particle 24 below.
    ASSERT_EQ(frame.particles.size(), 25U);
    EXPECT_NEAR(frame.opacity, c.opacity, 1e-9) << c.seconds;
    const auto& p = frame.particles[c.index];
    EXPECT_NEAR(p.center.x, c.x, 1e-6) << c.seconds << " #" << c.index;
    EXPECT_NEAR(p.center.y, c.y, 1e-6) << c.seconds << " #" << c.index;
    EXPECT_NEAR(p.diameter, c.diameter, 1e-9) << c.seconds << " #" << c.index;
  }
}

}  // namespace
}  // namespace dotwell::test
