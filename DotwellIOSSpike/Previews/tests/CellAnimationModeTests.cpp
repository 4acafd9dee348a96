// A preview switching between its still picture and its cell animation, on the virtual clock: the
// animation plays at 60 frames a second whatever the tile texture or "-QRZStaticPreviews", the
// still picture goes back to its own rate, a renderer is kept across updates that change only the
// tile texture or the secret flag, and an inactive preview stays paused.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewDisplayLinks.h>
#include <Previews/PixelCellAnimationRenderer.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/UnityDrawingPreview.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kModeAnimatedTile = 1;  // "jelly_bubble": its noise moves
constexpr std::int64_t kModeStaticTile = 6;    // "classic"

class CellAnimationModeTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  test::PlainPreviewGPU plain;
  DrawingPreviewDisplayLinks links;
  PreviewPost post = test::makePost("d", {{1, 2}}, {{"1", "#ff0000"}, {"2", "#0000ff"}});
  std::shared_ptr<const PixelCellAnimation> clip = [] {
    auto a = std::make_shared<PixelCellAnimation>();
    a->width = 2;
    a->height = 1;
    return std::shared_ptr<const PixelCellAnimation>(a);
  }();

  void TearDown() override { setStaticPreviewsForced(false); }

  std::optional<CellAnimationInput> playing(const char* key, bool completed = false) const {
    return CellAnimationInput{clip, key, completed};
  }
};

TEST_F(CellAnimationModeTest, ModeSwitchesFollowTheAnimation) {
  struct Step {
    const char* name;
    std::int64_t tile;
    bool secret;
    bool active;
    std::optional<CellAnimationInput> animation;
    bool showsAnimation;
    bool paused;
    int fps;            // checked while running
    bool sameRenderer;  // as the previous step's
  };
  const std::vector<Step> steps = {
      {"still, static tile", kModeStaticTile, false, true, std::nullopt, false, true, 0, true},
      {"animation arrives", kModeStaticTile, false, true, playing("d|f|false"), true, false, 60, false},
      {"tile changes while playing", kModeAnimatedTile, false, true, playing("d|f|false"), true, false, 60, true},
      {"secret changes while playing", kModeAnimatedTile, true, true, playing("d|f|false"), true, false, 60, true},
      {"drawing completes: a new key", kModeAnimatedTile, true, true, playing("d|f|true", true), true, false, 60,
       false},
      {"inactive", kModeAnimatedTile, true, false, playing("d|f|true", true), true, true, 0, true},
      {"active again", kModeAnimatedTile, true, true, playing("d|f|true", true), true, false, 60, true},
      {"animation goes: animated tile at 30", kModeAnimatedTile, false, true, std::nullopt, false, false, 30, true},
      {"static tile again", kModeStaticTile, false, true, std::nullopt, false, true, 0, true},
  };
  UnityDrawingPreview preview(post, PreviewSaveState::unstarted(), kModeStaticTile, false, true, plain.gpu, links);
  preview.view()->setDrawableSize({8, 8});
  std::shared_ptr<PixelCellAnimationRenderer> previous;
  for (const auto& s : steps) {
    preview.update(post, PreviewSaveState::unstarted(), s.tile, s.secret, s.active, s.animation);
    loop.runUntilIdle();
    EXPECT_EQ(preview.isShowingAnimation(), s.showsAnimation) << s.name;
    EXPECT_EQ(preview.view()->isPaused(), s.paused) << s.name;
    if (!s.paused) {
      EXPECT_EQ(preview.view()->preferredFramesPerSecond(), s.fps) << s.name;
    }
    EXPECT_EQ(preview.animationRenderer() == previous, s.sameRenderer) << s.name;
    // The renderer is kept, untouched, while the still picture shows.
    if (const auto renderer = preview.animationRenderer(); renderer && s.showsAnimation) {
      EXPECT_EQ(renderer->textureIndex(), s.tile) << s.name;
      EXPECT_EQ(renderer->secret(), s.secret) << s.name;
    }
    previous = preview.animationRenderer();
  }
}

TEST_F(CellAnimationModeTest, StaticPreviewsSwitchLeavesAnimationsPlaying) {
  setStaticPreviewsForced(true);
  UnityDrawingPreview preview(post, PreviewSaveState::unstarted(), kModeAnimatedTile, false, true, plain.gpu, links);
  preview.view()->setDrawableSize({8, 8});
  loop.runUntilIdle();
  EXPECT_TRUE(preview.view()->isPaused()) << "a still picture never runs its loop";

  preview.update(post, PreviewSaveState::unstarted(), kModeAnimatedTile, false, true, playing("d|f|false"));
  EXPECT_FALSE(preview.view()->isPaused());
  EXPECT_EQ(preview.view()->preferredFramesPerSecond(), 60);

  // A resume after the registry paused keeps the animation at 60 and the still picture paused.
  links.pauseAll();
  EXPECT_TRUE(preview.view()->isPaused());
  links.resumeAll();
  EXPECT_FALSE(preview.view()->isPaused());
  EXPECT_EQ(preview.view()->preferredFramesPerSecond(), 60);

  preview.update(post, PreviewSaveState::unstarted(), kModeAnimatedTile, false, true, std::nullopt);
  EXPECT_TRUE(preview.view()->isPaused());
  links.pauseAll();
  links.resumeAll();
  EXPECT_TRUE(preview.view()->isPaused());
}

}  // namespace
}  // namespace dotwell
