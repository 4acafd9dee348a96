// `.grayscale(amount)` moves a view's colours towards their luminance and leaves what lies around
// it, its alpha and its neutral colours as they were.
#include "DeclarativeTestSupport.h"

#include <cstdlib>

namespace platform::ui::decl::test {
namespace {

class DeclarativeGrayscaleTest : public DeclarativeFixture {};

struct GrayscaleCase {
  double amount;
  int r, g, b;  // the red square's middle, each within 2 steps
};

TEST_F(DeclarativeGrayscaleTest, TheAmountMixesEachColourWithItsLuminance) {
  // Pure red has a luminance of 0.2126 (54 of 255); out-of-range amounts are held to 0 … 1.
  const GrayscaleCase cases[] = {
      {0, 255, 0, 0}, {0.5, 155, 27, 27}, {1, 54, 54, 54}, {2, 54, 54, 54}, {-1, 255, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    show(ZStack({Color::whiteColor(),
                 HStack({AnyView(Color::rgb(255, 0, 0)).frame(40, 40), AnyView(Color::whiteColor()).frame(40, 40),
                         AnyView(Color::rgb(0, 0, 255).withAlpha(0.5)).frame(40, 40)},
                        0)
                     .grayscale(c.amount)}));
    const auto red = driver.pixel(60, 150);
    EXPECT_NEAR(red.r, c.r, 2);
    EXPECT_NEAR(red.g, c.g, 2);
    EXPECT_NEAR(red.b, c.b, 2);
    const auto white = driver.pixel(100, 150);
    EXPECT_EQ(white.r, 255) << "white stays white";
    EXPECT_EQ(white.b, 255);
  }
}

TEST_F(DeclarativeGrayscaleTest, ATranslucentColourKeepsItsAlphaOverWhatLiesBelow) {
  // Half-transparent blue over green: only the blue is drained, the green below shows through.
  show(ZStack({Color::rgb(0, 200, 0), AnyView(Color::rgb(0, 0, 255).withAlpha(0.5)).frame(40, 40).grayscale(1)}));
  const auto mixed = driver.pixel(100, 150);
  // Blue's luminance is 18 of 255; half of it over half of the green.
  EXPECT_NEAR(mixed.r, 9, 3);
  EXPECT_NEAR(mixed.g, 100 + 9, 3);
  EXPECT_NEAR(mixed.b, 9, 3);
  const auto outside = driver.pixel(10, 10);
  EXPECT_EQ(outside.g, 200) << "nothing around the view is drained";
  EXPECT_EQ(outside.r, 0);
}

TEST_F(DeclarativeGrayscaleTest, AShadowPastTheFrameIsDrainedToo) {
  show(ZStack({Color::whiteColor(),
               AnyView(Color::rgb(255, 0, 0)).frame(40, 40).shadow(Color::rgb(255, 0, 0), 0, 6, 0).grayscale(1)}));
  // The square spans x 80 … 120; its unblurred shadow reaches 6 points further right.
  const auto shadow = driver.pixel(123, 150);
  EXPECT_NEAR(shadow.r, shadow.g, 2) << "the shadow is grey, not red";
  EXPECT_LT(shadow.r, 200);
}

}  // namespace
}  // namespace platform::ui::decl::test
