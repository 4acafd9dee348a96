// The cell-animation renderer: the texels of the drawing and of the frames' diffs, and the frame
// cycle stepped by durations on the virtual clock through a running GPU view.
#include "PreviewsTestSupport.h"

#include <Previews/PixelCellAnimationRenderer.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Texture.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>

namespace dotwell {
namespace {

using namespace std::chrono_literals;
using test::Texel;
using test::texelAt;

std::shared_ptr<const PixelCellAnimation> animationOf(std::vector<PixelCellAnimationFrame> frames,
                                                      std::map<std::int32_t, std::string> colorsAdded = {}) {
  auto a = std::make_shared<PixelCellAnimation>();
  a->frames = std::move(frames);
  a->colorsAdded = std::move(colorsAdded);
  return a;
}

class CellAnimationRendererTest : public ::testing::Test {
 protected:
  std::shared_ptr<PixelCellAnimationRenderer> renderer(const PreviewPost& post,
                                                       std::shared_ptr<const PixelCellAnimation> animation,
                                                       bool completed, std::int64_t textureIndex = 6) {
    return std::make_shared<PixelCellAnimationRenderer>(post, std::move(animation), completed, textureIndex, false,
                                                        plain.gpu);
  }
  // The texel of matrix cell (row, col) in the renderer's working buffer.
  static Texel cell(const PixelCellAnimationRenderer& r, int row, int col) {
    return texelAt(r.workingBuffer(), r.cols(), col, r.rows() - 1 - row);
  }

  platform::test::TestLoop loop;
  test::PlainPreviewGPU plain;
};

TEST_F(CellAnimationRendererTest, DrawingTexelsInGreyOrCompleted) {
  // Keys: "07" is 7, "a1" is no key; the animation's colour for 3 replaces the drawing's.
  const auto post = test::makePost("anim", {{7, 0, -3}, {9, 3}},
                                   {{"07", "#ff0000"}, {"a1", "#00ff00"}, {"3", "#000000"}});
  const auto animation = animationOf({}, {{3, "#0000ff"}});
  struct Case {
    bool completed;
    Texel red, empty, background3, missing, shortRow;
  } cases[] = {
      {false, {76, 76, 76, 191}, {255, 255, 255, 64}, {29, 29, 29, 64}, {0, 0, 0, 0}, {255, 255, 255, 64}},
      {true, {255, 0, 0, 191}, {255, 255, 255, 0}, {0, 0, 255, 64}, {0, 0, 0, 0}, {255, 255, 255, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.completed ? "completed" : "grey");
    auto r = renderer(post, animation, c.completed);
    r->buildTextureIfNeeded();
    ASSERT_TRUE(r->texture());
    EXPECT_EQ(cell(*r, 0, 0), c.red);
    EXPECT_EQ(cell(*r, 0, 1), c.empty);
    EXPECT_EQ(cell(*r, 0, 2), c.background3);
    EXPECT_EQ(cell(*r, 1, 0), c.missing);   // 9 has no colour: left at zero
    EXPECT_EQ(cell(*r, 1, 2), c.shortRow);  // past a short row the cell is empty
    EXPECT_EQ(r->texture()->readBytes(), r->baseBuffer());
  }
}

TEST_F(CellAnimationRendererTest, FramesReplaceOnlyTheirCellsAndSkipDiffsOutsideTheDrawing) {
  const auto post = test::makePost("anim", {{1, 1}, {1, 1}}, {{"1", "#ffffff"}, {"2", "#ff0000"}});
  const auto animation = animationOf({
      {10, {{0, 0, 2}, {2, 0, 2}, {0, -1, 2}}},  // row 2 of 2 rows and column −1 are skipped
      {10, {{1, 1, 0}}},
  });
  auto r = renderer(post, animation, true);
  r->buildTextureIfNeeded();
  const auto base = r->baseBuffer();
  r->stepFrames(100.0);
  EXPECT_EQ(r->appliedFrame(), 0);
  EXPECT_EQ(cell(*r, 0, 0), (Texel{255, 0, 0, 191}));
  auto expected = base;
  std::copy_n(r->workingBuffer().begin() + 8, 4, expected.begin() + 8);  // row 0 col 0 is texture row 1
  EXPECT_EQ(r->workingBuffer(), expected);

  r->stepFrames(100.005);  // not due yet
  EXPECT_EQ(r->appliedFrame(), 0);
  r->stepFrames(100.010);
  EXPECT_EQ(r->appliedFrame(), 1);
  // Not cumulative: frame 0's cell is back to the drawing's own texel.
  EXPECT_EQ(cell(*r, 0, 0), (Texel{255, 255, 255, 191}));
  EXPECT_EQ(cell(*r, 1, 1), (Texel{255, 255, 255, 0}));
  EXPECT_EQ(r->texture()->readBytes(), r->workingBuffer());
}

TEST_F(CellAnimationRendererTest, AnAnimationWithoutFramesNeverUploadsAgain) {
  const auto post = test::makePost("still", {{1}}, {{"1", "#123456"}});
  auto r = renderer(post, animationOf({}), true);
  auto view = platform::gpu::GPUView::make(&plain.gpu.device());
  view->setDelegate(r);
  view->setDrawableSize({4, 4});
  loop.advance(1s);
  EXPECT_EQ(r->uploadCount(), 1u);
  EXPECT_EQ(r->workingBuffer(), r->baseBuffer());
}

TEST_F(CellAnimationRendererTest, FramesFollowTheirDurationsInALoopOnTheVirtualClock) {
  // Frame i paints cell i red; frame 1 lasts 0 ms, which still holds it for one draw.
  const auto post = test::makePost("loop", {{1, 1, 1}}, {{"1", "#ffffff"}, {"2", "#ff0000"}});
  const auto animation = animationOf({{90, {{0, 0, 2}}}, {0, {{0, 1, 2}}}, {40, {{0, 2, 2}}}});
  auto r = renderer(post, animation, true);
  auto view = platform::gpu::GPUView::make(&plain.gpu.device());
  view->setDrawableSize({4, 4});
  view->setPreferredFramesPerSecond(60);
  auto frames = test::countFrames(*view, r);

  struct Seen {
    int frame;
    int draws;
  };
  std::vector<Seen> seen;
  for (int tick = 0; tick < 40; ++tick) {
    loop.advance(std::chrono::microseconds(16'667));
    if (frames->draws == 0) continue;
    // Exactly one cell is red, the one of the frame on show.
    int red = 0;
    for (int c = 0; c < 3; ++c) red += cell(*r, 0, c)[1] == 0 ? 1 : 0;
    EXPECT_EQ(red, 1);
    EXPECT_EQ(cell(*r, 0, r->appliedFrame())[1], 0);
    if (seen.empty() || seen.back().frame != r->appliedFrame()) seen.push_back({r->appliedFrame(), 0});
    ++seen.back().draws;
  }
  ASSERT_GE(seen.size(), 7u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].frame, static_cast<int>(i % 3)) << i;
  // At 60 draws a second: 90 ms is six draws, 0 ms one, 40 ms three.
  const int expectedDraws[] = {6, 1, 3};
  for (std::size_t i = 1; i + 1 < seen.size(); ++i)
    EXPECT_EQ(seen[i].draws, expectedDraws[i % 3]) << "frame " << seen[i].frame;
}

TEST_F(CellAnimationRendererTest, ATextureIndexOutsideTheTableDrawsNothing) {
  const auto post = test::makePost("idx", {{1}}, {{"1", "#ffffff"}});
  for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{20}}) {
    auto r = renderer(post, animationOf({{10, {}}}), false, index);
    auto view = platform::gpu::GPUView::make(&plain.gpu.device());
    view->setDelegate(r);
    view->setDrawableSize({4, 4});
    view->draw();
    plain.gpu.device().waitUntilIdle();
    EXPECT_EQ(view->presentedFrameCount(), 0u) << index;
    EXPECT_TRUE(r->texture());  // the cycle still runs; only the drawing is skipped
    r->setTextureIndex(6);
    view->draw();
    plain.gpu.device().waitUntilIdle();
    EXPECT_EQ(view->presentedFrameCount(), 1u) << index;
  }
}

}  // namespace
}  // namespace dotwell
