// A shown preview's GPU pixels follow the scale it is shown at: the device's headless, a window
// host's otherwise (1 on a normal screen, 2 on a dense one), and it draws again when that changes.
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewGPU.h>

#include "PreviewsTestSupport.h"

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <gtest/gtest.h>

#include <optional>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;

TEST(PreviewPixelScaleTest, APreviewsDrawableIsItsSizeAtTheScaleItIsShownAt) {
  struct Case {
    std::optional<double> hostScale;
    double pixelsPerPoint;
  };
  // Headless the device's 3; then a window on a normal screen, a dense one, the phone's own
  // density, and headless again once the window is gone.
  const Case cases[] = {{std::nullopt, 3}, {1, 1}, {2, 2}, {3, 3}, {1, 1}, {std::nullopt, 3}};
  platform::test::TestLoop loop;
  {
    platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 200}, 3));
    auto post = test::makePost("scale", {{1, 2}, {2, 1}}, {{"1", "#FF0000"}, {"2", "#0000FF"}});
    auto host = std::make_shared<decl::HostingView>(
        decl::AnyView(AnimatedDrawingPreview(post, PreviewSaveState::inProgress({0}), 0, false)).frame(110, 110));
    driver.install(host);
    driver.settle();
    const auto found = driver.findAll(
        [](const platform::ui::View& v) { return dynamic_cast<const platform::ui::GPUContentView*>(&v) != nullptr; });
    ASSERT_EQ(found.size(), 1u);
    const auto& source = static_cast<platform::ui::GPUContentView*>(found[0])->source();
    auto* gpu = dynamic_cast<platform::gpu::GPUView*>(source.get());
    ASSERT_NE(gpu, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.hostScale ? *c.hostScale : 0);
      platform::ui::DisplayScale::setHostScale(c.hostScale);
      const auto framesBefore = gpu->presentedFrameCount();
      const platform::ui::Size want{110 * c.pixelsPerPoint, 110 * c.pixelsPerPoint};
      const bool resized = gpu->drawableSize() != want;
      (void)driver.render();
      driver.settle();
      PreviewGPU::shared().device().waitUntilIdle();
      driver.settle();
      EXPECT_EQ(gpu->drawableSize(), want);
      EXPECT_EQ(gpu->currentFrameBuffer() ? gpu->currentFrameBuffer()->width() : 0, static_cast<int>(want.width))
          << "the frame shown is one drawn at the new size";
      if (resized) {
        EXPECT_GT(gpu->presentedFrameCount(), framesBefore);
      }
    }
    platform::ui::DisplayScale::setHostScale(std::nullopt);
    test::takeDownShownPreviews(driver, host);
  }
  loop.runUntilIdle();
}

}  // namespace
}  // namespace dotwell
