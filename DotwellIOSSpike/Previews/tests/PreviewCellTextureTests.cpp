// The cell texture of a drawing preview: its alpha codes in every save state, its upside-down
// row order, short and long rows, palette keys, and the drawings that get no texture at all.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewTextureCache.h>

#include <Platform/GPU/Texture.h>

#include <gtest/gtest.h>

namespace dotwell {
namespace {

using test::Texel;
using test::texelAt;

// Row 0: a numbered red cell, a background red cell, an empty cell, a numbered green cell
// (key written "+2"). Row 1 is short: a numbered cell without a palette colour ("three" is no
// key), then nothing.
PreviewPost fixture() {
  return test::makePost("post", {{1, -1, 0, 2}, {3}}, {{"1", "#ff0000"}, {"+2", "#00ff00"}, {"three", "#0000ff"}});
}

constexpr int kRedGrey = 76;     // 0.299 × 255, truncated
constexpr int kGreenGrey = 149;  // 0.587 × 255, truncated

TEST(PreviewCellTexture, AlphaCodesFollowTheSaveState) {
  struct Case {
    const char* name;
    PreviewSaveState state;
    Texel red, redBackground, green;
  } cases[] = {
      {"unstarted",
       PreviewSaveState::unstarted(),
       {kRedGrey, kRedGrey, kRedGrey, 191},
       {kRedGrey, kRedGrey, kRedGrey, 63},
       {kGreenGrey, kGreenGrey, kGreenGrey, 191}},
      // Nothing painted looks exactly like unstarted.
      {"p0",
       PreviewSaveState::inProgress({}),
       {kRedGrey, kRedGrey, kRedGrey, 191},
       {kRedGrey, kRedGrey, kRedGrey, 63},
       {kGreenGrey, kGreenGrey, kGreenGrey, 191}},
      // Cells 0 and 1 painted: in colour; the unpainted green cell is dimmed grey.
      {"painted 0 and 1",
       PreviewSaveState::inProgress({1, 0}),
       {255, 0, 0, 191},
       {255, 0, 0, 63},
       {kGreenGrey, kGreenGrey, kGreenGrey, 127}},
      // Only cell 3 painted: the others are dimmed; a background cell dims to alpha 0.
      {"painted 3",
       PreviewSaveState::inProgress({3}),
       {kRedGrey, kRedGrey, kRedGrey, 127},
       {kRedGrey, kRedGrey, kRedGrey, 0},
       {0, 255, 0, 191}},
      {"complete", PreviewSaveState::complete(), {255, 0, 0, 191}, {255, 0, 0, 63}, {0, 255, 0, 191}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = DrawingPreviewRenderer::cellImage(fixture(), c.state);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 2);
    // The first matrix row is the last texture row.
    EXPECT_EQ(texelAt(image->texels, 4, 0, 1), c.red);
    EXPECT_EQ(texelAt(image->texels, 4, 1, 1), c.redBackground);
    EXPECT_EQ(texelAt(image->texels, 4, 2, 1), (Texel{255, 255, 255, 0}));
    EXPECT_EQ(texelAt(image->texels, 4, 3, 1), c.green);
    // A cell without a palette colour is transparent white; past the short row, transparent black.
    EXPECT_EQ(texelAt(image->texels, 4, 0, 0), (Texel{255, 255, 255, 0}));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(texelAt(image->texels, 4, x, 0), (Texel{0, 0, 0, 0}));
  }
}

TEST(PreviewCellTexture, ShapeAndPaletteEdges) {
  // A row longer than the first is cut; a one-row drawing is one texel high; white stays 255.
  const auto post = test::makePost("p", {{1, 1}, {1, 1, 1, 1}}, {{"1", "#fff"}, {"07", "#000000"}});
  const auto image = DrawingPreviewRenderer::cellImage(post, PreviewSaveState::unstarted());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->texels.size(), 2u * 2u * 4u);
  EXPECT_EQ(texelAt(image->texels, 2, 1, 0), (Texel{255, 255, 255, 191}));

  const auto oneRow = DrawingPreviewRenderer::cellImage(test::makePost("q", {{7, -7}}, {{"07", "#102030"}}),
                                                        PreviewSaveState::complete());
  ASSERT_TRUE(oneRow);
  EXPECT_EQ(oneRow->height, 1);
  EXPECT_EQ(texelAt(oneRow->texels, 2, 0, 0), (Texel{0x10, 0x20, 0x30, 191}));
  EXPECT_EQ(texelAt(oneRow->texels, 2, 1, 0), (Texel{0x10, 0x20, 0x30, 63}));
}

TEST(PreviewCellTexture, DrawingsWithoutCellsOrBeyondTheCapGetNone) {
  PreviewPost noMatrix{"a", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  const auto emptyFirstRow = test::makePost("b", {{}, {1, 2}}, {});
  const auto noRows = test::makePost("c", {}, {});
  // A long first row over many empty rows: its buffer would dwarf the matrix itself.
  std::vector<std::vector<std::int64_t>> wide(3000);
  wide[0].assign(3000, 1);
  const auto beyondCap = test::makePost("d", std::move(wide), {{"1", "#ffffff"}});
  for (const PreviewPost* post : std::vector<const PreviewPost*>{&noMatrix, &emptyFirstRow, &noRows, &beyondCap})
    EXPECT_FALSE(DrawingPreviewRenderer::cellImage(*post, PreviewSaveState::complete())) << post->postId;
  EXPECT_FALSE(
      DrawingPreviewRenderer::buildTexture(noMatrix, PreviewSaveState::complete(), platform::gpu::Device::shared()));
}

TEST(PreviewCellTexture, TwoProgressStatesWithTheSameCountGetTheirOwnTextures) {
  DrawingPreviewRenderer::textureCache().removeAll();
  const auto post = test::makePost("same-count", {{1, 1}}, {{"1", "#ff0000"}});
  auto& device = platform::gpu::Device::shared();
  const auto left = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({0}), device);
  const auto right = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({1}), device);
  ASSERT_TRUE(left && right);
  EXPECT_NE(left, right);
  EXPECT_EQ(texelAt(left->readBytes(), 2, 0, 0), (Texel{255, 0, 0, 191}));
  EXPECT_EQ(texelAt(right->readBytes(), 2, 0, 0), (Texel{kRedGrey, kRedGrey, kRedGrey, 127}));
  // The same state again is the cached texture.
  EXPECT_EQ(DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::inProgress({0}), device), left);
  EXPECT_EQ(DrawingPreviewRenderer::textureCache().totalCost(), 2u * 8u);
}

}  // namespace
}  // namespace dotwell
