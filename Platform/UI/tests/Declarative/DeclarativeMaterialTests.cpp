// The ultra-thin material blurs and lightens what lies under it, and only there.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Material.h>

#include <cstdlib>
#include <vector>

namespace platform::ui::decl::test {
namespace {

class DeclarativeMaterialTest : public DeclarativeFixture {};

TEST_F(DeclarativeMaterialTest, TheBackdropUnderTheMaterialIsBlurredAndLightened) {
  // Black and white stripes, 4 points wide, with the material over the middle band.
  std::vector<AnyView> stripes;
  for (int i = 0; i < 50; ++i) stripes.push_back(AnyView(i % 2 ? Color::whiteColor() : Color::black()).frame(4, 300));
  show(ZStack({HStack(stripes, 0), MaterialView(Material::UltraThin).frame(200, 100)}));
  const auto contrast = [&](double y) {
    // Two neighbouring stripes' centres.
    return std::abs(int{driver.pixel(98, y).r} - int{driver.pixel(102, y).r});
  };
  EXPECT_GT(contrast(20), 200) << "outside: crisp stripes";
  EXPECT_LT(contrast(150), 60) << "inside: the stripes blur together";
  EXPECT_GT(driver.pixel(98, 150).r, 150) << "and are lightened by the tint";
  EXPECT_GT(driver.pixel(102, 150).r, 150);
}

}  // namespace
}  // namespace platform::ui::decl::test
