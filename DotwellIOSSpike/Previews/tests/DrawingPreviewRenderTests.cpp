// Drawing previews rendered for real on llvmpipe: colours by save state, the drawing fitted and
// centred in the view, and frames that present nothing.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewRenderer.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace dotwell {
namespace {

constexpr std::int64_t kClassic = 6;  // white fallback tile, hardly any jitter: exact colours

class DrawingPreviewRenderTest : public ::testing::Test {
 protected:
  // Draws one frame of `post` in `state` into an 8 × 8 view and returns it, rows top first.
  std::shared_ptr<const platform::ui::Bitmap> render(const PreviewPost& post, const PreviewSaveState& state,
                                                     PreviewGPU& gpu, std::int64_t textureIndex = kClassic) {
    auto renderer = std::make_shared<DrawingPreviewRenderer>(post, state, textureIndex, false, gpu);
    view = platform::gpu::GPUView::make(&gpu.device());
    view->setDelegate(renderer);
    view->setDrawableSize({8, 8});
    view->draw();
    gpu.device().waitUntilIdle();
    return view->currentFrame();
  }

  static void expectNear(platform::ui::Bitmap::RGBA actual, std::array<int, 4> expected, const char* where) {
    const int got[4] = {actual.r, actual.g, actual.b, actual.a};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 3) << where << " channel " << i;
  }

  platform::test::TestLoop loop;
  test::PlainPreviewGPU plain;
  std::shared_ptr<platform::gpu::GPUView> view;
  // Top row red then blue, bottom row blue then red.
  PreviewPost checker = test::makePost("checker", {{1, 2}, {2, 1}}, {{"1", "#ff0000"}, {"2", "#0000ff"}});
};

TEST_F(DrawingPreviewRenderTest, CellsShowInColourGreyOrWashedOutByState) {
  struct Case {
    const char* name;
    PreviewSaveState state;
    std::array<int, 4> topLeft, topRight, bottomRight;
  } cases[] = {
      {"complete", PreviewSaveState::complete(), {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}},
      {"unstarted", PreviewSaveState::unstarted(), {76, 76, 76, 255}, {29, 29, 29, 255}, {76, 76, 76, 255}},
      // The painted red cell in colour; cells still to paint are washed-out grey.
      {"top left painted",
       PreviewSaveState::inProgress({0}),
       {255, 0, 0, 255},
       {153, 153, 153, 255},
       {174, 174, 174, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = render(checker, c.state, plain.gpu);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), 8);
    expectNear(frame->pixel(1, 1), c.topLeft, "top left");
    expectNear(frame->pixel(6, 1), c.topRight, "top right");
    // The first matrix row is drawn at the top: the bottom row ends with the top row's first colour.
    expectNear(frame->pixel(6, 6), c.bottomRight, "bottom right");
  }
}

TEST_F(DrawingPreviewRenderTest, AWideDrawingIsCentredWithTransparentBandsAndEmptyCellsStayClear) {
  const auto wide = test::makePost("wide", {{1, 0}}, {{"1", "#00ff00"}});
  const auto frame = render(wide, PreviewSaveState::complete(), plain.gpu);
  ASSERT_TRUE(frame);
  expectNear(frame->pixel(1, 0), {0, 0, 0, 0}, "band above");
  expectNear(frame->pixel(1, 3), {0, 255, 0, 255}, "cell");
  expectNear(frame->pixel(6, 3), {0, 0, 0, 0}, "empty cell");
  expectNear(frame->pixel(1, 7), {0, 0, 0, 0}, "band below");
}

TEST_F(DrawingPreviewRenderTest, WithoutCellsOrWithAnIndexOutsideTheTableNothingIsPresented) {
  PreviewPost noMatrix{"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_FALSE(render(noMatrix, PreviewSaveState::complete(), plain.gpu));
  EXPECT_EQ(view->presentedFrameCount(), 0u);
  for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{20}}) {
    EXPECT_FALSE(render(checker, PreviewSaveState::complete(), plain.gpu, index)) << index;
    EXPECT_EQ(view->presentedFrameCount(), 0u);
  }
}

TEST_F(DrawingPreviewRenderTest, PackageTilesAndShadersDrawTheDrawingsColours) {
  const auto frame = render(checker, PreviewSaveState::complete(), PreviewGPU::shared(), 0);
  ASSERT_TRUE(frame);
  const auto red = frame->pixel(1, 1);
  const auto blue = frame->pixel(6, 1);
  EXPECT_EQ(red.a, 255);
  EXPECT_GT(red.r, red.g);
  EXPECT_GT(red.r, red.b);
  EXPECT_GT(blue.b, blue.r);
  EXPECT_GT(blue.b, blue.g);
}

// A warm-up draws through what a preview of its tile draws with (the tile's image is loaded and,
// where the device computes cells' values, a values pass runs), into a texture of its own: a
// preview drawn afterwards shows exactly the pixels it shows without one. An index outside the
// table draws nothing.
TEST_F(DrawingPreviewRenderTest, AWarmUpDrawsWhatAPreviewOfItsTileDrawsWithAndLeavesItsPicturesAsTheyAre) {
  test::PlainPreviewGPU warmed;
  DrawingPreviewRenderer::warmUp(warmed.gpu, 20, false);
  DrawingPreviewRenderer::warmUp(warmed.gpu, -1, true);
  warmed.gpu.device().waitUntilIdle();
  EXPECT_EQ(warmed.gpu.tileCacheCount(), 0u);
  EXPECT_EQ(warmed.gpu.cellValuesCount(), 0u);
  for (const bool secret : {false, true}) DrawingPreviewRenderer::warmUp(warmed.gpu, kClassic, secret);
  warmed.gpu.device().waitUntilIdle();
  EXPECT_EQ(warmed.gpu.tileCacheCount(), 1u);
  if (warmed.gpu.computesCellValues()) {
    EXPECT_GT(warmed.gpu.cellValuesCount(), 0u);
  }

  for (const auto& state : {PreviewSaveState::complete(), PreviewSaveState::inProgress({0})}) {
    const auto fresh = render(checker, state, plain.gpu);
    const auto afterWarmUp = render(checker, state, warmed.gpu);
    ASSERT_TRUE(fresh && afterWarmUp);
    ASSERT_EQ(fresh->height(), afterWarmUp->height());
    ASSERT_EQ(fresh->stride(), afterWarmUp->stride());
    const auto bytes = static_cast<std::size_t>(fresh->stride()) * static_cast<std::size_t>(fresh->height());
    EXPECT_TRUE(std::equal(fresh->data(), fresh->data() + bytes, afterWarmUp->data()));
  }
}

}  // namespace
}  // namespace dotwell
