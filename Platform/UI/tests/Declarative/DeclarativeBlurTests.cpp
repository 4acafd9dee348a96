// `blur(view, radius)` softens a view's edges beyond its frame and leaves its middle as it was.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Blur.h>

#include <cstdlib>

namespace platform::ui::decl::test {
namespace {

class DeclarativeBlurTest : public DeclarativeFixture {};

TEST_F(DeclarativeBlurTest, ABlurredSquareBleedsPastItsEdgeAndKeepsItsMiddle) {
  show(ZStack({Color::whiteColor(),
               HStack({AnyView(Color::black()).frame(60, 60), blur(AnyView(Color::black()).frame(60, 60), 4)}, 40)}));
  // Sharp square on the left (x 20 … 80), blurred one on the right (x 120 … 180), y 120 … 180.
  EXPECT_LT(driver.pixel(50, 150).r, 10) << "sharp middle";
  EXPECT_GT(driver.pixel(18, 150).r, 245) << "nothing outside the sharp square";
  EXPECT_LT(driver.pixel(150, 150).r, 10) << "the blurred square's middle stays dark";
  const int fringe = driver.pixel(118, 150).r;
  EXPECT_GT(fringe, 40) << "just outside the blurred square: grey, not black";
  EXPECT_LT(fringe, 235) << "and not white either";
  const int inner = driver.pixel(121, 150).r;
  EXPECT_GT(inner, 20) << "the edge inside is softened too";
}

TEST_F(DeclarativeBlurTest, ARadiusOfZeroDrawsTheViewUnchanged) {
  show(ZStack({Color::whiteColor(), blur(AnyView(Color::black()).frame(60, 60), 0)}));
  EXPECT_LT(driver.pixel(71, 150).r, 10);
  EXPECT_GT(driver.pixel(69, 150).r, 245);
}

}  // namespace
}  // namespace platform::ui::decl::test
