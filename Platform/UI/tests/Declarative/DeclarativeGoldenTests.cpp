// A small composed screen compared with its reference image: continuous corners, borders
// inside the edge, a lipped button face, a trimmed ring, a gradient, a hard shadow, opacity
// groups and clipping.
#include "DeclarativeTestSupport.h"

#include "DeclarativeGolden.h"

#include <cstdlib>
#include <filesystem>

namespace platform::ui::decl::test {
namespace {

// Builds one composed card and compares its render with a stored reference image. renderCard
// places the card on a grey screen beside a translucent disc, settles the host and returns the
// bitmap, and both tests pass that bitmap to matchesDeclarativeGolden. The first test expects a
// match at shift 0, the second a mismatch at shift 1, which shows that the tolerances are not too
// loose. Both use the same reference name, so a change to the card's look needs that reference
// rewritten.
AnyView card() {
  const Color border = Color::rgb(229, 229, 229);
  const AnyView face = RoundedRectangle(10).fill(Color::rgb(28, 176, 246)).frame(70, 26);
  const AnyView lip = RoundedRectangle(10).fill(Color::rgb(23, 152, 213)).frame(70, 26).offset(0, 4);
  const AnyView button = ZStack({lip, face});
  const AnyView ring = ZStack({
                                  Circle().stroke(Color::white(0.85), 5),
                                  TrimmedShape(Circle().shape(), 0, 0.7).stroke(Color::rgb(88, 204, 2), 5),
                              })
                           .frame(30, 30);
  const AnyView bar = Capsule()
                          .fill(LinearGradient{GradientStops::of({Color::rgb(252, 72, 72), Color::rgb(255, 200, 0)}),
                                               UnitPoint::leading(), UnitPoint::trailing()})
                          .frame(std::nullopt, 8);
  return VStack({HStack({ring, Spacer(), button}, 0), bar}, 12)
      .padding(12)
      .background(
          ZStack({RoundedRectangle(14).fill(Color::whiteColor()), RoundedRectangle(14).strokeBorder(border, 2)}))
      .shadow(border, 0, 0, 3)
      .padding(10);
}

// Shifts the card alone: the grey backdrop and the disc centred on (150, 10) stay put, so a
// mismatch at shift 1 comes from the card's own edges. The loop is declared before the driver that
// uses it and so outlives it.
Bitmap renderCard(double shift) {
  platform::test::TestLoop loop;
  TestDriver driver(loop, TestDriver::customDevice({160, 100}, 2));
  auto host = std::make_shared<HostingView>(
      ZStack({AnyView(Color::rgb(240, 240, 240)), card().offset(shift, 0),
              AnyView(Color::black()).frame(20, 20).opacity(0.5).clipShape(Circle()).position(150, 10)}));
  driver.install(host);
  driver.settle();
  return driver.render();
}

TEST(DeclarativeGoldenTest, ComposedCardMatchesItsReference) {
  EXPECT_TRUE(matchesDeclarativeGolden(renderCard(0), "decl_composed_card"));
}

TEST(DeclarativeGoldenTest, TheToleranceStillCatchesAShapeMovedByOnePoint) {
  // In rewriting mode the comparison would store the shifted card as the reference. The variable
  // only has to be set for the skip, whatever its value.
  if (std::getenv("DOTWELL_UPDATE_GOLDEN") != nullptr) GTEST_SKIP() << "references are being rewritten";
  // The mismatch is expected: nothing of it may be left in the working folder.
  const auto actualFolder = std::filesystem::current_path() / "golden-actual";
  const auto actualFile = actualFolder / "decl_composed_card.png";
  // Noted before the comparison, because an earlier failed run may have left the folder or the
  // file behind; only what was absent beforehand must still be absent.
  const bool folderExisted = std::filesystem::exists(actualFolder), fileExisted = std::filesystem::exists(actualFile);
  EXPECT_FALSE(matchesDeclarativeGolden(renderCard(1), "decl_composed_card", {.writeActualOnMismatch = false}));
  if (!fileExisted) {
    EXPECT_FALSE(std::filesystem::exists(actualFile));
  }
  if (!folderExisted) {
    EXPECT_FALSE(std::filesystem::exists(actualFolder));
  }
}

}  // namespace
}  // namespace platform::ui::decl::test
