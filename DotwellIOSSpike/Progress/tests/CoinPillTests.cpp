// The coin pill's count formats (including the ten-thousand languages), its count-up on the
// virtual clock (only steps that change the number tap), and the frames it reports.
#include <Progress/CoinPill.h>
#include <Progress/CoinPillAnchor.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <string>

namespace dotwell::test {
namespace {

// Counts impacts in an int owned by the test. It holds a reference, so that int has to live for as
// long as this object can be reached through the shared KitFeedback.
class CountingFeedback final : public KitFeedback {
 public:
  explicit CountingFeedback(int& taps) : taps_(taps) {}
  void impact(platform::media::ImpactStyle) override { ++taps_; }

 private:
  int& taps_;
};

TEST(CoinPillFormat, CountsByLanguage) {
  // The stub answers with one fixed letter per key, so the expected texts don't depend on a
  // translation. The lookup is shared state and is cleared again at the end of the test.
  OverlayStrings::setLookup([](std::string_view key) {
    return std::string(key == "count_thousand_abbr" ? "K" : key == "count_million_abbr" ? "M" : "?");
  });
  struct Case {
    std::int64_t n;
    const char* language;
    const char* text;
  };
  // Below 10K one decimal is rounded, so 9'999 becomes 10K; above it the fraction is cut, so
  // 999'999 stays 999K. In ja and ko the same abbreviation key counts ten thousands: 12'345 is 1.2
  // of them, and 999'999 is 99.9999, rounded to 100K.
  const Case cases[] = {
      {0, "en", "0"},          {-5, "en", "0"},           {999, "en", "999"},    {1'000, "en", "1K"},
      {1'234, "en", "1.2K"},   {9'999, "en", "10K"},      {10'500, "en", "10K"}, {999'999, "en", "999K"},
      {1'000'000, "en", "1M"}, {2'500'000, "en", "2.5M"}, {9'999, "ja", "9999"}, {12'345, "ja", "1.2K"},
      {999'999, "ko", "100K"}, {1'000'000, "ko", "1M"},   {-5, "ja", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(CoinPill::formatCount(c.n, c.language), c.text) << c.n << " " << c.language;
  OverlayStrings::setLookup(nullptr);
}

TEST(CoinPillCountUp, ChangesOnlyOnStepsThatMoveTheNumber) {
  platform::test::TestLoop loop;
  int taps = 0;
  KitFeedback::setShared(std::make_unique<CountingFeedback>(taps));
  platform::ui::decl::State<std::int64_t> shown(100);
  platform::ui::decl::State<bool> punch(true);
  auto handle = platform::spawn(loop.executor(), CoinPill::countUp(100, 103, shown, punch));

  struct Step {
    int step;
    std::int64_t shown;
    int taps;
  };
  // The rows fit 16 equal steps with the fraction cut off: step 5 is 3 * 5 / 16 = 0.94, still 100,
  // while step 6 is 1.125, so 101 and the first tap.
  const Step steps[] = {{5, 100, 0}, {6, 101, 1}, {10, 101, 1}, {11, 102, 2}, {15, 102, 2}, {16, 103, 3}};
  int at = 0;
  for (const auto& s : steps) {
    loop.advance(CoinPill::kCountUpStep * (s.step - at));
    at = s.step;
    EXPECT_EQ(*shown, s.shown) << "step " << s.step;
    EXPECT_EQ(taps, s.taps) << "step " << s.step;
  }
  EXPECT_TRUE(handle.isDone());
  EXPECT_FALSE(*punch);

  // A cancelled count-up stops where it is.
  auto down = platform::spawn(loop.executor(), CoinPill::countUp(103, 87, shown, punch));
  loop.advance(CoinPill::kCountUpStep * 8);
  down.cancel();
  // The first eight steps went from 103 to 95. Twenty more would be enough to reach 87 if the task
  // were still running.
  loop.advance(CoinPill::kCountUpStep * 20);
  EXPECT_EQ(*shown, 95);
  KitFeedback::setShared(nullptr);
}

TEST(CoinPillFrame, OnlyFramesCentredOnScreenAreRecorded) {
  platform::test::TestLoop loop;
  const auto& device = platform::DeviceProfile::current();
  const platform::ui::Rect good(device.screenWidth - 120, 50, 100, 32);
  CoinPill::recordFrame(good);
  CoinPill::recordFrame(platform::ui::Rect());
  CoinPill::recordFrame(platform::ui::Rect(device.screenWidth - 20, 50, 100, 32));  // centre off screen
  // The centre lies at y = -100 + 16 = -84, above the screen, so the first frame has to survive
  // three rejected ones.
  CoinPill::recordFrame(platform::ui::Rect(20, -100, 100, 32));
  EXPECT_EQ(CoinPillAnchor::shared().frame.get(), good);
  CoinPillAnchor::resetShared();
}

}  // namespace
}  // namespace dotwell::test
