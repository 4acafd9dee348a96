// Goldens of the reward panels on a 375 × 812 phone with its safe area (47 top, 34 bottom): the
// refill panel of the bucket, the panel that retries failed spends, and the refill-more and
// collect-more sheets, each settled after its entrance, with the English texts.
#include <Rewards/RewardPanels.h>
#include <Rewards/RewardSheets.h>

#include "RewardsTestTexts.h"
#include "ScriptedBoosters.h"

#include <Game/GameServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

class RewardPanelGoldenTest : public ::testing::Test {
 protected:
  RewardPanelGoldenTest() {
    GameServices services;
    services.boosters = boosters;
    services.ads = ads;
    GameServices::setShared(std::move(services));
    installEnglishTexts();
  }
  ~RewardPanelGoldenTest() override {
    host.reset();
    loop.runUntilIdle();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    GameServices::reset();
    OverlayStrings::setLookup({});
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();

  /// Shows `panel` over a light screen, lets it settle and renders the whole screen.
  platform::ui::Bitmap render(decl::AnyView panel) {
    // The last driver goes first: it puts back the device it replaced, which would otherwise undo
    // the new driver's device.
    host.reset();
    driver.reset();
    driver = std::make_unique<platform::ui::TestDriver>(
        loop, platform::ui::TestDriver::customDevice({375, 812}, 1, {.top = 47, .bottom = 34}));
    host = std::make_shared<decl::HostingView>(
        decl::ZStack({decl::AnyView(platform::ui::Color::rgb(236, 240, 244)).ignoresSafeArea(), std::move(panel)})
            .environment<DesignScaleKey>(1)
            .environment<ScreenSizeKey>({375, 812}));
    driver->install(host);
    driver->settle();
    driver->advance(1.5);
    return driver->render();
  }
  void expectGolden(const platform::ui::Bitmap& frame, const std::string& name) {
    EXPECT_TRUE(platform::test::matchesGoldenImage(frame,
                                                   platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                                   std::filesystem::path(DOTWELL_REWARDS_ACTUAL_DIR) / (name + ".png"),
                                                   {.pixel = 2, .looseShare = 0.01, .block = 4}))
        << name;
  }

  platform::test::TestLoop loop;
  std::shared_ptr<ScriptedBoosters> boosters = std::make_shared<ScriptedBoosters>();
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;
};

TEST_F(RewardPanelGoldenTest, RefillPanelOfTheBucket) {
  expectGolden(render(RefillBonusPanelView(BoardTool::bucket, [] {})), "refill_panel_bucket");
}

TEST_F(RewardPanelGoldenTest, RetryFailedSpendsPanel) {
  expectGolden(render(RetryValidateBonusSpendsPanelView([] {}, [] {})), "retry_spends_panel");
}

TEST_F(RewardPanelGoldenTest, RefillMoreAndCollectMoreSheets) {
  expectGolden(render(RefillMoreBonusView(BoardTool::bomb, 2)), "refill_more_sheet_bomb");
  expectGolden(render(CollectMoreBonusView(BoardTool::fireworks, 6)), "collect_more_sheet_fireworks");
}

}  // namespace
}  // namespace dotwell::test
