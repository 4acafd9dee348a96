// The frame that ends a launch: the catalog's first tile on screen with the pictures of its tiles
// drawn. Only the tiles' own pictures count, so a screen kept mounted under the catalog (its
// previews paused, never drawing) cannot hold the launch back for ever. Work the launch hands over
// for after that frame waits for it, in order, and for a bounded time only.
#include <Shell/main/CatalogFirstFrame.h>

#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dotwell::test {
namespace {

namespace ui = platform::ui;
namespace decl = platform::ui::decl;

// A source whose frame arrives when the test says.
struct TestSource : ui::GPUContentSource {
  std::shared_ptr<const ui::Bitmap> frame;
  std::shared_ptr<const ui::Bitmap> currentFrame() override { return frame; }
  ui::Size pixelSize() const override { return {8, 8}; }
};

std::shared_ptr<ui::GPUContentView> picture(bool hasFrame) {
  auto view = std::make_shared<ui::GPUContentView>();
  auto source = std::make_shared<TestSource>();
  if (hasFrame) source->frame = std::make_shared<ui::Bitmap>(8, 8);
  view->setSource(source);
  return view;
}

TEST(CatalogFirstFrameTest, CountsOnlyThePicturesOfTheTilesOnScreen) {
  struct Case {
    const char* name;
    bool tileDrawn;
    bool pictureUnderTile;  // another screen's paused preview, lying under the tile, never drawn
    bool tileOffScreen;
    bool tileHasPicture;
    bool shown;
  };
  const Case cases[] = {
      {"the tile's picture drawn", true, false, false, true, true},
      {"a picture of another screen under the tile", true, true, false, true, true},
      {"the tile's picture not drawn yet", false, false, false, true, false},
      {"the first tile below the screen", true, false, true, true, false},
      {"a tile without a picture yet", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::test::TestLoop loop;
    ui::TestDriver driver{loop, ui::TestDriver::customDevice({200, 300}, 1)};
    std::vector<decl::AnyView> layers;
    if (c.pictureUnderTile) layers.push_back(decl::Hosted(picture(false)).frame(100, 100));
    auto tile = c.tileHasPicture ? decl::Hosted(picture(c.tileDrawn)).frame(100, 100)
                                 : decl::AnyView(ui::Color::rgb(0, 0, 255)).frame(100, 100);
    // The catalog scrolls: a tile below the screen is laid out there, out of sight.
    auto above = decl::AnyView(ui::Color::clear()).frame(100, c.tileOffScreen ? 1000 : 0);
    layers.push_back(decl::ScrollView(
        decl::VStack({above, decl::VStack({tile}, 0).accessibilityIdentifier("catalog.tile.first")}, 0)));
    auto host = std::make_shared<decl::HostingView>(decl::ZStack(std::move(layers), decl::Alignment::top()));
    driver.install(host);
    driver.settle();
    driver.render();
    EXPECT_EQ(tilesShownWithDrawnPictures({"catalog.tile.first", "catalog.tile.second"}), c.shown);
  }
}

// What waits for the first frame runs once it is shown, in the order it was handed over, and what
// comes after it runs at once; a launch that never shows the catalog (the onboarding, a drawing
// opened at start) still runs it, at the time limit and not before.
TEST(CatalogFirstFrameTest, WorkAfterTheFirstFrameWaitsForItInOrderAndForABoundedTime) {
  for (const bool frameShown : {true, false}) {
    SCOPED_TRACE(frameShown ? "the catalog's first frame shown" : "no catalog frame");
    platform::test::TestLoop loop;
    dropWorkAfterCatalogFirstFrame();
    std::vector<int> ran;
    afterCatalogFirstFrame([&ran] { ran.push_back(1); });
    afterCatalogFirstFrame([&ran] { ran.push_back(2); });
    loop.advance(kAfterFirstFrameLongestWait - std::chrono::seconds(1));
    EXPECT_TRUE(ran.empty()) << "it waits for the frame";
    if (frameShown) {
      catalogFirstFrameShown();
      EXPECT_EQ(ran, (std::vector<int>{1, 2}));
      afterCatalogFirstFrame([&ran] { ran.push_back(3); });
      loop.runUntilIdle();
      EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "after the frame, at once";
    } else {
      loop.advance(std::chrono::seconds(1));
      EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "at the time limit";
    }
    loop.advance(kAfterFirstFrameLongestWait);
    catalogFirstFrameShown();
    loop.runUntilIdle();
    EXPECT_EQ(ran.size(), frameShown ? 3u : 2u) << "each piece once";
    dropWorkAfterCatalogFirstFrame();
  }
}

// At quit the work still waiting is dropped: its time limit does not fire on a loop that is gone.
TEST(CatalogFirstFrameTest, WorkStillWaitingAtQuitIsDropped) {
  platform::test::TestLoop loop;
  dropWorkAfterCatalogFirstFrame();
  bool ran = false;
  afterCatalogFirstFrame([&ran] { ran = true; });
  dropWorkAfterCatalogFirstFrame();
  loop.advance(kAfterFirstFrameLongestWait * 2);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace dotwell::test
