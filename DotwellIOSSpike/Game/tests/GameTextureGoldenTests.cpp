// Goldens of the texture panel in its bottom sheet and of the texture tutorial's two spotlights
// (the toolbar's menu button, the panel's row button) on a 375 × 812 phone with its safe area
// (47 top, 34 bottom), each settled after its entrance.
#include "GameTestFixture.h"

#include <Game/GameTexturePanel.h>
#include <Game/GameTextureTutorial.h>
#include <Previews/GyroSource.h>
#include <Previews/PreviewGPU.h>

#include <Platform/GPU/Device.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <filesystem>
#include <string>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Rect;

class GameTextureGoldenTest : public GameTest {
 protected:
  ~GameTextureGoldenTest() override {
    host.reset();
    // The swatches' last GPU frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
  }
  /// Shows `view` over a light screen, lets it settle and renders the whole screen.
  platform::ui::Bitmap render(decl::AnyView view) {
    // The swatches' shader clock counts from this test's start, whatever ran before it.
    GyroSource::resetShared();
    host = std::make_shared<decl::HostingView>(
        decl::ZStack({decl::AnyView(Color::rgb(236, 240, 244)).ignoresSafeArea(), std::move(view)}));
    driver.install(host);
    driver.settle();
    driver.advance(1.5);
    // The animated swatches draw at 30 frames a second and skip a tick whose previous frame is
    // still on the GPU; once it is idle, the next tick's frame is the one of that moment.
    for (int i = 0; i < 2; ++i) {
      PreviewGPU::shared().device().waitUntilIdle();
      loop.runUntilIdle();
      if (i == 0) driver.advance(1.0 / 30);
    }
    return driver.render();
  }
  void expectGolden(const platform::ui::Bitmap& frame, const std::string& name) {
    EXPECT_TRUE(platform::test::matchesGoldenImage(
        frame, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
        std::filesystem::path(DOTWELL_GAME_ACTUAL_DIR) / (name + ".png"), {.pixel = 2, .looseShare = 0.01, .block = 4}))
        << name;
  }
  platform::ui::TestDriver driver{loop,
                                  platform::ui::TestDriver::customDevice({375, 812}, 1, {.top = 47, .bottom = 34})};
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(GameTextureGoldenTest, TexturePanelInItsSheet) {
  auto c = content();
  auto model = c->model();
  expectGolden(render(IngameBottomSheetOverlay(
                   true, [] {},
                   [model](std::function<void()> close) {
                     return decl::AnyView(TexturePanel(
                         model, false, [] {}, std::move(close)));
                   })),
               "texture_panel_sheet");
}

TEST_F(GameTextureGoldenTest, ToolbarAndPanelSpotlights) {
  // The menu button where the tool row puts it on this phone, and a row button of the panel.
  expectGolden(
      render(TextureToolbarTutorialOverlay(Rect{233, 622, 38, 38}, 0.5, "Try a new look for your cells", [] {})),
      "texture_spotlight_toolbar");
  expectGolden(render(TexturePanelTutorialOverlay(Rect{260, 420, 92, 40}, "Tap to use this texture", [] {})),
               "texture_spotlight_panel");
}

}  // namespace
}  // namespace dotwell::test
