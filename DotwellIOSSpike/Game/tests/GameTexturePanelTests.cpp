// The texture panel and its sheet: choosing a texture (applied, reported, both menu ids stored,
// then the tutorial told and the sheet closed), the sheet's geometry on a phone and a tablet, the
// tutorial button's frame that an empty or late rectangle never replaces, and the tutorial's
// spotlight in the rendered panel taking the tap.
#include "GameTestFixture.h"

#include <Game/GameTexturePanel.h>
#include <Game/GameTextureTutorial.h>
#include <Game/GameView.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <string>
#include <vector>

namespace dotwell::test {
namespace {

using platform::ui::Rect;
using platform::ui::Size;

class GameTexturePanelTest : public GameTest {};

TEST_F(GameTexturePanelTest, ChoosingATextureAppliesItReportsItMarksBothMenuStepsThenClosesInThatOrder) {
  auto c = content();
  std::vector<std::string> order;
  const auto last = static_cast<std::int64_t>(TileTextureDef::all().size()) - 1;
  TexturePanel::select(
      *c->model(), last, [&] { order.push_back("selected"); }, [&] { order.push_back("close"); });
  EXPECT_EQ(c->model()->tileTextureIndex.get(), last);
  ASSERT_EQ(boosters->textureEvents.size(), 1u);
  EXPECT_EQ(boosters->textureEvents[0],
            (std::pair<std::string, std::string>{std::string(TileTextureDef::all().back().id), "menu"}));
  EXPECT_EQ(progress->features.get().count("PixelTextureMenu"), 1u);
  EXPECT_EQ(progress->features.get().count("PixelTextureMenuSelect"), 1u);
  EXPECT_EQ(progress->saves, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"selected", "close"}));

  // The row in use chosen again: the same steps again. An index off the list: nothing.
  TexturePanel::select(
      *c->model(), last, [&] { order.push_back("selected"); }, [&] { order.push_back("close"); });
  EXPECT_EQ(order.size(), 4u);
  for (const std::int64_t bad : {std::int64_t{-1}, last + 1}) {
    TexturePanel::select(
        *c->model(), bad, [&] { order.push_back("selected"); }, [&] { order.push_back("close"); });
  }
  EXPECT_EQ(order.size(), 4u);
  EXPECT_EQ(boosters->textureEvents.size(), 2u);
}

struct SheetCase {
  Size screen;
  bool tablet;
  double scale;
  Size sheet;
};

TEST(GameTextureSheetLayout, PhoneSheetsSpanTheWidthAndTabletSheetsAreCentredAndCapped) {
  const SheetCase cases[] = {
      {{390, 844}, false, 1.04, {390, 548 * 1.04}},
      {{375, 812}, false, 1, {375, 548}},
      {{768, 1024}, true, 1024 / 995.0, {374 * 1024 / 995.0, 548 * 1024 / 995.0}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.screen.width);
    EXPECT_EQ(texturePanelIsTablet(tc.screen), tc.tablet);
    EXPECT_NEAR(texturePanelScale(tc.screen), tc.scale, 1e-9);
    const Size sheet = bottomSheetSize(tc.screen, tc.screen);
    EXPECT_NEAR(sheet.width, tc.sheet.width, 1e-9);
    EXPECT_NEAR(sheet.height, tc.sheet.height, 1e-9);
  }
}

TEST(GameTextureSheetLayout, TheTutorialButtonFrameIgnoresEmptyRectanglesAndStaysOnceTheSpotlightIsReady) {
  const Rect stored{20, 300, 92, 40};
  const Rect moved{20, 420, 92, 40};
  EXPECT_TRUE(acceptsTutorialButtonFrame(std::nullopt, false, stored));
  EXPECT_TRUE(acceptsTutorialButtonFrame(stored, false, moved)) << "still scrolling: the newest wins";
  EXPECT_FALSE(acceptsTutorialButtonFrame(stored, true, moved)) << "ready: the first stays";
  EXPECT_TRUE(acceptsTutorialButtonFrame(std::nullopt, true, moved));
  EXPECT_FALSE(acceptsTutorialButtonFrame(stored, false, Rect{}));
  EXPECT_FALSE(acceptsTutorialButtonFrame(std::nullopt, false, Rect{0, 0, 0, 40}));
}

TEST(GameTextureSheetLayout, GemsDiamondIsFoundOrRowZero) {
  const auto& all = TileTextureDef::all();
  const auto index = gemsDiamondTextureIndex();
  ASSERT_GE(index, 0);
  ASSERT_LT(index, static_cast<std::int64_t>(all.size()));
  bool present = false;
  for (const auto& def : all) present = present || def.id == "gems_diamond";
  EXPECT_EQ(all[static_cast<std::size_t>(index)].id == "gems_diamond", present);
  if (!present) {
    EXPECT_EQ(index, 0);
  }
}

struct CalloutCase {
  std::string name;
  bool panel;
  Rect button;
  double readerWidth;
  double scale;
  Rect hole;
  double width;
  double centreX, centreY;
  double arrowX;
};

TEST(GameTextureTutorialLayout, CalloutsSitAboveTheirHoleInsideTheScreenWithTheArrowOnTheButton) {
  const double p = 1.04;
  const CalloutCase cases[] = {
      // 375 x 812: t = 1, the callout 233 x 70; the menu and wand buttons' fallback frames.
      {"menu fallback", false, {233, 622, 38, 38}, 375, 1, {229, 618, 46, 46}, 233, 164.5, 587, 204},
      {"wand fallback", false, {276, 622, 38, 38}, 375, 1, {272, 618, 46, 46}, 233, 207.5, 587, 204},
      // A reader narrower than the callout's cap: kept 8 inside, the arrow held 14 from its end.
      {"narrow", false, {171, 500, 38, 38}, 200, 1, {167, 496, 46, 46}, 184, 100, 465, 170},
      // The panel's row button on a 390-point phone: centred over the button, kept inside.
      {"panel",
       true,
       {260, 300, 92, 40},
       390,
       p,
       {260 - 6 * p, 300 - 6 * p, 92 + 12 * p, 40 + 12 * p},
       233 * p,
       390 - 116.5 * p - 8 * p,
       300 - 6 * p - 6 * p - 35 * p,
       116.5 * p + 306 - (390 - 116.5 * p - 8 * p)},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const auto g = tc.panel ? texturePanelCalloutGeometry(tc.button, tc.readerWidth, tc.scale)
                            : textureToolbarCalloutGeometry(tc.button, tc.readerWidth, tc.scale);
    EXPECT_NEAR(g.hole.x(), tc.hole.x(), 1e-9);
    EXPECT_NEAR(g.hole.y(), tc.hole.y(), 1e-9);
    EXPECT_NEAR(g.hole.width(), tc.hole.width(), 1e-9);
    EXPECT_NEAR(g.width, tc.width, 1e-9);
    EXPECT_NEAR(g.height, 70 * tc.scale, 1e-9);
    EXPECT_NEAR(g.centre.x, tc.centreX, 1e-9);
    EXPECT_NEAR(g.centre.y, tc.centreY, 1e-9);
    EXPECT_NEAR(g.arrowX, tc.arrowX, 1e-9);
  }
}

// The tutorial's step in the open panel, rendered: once the "gems_diamond" row has been brought
// into view its button is the one place that takes a tap, and that tap chooses it and closes the
// panel, on a phone and on a pad.
TEST_F(GameTexturePanelTest, TheTutorialSpotlightInTheOpenPanelTakesTheTap) {
  for (const auto& device : {platform::DeviceProfile::phone(), platform::DeviceProfile::pad()}) {
    SCOPED_TRACE(device.screenHeight);
    auto c = content();
    c->model()->setTileTextureIndex(0);
    platform::ui::TestDriver driver(loop, device);
    auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(GameContentView(c)));
    driver.install(host);
    driver.advance(0.5);
    c->textureTutorialStage.set(TextureTutorialStage::panelSelection);
    c->showStyles.set(true);
    driver.advance(2.0);
    ASSERT_NE(host->findNode("tutorial.textureSpotlight"), nullptr) << "the panel stays dimmed";
    // Where a person taps: the row's button, at the row's trailing end.
    auto* row = host->findNode("texturePanel.row.gems_diamond");
    ASSERT_NE(row, nullptr);
    const auto frame = host->windowFrame(*row);
    const double p = texturePanelScale({device.screenWidth, device.screenHeight});
    driver.tap({frame.maxX() - (8 + 46) * p, frame.midY()});
    driver.advance(1.5);
    EXPECT_EQ(c->model()->tileTextureIndex.get(), gemsDiamondTextureIndex());
    EXPECT_FALSE(c->showStyles.get()) << "the choice closed the panel";
    EXPECT_EQ(c->textureTutorialStage.get(), TextureTutorialStage::wandButton) << "the tutorial goes on to the wand";
  }
}

}  // namespace
}  // namespace dotwell::test
