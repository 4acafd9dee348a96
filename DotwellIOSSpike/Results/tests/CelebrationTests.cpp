// The celebrations on the virtual clock: the six firework bursts with their colours and haptics,
// a burst's particles from their index, the confetti's timing table and its one-shot fall seen on
// screen.
#include <Results/tests/ResultsTestSupport.h>

#include <Results/CelebrationFireworks.h>
#include <Results/ResultConfetti.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Clears the shared random source after each test, so a seed set by one does not carry over into
// the next.
class CelebrationTest : public GameTest {
 protected:
  ~CelebrationTest() override { platform::RandomSource::setShared(nullptr); }
};

TEST_F(CelebrationTest, SixBurstsFollowTheFirstDelayInTurnWithTheirColoursAndHaptics) {
  // A fixed seed gives the bursts the same random values on every run.
  platform::RandomSource::setShared(std::make_shared<platform::SeededRandom>(3));
  platform::UserDefaults::standard().setBool(SettingsStore::kHapticsKey.name, false);
  auto fireworks = CelebrationFireworksModel::make(0.1);
  // Read before scheduling, so the difference at the end counts just the bursts' requests.
  const auto haptics = HapticsPlayer::shared().requestSequence();
  fireworks->scheduleBursts({390, 844});
  fireworks->scheduleBursts({390, 844});  // once only
  // The steps stop at 99, 100, 599 and 1350 ms. Five gaps follow the first burst at 100 ms, so the
  // two outer limits amount to gaps averaging between 0.1 s and 0.25 s.
  loop.advance(99ms);
  EXPECT_TRUE(fireworks->bursts.get().empty());
  loop.advance(1ms);
  EXPECT_EQ(fireworks->bursts.get().size(), 1u) << "the first burst at 0.1 s";
  loop.advance(499ms);
  EXPECT_LT(fireworks->bursts.get().size(), 6u) << "the sixth never before 0.6 s";
  loop.advance(751ms);
  const auto bursts = fireworks->bursts.get();
  ASSERT_EQ(bursts.size(), 6u) << "the sixth by 1.35 s";
  // The sixth colour is the first one again.
  const std::vector<platform::ui::Color> expected = {
      platform::ui::Color::rgb(255, 216, 0), platform::ui::Color::rgb(0, 255, 255),
      platform::ui::Color::rgb(88, 204, 2),  platform::ui::Color::rgb(206, 130, 255),
      platform::ui::Color::rgb(255, 75, 75), platform::ui::Color::rgb(255, 216, 0)};
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    EXPECT_EQ(bursts[i].color, expected[i]) << i;
    EXPECT_GE(bursts[i].center.x, 0);
    EXPECT_LE(bursts[i].center.x, 390);
    EXPECT_LE(bursts[i].center.y, 844);
  }
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), haptics + 3) << "bursts 0, 2, 4, counted with haptics off";
}

TEST(FireworkParticleTest, SizesAndDistancesFollowTheIndex) {
  struct Case {
    std::int64_t n;
    double diameter, distance, degrees;
  };
  // The expected angles step by 360 ÷ 60 = 6° per index, so index 2 lies at 12°. The particle's
  // angle is in radians, hence the conversion and the small tolerance.
  for (const auto& c : {Case{0, 6, 75, 0}, Case{1, 7, 128, 6}, Case{2, 8, 106, 12}}) {
    const auto p = FireworkParticle::at(c.n, 60);
    EXPECT_EQ(p.diameter, c.diameter) << c.n;
    EXPECT_EQ(p.distance, c.distance) << c.n;
    EXPECT_NEAR(p.angle * 180 / std::numbers::pi, c.degrees, 1e-9) << c.n;
  }
}

TEST(ConfettiMetricsTest, PiecesTakeTheirLookAndTimingFromTheirIndex) {
  const platform::ui::Size area{375, 812};
  struct Case {
    std::int64_t n;
    double w, startAngle, startX, drift, duration, delay;
  };
  // Index 7 shows which values wrap: drift is back at -60, width back at 8, and the start is the
  // fraction of 7 × 0.89 = 6.23, so 0.23 of the width. Angle and delay simply grow, to 7 × 47 =
  // 329 and 7 × 0.12 = 0.84.
  const Case cases[] = {{0, 7, 0, 0, -60, 1.8, 0},
                        {1, 8, 47, 0.89 * 375, -40, 2.15, 0.12},
                        {2, 9, 94, 0.78 * 375, -20, 2.5, 0.24},
                        {3, 10, 141, 0.67 * 375, 0, 2.85, 0.36},
                        {7, 8, 329, 0.23 * 375, -60, 2.5, 0.84}};
  for (const auto& c : cases) {
    // The last argument chooses between the two ends of the fall; in between, a piece turns 540°,
    // one and a half turns, and moves sideways by its drift.
    const auto start = ConfettiPieceMetrics::of(c.n, area, false);
    const auto end = ConfettiPieceMetrics::of(c.n, area, true);
    EXPECT_EQ(start.width, c.w) << c.n;
    EXPECT_DOUBLE_EQ(start.height, 1.4 * c.w) << c.n;
    EXPECT_EQ(start.angleDegrees, c.startAngle) << c.n;
    EXPECT_EQ(end.angleDegrees, c.startAngle + 540) << c.n;
    EXPECT_NEAR(start.x, c.startX, 1e-9) << c.n;
    EXPECT_NEAR(end.x - start.x, c.drift, 1e-9) << c.n;
    // The path runs from 40 points above the area to 40 below it. The tallest piece in the table
    // is 1.4 × 10 = 14 points, so it is out of view at both ends.
    EXPECT_EQ(start.y, -40);
    EXPECT_EQ(end.y, 812 + 40);
    EXPECT_EQ(end.opacity, 0);
    EXPECT_NEAR(start.duration, c.duration, 1e-9) << c.n;
    EXPECT_NEAR(start.delay, c.delay, 1e-9) << c.n;
  }
  EXPECT_EQ(confettiPalette()[0], platform::ui::Color::rgb(28, 176, 246));
  EXPECT_EQ(confettiPalette().size(), 6u);
}

TEST_F(CelebrationTest, TheConfettiStartsAboveTheScreenAndLeavesNothing) {
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 300}, 1));
  // The shared profile is given the driver's 200 × 300 size, so code that reads the screen size
  // from it agrees with the rendered frame.
  auto profile = platform::DeviceProfile::phone();
  profile.screenWidth = 200;
  profile.screenHeight = 300;
  platform::DeviceProfile::setCurrent(profile);
  auto host = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::ZStack({platform::ui::decl::AnyView(platform::ui::Color::whiteColor()).ignoresSafeArea(),
                                  ResultConfetti(confettiPalette())}));
  driver.install(host);
  driver.settle();
  // Looks at every second pixel in both directions, a quarter of the frame. A pixel counts when
  // one of its channels is below 235, so the white background and very faint traces of a piece
  // count as nothing.
  auto colouredPixels = [&] {
    const auto frame = driver.render();
    int n = 0;
    for (int y = 0; y < frame.height(); y += 2)
      for (int x = 0; x < frame.width(); x += 2) {
        const auto p = frame.pixel(x, y);
        n += (p.r < 235 || p.g < 235 || p.b < 235) ? 1 : 0;
      }
    return n;
  };
  EXPECT_EQ(colouredPixels(), 0) << "every piece starts above the top";
  // Each piece falls on its own delay and length, so the shower thins in from the start rather
  // than arriving all together once the last piece's delay is over.
  std::vector<int> samples;
  // Samples fall at 0.3 s, 0.6 s and so on up to 2.4 s, which makes `samples[2]` the one at 0.9 s.
  // The 2.0 s added afterwards reach 4.4 s, just past the end of the last fall.
  for (int i = 0; i < 8; ++i) {
    driver.advance(0.3);
    samples.push_back(colouredPixels());
  }
  EXPECT_GT(samples[2], 0) << "the first pieces are on screen by 0.9 s";
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), samples[2]) << "more pieces come in after the first";
  driver.advance(2.0);
  EXPECT_EQ(colouredPixels(), 0) << "after 4.28 s every piece has gone";
  driver.advance(5.0);
  EXPECT_EQ(colouredPixels(), 0) << "the shower never repeats";
  // The profile is shared by the whole process, so the default phone is put back for the tests
  // that follow.
  platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
}

}  // namespace
}  // namespace dotwell::test
