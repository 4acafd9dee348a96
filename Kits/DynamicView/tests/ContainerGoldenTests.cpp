// The sample configuration's step container shown headless as a whole screen (background and
// foreground layers, the page, the page dots) on its first page and after moving on, compared
// with the reference PNGs in tests/golden.
#include "ContainerTestSupport.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/OrvikDynamicViewManager.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

TEST(ContainerGolden, StepsRenderAsTheirReferences) {
  DynamicView::resetForTesting();
  OrvikDynamicViewManager::resetForTesting();
  platform::test::TestLoop loop;
  ui::TestDriver driver(loop, ui::TestDriver::customDevice({390, 844}, 1));
  const auto container = testing::sampleContainerTitled("Steps");
  ASSERT_TRUE(container);
  auto presenter = std::make_shared<testing::RecordingPresenter>();
  auto vc = OrvikDynamicViewManager::instance().viewControllerForPageContainer(*container, presenter, {}, {}, {}, {},
                                                                               presenter);
  ASSERT_TRUE(vc);
  driver.install(vc);
  driver.settle();
  const fs::path golden = platform::test::sourceFolder(__FILE__) / "golden";
  const auto matches = [&](const char* name) {
    return platform::test::matchesGoldenImage(driver.render(), golden / (std::string(name) + ".png"),
                                              fs::path("golden-actual") / (std::string(name) + ".png"),
                                              {.pixel = 24, .looseShare = 0.03, .block = 24});
  };
  EXPECT_TRUE(matches("container_steps_first"));
  vc->onRequestNext();
  loop.advance(std::chrono::milliseconds(200));  // half way through the slide
  EXPECT_TRUE(matches("container_steps_moving"));
  loop.advance(std::chrono::seconds(1));
  driver.settle();
  EXPECT_TRUE(matches("container_steps_second"));
}

}  // namespace
}  // namespace orvik
