// A preview's GPU view lives while the preview is in the tree: a tile scrolled out of a lazy list
// keeps its view state but lets go of its GPU view (its render targets and read-back frame), and
// is drawn again when it comes back.
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewGPU.h>

#include "PreviewsTestSupport.h"

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {
namespace {

namespace decl = platform::ui::decl;

// Scrolls a lazy list of 100-point tiles to its end and back, and checks which GPU views are alive
// at each stop. The list's body hands its offset binding to a shared probe, and the test scrolls
// by setting that binding from outside. After each scroll the same settling rounds run before
// anything is read, so the checks see finished frames and released views. Views from the first
// stop are remembered only weakly, so their expiry shows that nothing else holds them.
constexpr int kTiles = 20;
constexpr double kTileSide = 100;

struct ListProbe {
  // Empty until body() has run, so the test dereferences it only after the host is installed and
  // settled.
  std::optional<decl::Binding<platform::ui::Point>> offset;
};

struct PreviewList : decl::View<PreviewList> {
  std::shared_ptr<ListProbe> probe;
  decl::State<platform::ui::Point> offset{};
  decl::AnyView body() const {
    probe->offset = offset.binding();
    std::vector<int> indices(kTiles);
    for (int i = 0; i < kTiles; ++i) indices[static_cast<std::size_t>(i)] = i;
    const decl::AnyView rows = decl::ForEach(
        indices, [](int i) { return i; },
        [](int i) {
          auto post = test::makePost("tile-" + std::to_string(i), {{1, 2}, {2, 1}},
                                     {{"1", "#FF0000"}, {"2", "#0000FF"}});
          return decl::AnyView(AnimatedDrawingPreview(post, PreviewSaveState::unstarted(), 0, false))
              .frame(kTileSide, kTileSide)
              .accessibilityIdentifier("tile-" + std::to_string(i));
        });
    decl::ScrollOptions options;
    options.offset = offset.binding();
    return decl::ScrollView(decl::LazyVStack({rows}, 0), options);
  }
};

/// The GPU views shown by the screen's preview content views.
std::vector<std::shared_ptr<platform::gpu::GPUView>> shownGPUViews(platform::ui::TestDriver& driver) {
  // The result holds owning pointers: a caller that keeps it keeps the GPU views alive, so it must
  // be dropped before expiry is checked.
  std::vector<std::shared_ptr<platform::gpu::GPUView>> views;
  for (auto* view : driver.findAll([](const platform::ui::View& v) {
         return dynamic_cast<const platform::ui::GPUContentView*>(&v) != nullptr;
       })) {
    const auto& source = static_cast<platform::ui::GPUContentView*>(view)->source();
    if (auto gpu = std::dynamic_pointer_cast<platform::gpu::GPUView>(source)) views.push_back(gpu);
  }
  return views;
}

TEST(PreviewLifetimeTest, ATileScrolledOutOfALazyListLetsGoOfItsGPUViewAndIsDrawnAgainOnItsReturn) {
  platform::test::TestLoop loop;
  {
    // At 300 points high, three 100-point tiles fill the screen; at scale 1, a tile's frame is 100
    // pixels wide.
    platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({200, 300}, 1));
    auto probe = std::make_shared<ListProbe>();
    auto host = std::make_shared<decl::HostingView>(decl::AnyView(PreviewList{{}, probe}));
    driver.install(host);
    // Repeats because finished GPU work can leave more for the loop, which in turn can call for
    // another render. The last settle handles what the final wait left behind.
    const auto settle = [&] {
      for (int i = 0; i < 3; ++i) {
        (void)driver.render();
        driver.settle();
        PreviewGPU::shared().device().waitUntilIdle();
      }
      driver.settle();
    };
    settle();
    std::vector<std::weak_ptr<platform::gpu::GPUView>> weakFirst;
    {
      const auto first = shownGPUViews(driver);
      ASSERT_GE(first.size(), 3u) << "the tiles on screen show their previews";
      ASSERT_LT(first.size(), static_cast<std::size_t>(kTiles)) << "a lazy list builds only what is near the view";
      for (const auto& gpu : first) {
        EXPECT_GT(gpu->presentedFrameCount(), 0u);
        weakFirst.push_back(gpu);
      }
    }

    // Twenty tiles make 2000 points, so the clamp stops at 2000 - 300 = 1700, far from the first
    // tiles.
    probe->offset->set({0, kTileSide * kTiles});  // clamped to the end
    settle();
    for (std::size_t i = 0; i < weakFirst.size(); ++i)
      EXPECT_TRUE(weakFirst[i].expired()) << "tile " << i << " kept its GPU view after it left the list";
    EXPECT_FALSE(shownGPUViews(driver).empty()) << "the tiles at the end show theirs";

    probe->offset->set({0, 0});
    settle();
    const auto back = shownGPUViews(driver);
    // The same offset must give the same number of views as at the start.
    ASSERT_EQ(back.size(), weakFirst.size()) << "the first tiles show a preview again";
    for (const auto& gpu : back) {
      EXPECT_GT(gpu->presentedFrameCount(), 0u) << "a tile that came back is drawn again";
      const auto frame = gpu->currentFrameBuffer();
      EXPECT_TRUE(frame && frame->width() == static_cast<int>(kTileSide));
    }

    test::takeDownShownPreviews(driver, host);
  }
  // Runs after the driver is destroyed but while the loop still exists, so work left by the
  // teardown can finish.
  loop.runUntilIdle();
}

}  // namespace
}  // namespace dotwell
