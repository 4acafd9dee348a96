// When previews draw, on the virtual clock: animated tiles at 30 frames a second, static ones and
// inactive or paused previews only on demand, the registry pausing and resuming every preview,
// and the tile swatch keeping the mode it was created with.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewDisplayLinks.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewContentView.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/TilePreviewView.h>
#include <Previews/UnityDrawingPreview.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Texture.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>

namespace dotwell {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kAnimated = 1;  // "jelly_bubble": its noise moves
constexpr std::int64_t kStatic = 6;    // "classic"

class PreviewDisplayLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tileTextureAnimates(TileTextureDef::all()[kAnimated]));
    ASSERT_FALSE(tileTextureAnimates(TileTextureDef::all()[kStatic]));
  }

  struct Preview {
    std::unique_ptr<UnityDrawingPreview> preview;
    std::shared_ptr<test::CountingDelegate> frames;
  };

  Preview make(std::int64_t textureIndex, bool active = true) {
    Preview p;
    p.preview = std::make_unique<UnityDrawingPreview>(post, PreviewSaveState::unstarted(), textureIndex, false, active,
                                                      plain.gpu, links);
    p.preview->view()->setDrawableSize({8, 8});
    p.frames = test::countFrames(*p.preview->view(), p.preview->coordinator());
    return p;
  }

  // Frames drawn over one virtual second, counted from now.
  int framesInOneSecond(const Preview& p) {
    loop.runUntilIdle();
    p.frames->draws = 0;
    loop.advance(1s);
    return p.frames->draws;
  }

  platform::test::TestLoop loop;
  test::PlainPreviewGPU plain;
  DrawingPreviewDisplayLinks links;
  PreviewPost post = test::makePost("d", {{1, 2}}, {{"1", "#ff0000"}, {"2", "#0000ff"}});
};

TEST_F(PreviewDisplayLinkTest, AnimatedTilesRunAtThirtyAndStaticOnesDrawOnlyWhenAsked) {
  auto animated = make(kAnimated);
  auto still = make(kStatic);
  EXPECT_NEAR(framesInOneSecond(animated), 30, 1);
  EXPECT_EQ(framesInOneSecond(still), 0);

  // An update of a static preview draws it once.
  still.frames->draws = 0;
  still.preview->update(post, PreviewSaveState::complete(), kStatic, false, true);
  loop.runUntilIdle();
  EXPECT_EQ(still.frames->draws, 1);

  // Changing to an animated texture starts it; a texture index outside the table is clamped
  // for the frame rate (the last row is static) and draws nothing.
  still.preview->update(post, PreviewSaveState::complete(), kAnimated, false, true);
  EXPECT_NEAR(framesInOneSecond(still), 30, 1);
  animated.preview->update(post, PreviewSaveState::unstarted(), 1000, false, true);
  EXPECT_EQ(framesInOneSecond(animated), 0);
  const auto& view = animated.preview->view();
  plain.gpu.device().waitUntilIdle();
  const auto presented = view->presentedFrameCount();
  view->draw();
  plain.gpu.device().waitUntilIdle();
  EXPECT_EQ(view->presentedFrameCount(), presented);
}

TEST_F(PreviewDisplayLinkTest, APausedPreviewDrawsWhenLaidOutAndChangingOnlySecretRedrawsWithTheSameTexture) {
  auto p = make(kStatic);
  loop.runUntilIdle();
  EXPECT_EQ(p.frames->draws, 1);  // laid out at its size
  const auto texture = p.preview->coordinator()->mainTexture();
  ASSERT_TRUE(texture);
  p.preview->update(post, PreviewSaveState::unstarted(), kStatic, true, true);
  loop.runUntilIdle();
  EXPECT_EQ(p.frames->draws, 2);
  EXPECT_EQ(p.preview->coordinator()->mainTexture(), texture);
}

// A still preview shown in its content view draws its frame while the view is laid out, not on
// the loop's next turn, so the GPU renders it while the rest of the screen is drawn; the turn that
// asked for it then draws nothing more.
TEST_F(PreviewDisplayLinkTest, AStillPreviewDrawsWhileItsContentViewIsLaidOutAndOnlyOnce) {
  UnityDrawingPreview preview(post, PreviewSaveState::unstarted(), kStatic, false, true, plain.gpu, links);
  const auto frames = test::countFrames(*preview.view(), preview.coordinator());
  const auto content = PreviewContentView::showing(preview.view());
  content->setFrame({0, 0, 8, 8});
  content->layoutIfNeeded();
  EXPECT_GT(preview.view()->drawableSize().width, 0);
  EXPECT_EQ(frames->draws, 1) << "drawn during the layout";
  loop.runUntilIdle();
  EXPECT_EQ(frames->draws, 1) << "the posted request found it drawn";
  content->layoutIfNeeded();
  loop.runUntilIdle();
  EXPECT_EQ(frames->draws, 1) << "laid out again at the same size: nothing to draw";
}

// An animated preview draws every frame from the drawing and save state it holds at that frame:
// a change of either between frames shows on the next one with the cells of the new pair.
TEST_F(PreviewDisplayLinkTest, AnAnimatedPreviewsNextFrameDrawsTheCellsOfItsNewPostAndState) {
  auto p = make(kAnimated);
  PreviewPost recoloured = post;
  recoloured.colors = std::map<std::string, std::string>{{"1", "#00ff00"}, {"2", "#0000ff"}};
  PreviewPost redrawn = post;
  redrawn.matrix = std::vector<std::vector<std::int64_t>>{{2, 1}};
  const struct Case {
    const char* what;
    PreviewPost post;
    PreviewSaveState state;
  } cases[] = {{"as made", post, PreviewSaveState::unstarted()},
               {"recoloured", recoloured, PreviewSaveState::unstarted()},
               {"painted", recoloured, PreviewSaveState::inProgress({0})},
               {"redrawn under the same id", redrawn, PreviewSaveState::inProgress({0})},
               {"complete", redrawn, PreviewSaveState::complete()},
               {"back to the first", post, PreviewSaveState::unstarted()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.preview->update(c.post, c.state, kAnimated, false, true);
    ASSERT_GT(framesInOneSecond(p), 0);
    const auto& coordinator = *p.preview->coordinator();
    EXPECT_EQ(coordinator.mainTextureKey(), DrawingPreviewRenderer::textureKey(c.post, c.state));
    const auto cells = DrawingPreviewRenderer::cellImage(c.post, c.state);
    ASSERT_TRUE(cells && coordinator.mainTexture());
    EXPECT_EQ(coordinator.mainTexture()->readBytes(), cells->texels);
  }
}

// A rebuild of the screen around a still preview hands it the same values again on every frame
// of a scroll: once a frame of those values is drawn it draws nothing more; any changed value
// (the drawing's cells too) draws once. Previews turned on again (a scroll that ended) draw only
// when something changed while they were off.
TEST_F(PreviewDisplayLinkTest, AStillPreviewDrawsAgainOnlyWhenWhatItShowsChanged) {
  auto p = make(kStatic);
  loop.runUntilIdle();
  ASSERT_EQ(p.frames->draws, 1);
  const auto update = [&](const PreviewPost& shown, bool secret, bool active = true) {
    p.frames->draws = 0;
    p.preview->update(shown, PreviewSaveState::unstarted(), kStatic, secret, active);
    loop.runUntilIdle();
    plain.gpu.device().waitUntilIdle();  // the frame drawn is done with its texture
    loop.runUntilIdle();
    return p.frames->draws;
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(update(post, false), 0);
  EXPECT_EQ(update(post, true), 1);
  EXPECT_EQ(update(post, true), 0);
  PreviewPost recoloured = post;
  recoloured.colors = std::map<std::string, std::string>{{"1", "#00ff00"}, {"2", "#0000ff"}};
  EXPECT_EQ(update(recoloured, true), 1);
  EXPECT_EQ(update(recoloured, true, /*active=*/false), 0);
  EXPECT_EQ(update(recoloured, true), 0);
  EXPECT_EQ(update(post, true, /*active=*/false), 0);
  EXPECT_EQ(update(post, true), 1);
  EXPECT_EQ(update(post, true), 0);
}

TEST_F(PreviewDisplayLinkTest, InactivePreviewsArePausedUntilActiveAgain) {
  auto p = make(kAnimated, /*active=*/false);
  EXPECT_TRUE(p.preview->view()->isPaused());
  EXPECT_EQ(framesInOneSecond(p), 0);
  p.preview->update(post, PreviewSaveState::unstarted(), kAnimated, false, true);
  EXPECT_NEAR(framesInOneSecond(p), 30, 1);
  p.preview->update(post, PreviewSaveState::unstarted(), kAnimated, false, false);
  EXPECT_EQ(framesInOneSecond(p), 0);
}

TEST_F(PreviewDisplayLinkTest, TheRegistryPausesAndResumesEveryPreview) {
  auto animated = make(kAnimated);
  auto still = make(kStatic);
  auto inactive = make(kAnimated, false);
  EXPECT_EQ(links.registrationCount(), 3u);

  links.pauseAll();
  EXPECT_TRUE(links.isPaused());
  EXPECT_EQ(framesInOneSecond(animated), 0);

  // While paused, a new preview starts paused and an update keeps it so, drawing nothing.
  auto late = make(kAnimated);
  EXPECT_TRUE(late.preview->view()->isPaused());
  late.preview->update(post, PreviewSaveState::complete(), kAnimated, true, true);
  EXPECT_EQ(framesInOneSecond(late), 0);

  // A preview taken down takes its registration with it.
  make(kAnimated);
  EXPECT_EQ(links.registrationCount(), 4u);

  loop.runUntilIdle();
  still.frames->draws = 0;
  inactive.frames->draws = 0;
  links.resumeAll();
  loop.runUntilIdle();
  EXPECT_FALSE(links.isPaused());
  EXPECT_EQ(still.frames->draws, 1);     // a static preview draws once on resume
  EXPECT_EQ(inactive.frames->draws, 0);  // an inactive one stays paused
  EXPECT_TRUE(inactive.preview->view()->isPaused());
  EXPECT_NEAR(framesInOneSecond(animated), 30, 1);
  EXPECT_NEAR(framesInOneSecond(late), 30, 1);
}

TEST_F(PreviewDisplayLinkTest, AViewGoneWithoutUnregisteringIsDroppedOnTheNextPause) {
  {
    auto view = platform::gpu::GPUView::make(&plain.gpu.device());
    links.registerView(view, [] {});
  }
  auto kept = platform::gpu::GPUView::make(&plain.gpu.device());
  int resumed = 0;
  links.registerView(kept, [&] { ++resumed; });
  links.registerView(kept, [&] { resumed += 10; });  // replaces the earlier registration
  EXPECT_EQ(links.registrationCount(), 2u);
  links.pauseAll();
  EXPECT_EQ(links.registrationCount(), 1u);
  EXPECT_TRUE(kept->isPaused());
  links.resumeAll();
  EXPECT_EQ(resumed, 10);
}

TEST_F(PreviewDisplayLinkTest, StaticPreviewsLaunchSwitchPausesAnimatedTextures) {
  EXPECT_TRUE(launchArgumentsRequestStaticPreviews(std::vector<std::string>{"dotwell", "-QRZStaticPreviews"}));
  EXPECT_FALSE(launchArgumentsRequestStaticPreviews(std::vector<std::string>{"dotwell"}));
  setStaticPreviewsForced(true);
  auto p = make(kAnimated);
  EXPECT_EQ(framesInOneSecond(p), 0);
  setStaticPreviewsForced(false);
}

TEST_F(PreviewDisplayLinkTest, TileSwatchKeepsTheModeItWasCreatedWith) {
  TilePreviewView still(kStatic, {1, 0, 0}, plain.gpu);
  still.view()->setDrawableSize({8, 8});
  auto frames = test::countFrames(*still.view(), still.coordinator());
  loop.runUntilIdle();  // drawn once when first shown
  EXPECT_EQ(frames->draws, 1);
  loop.advance(1s);
  EXPECT_EQ(frames->draws, 1);
  // An update to an animated texture redraws once and stays paused.
  still.update(kAnimated, {0, 1, 0});
  loop.advance(1s);
  EXPECT_EQ(frames->draws, 2);

  TilePreviewView running(kAnimated, {1, 1, 1}, plain.gpu);
  running.view()->setDrawableSize({8, 8});
  auto runningFrames = test::countFrames(*running.view(), running.coordinator());
  loop.advance(1s);
  EXPECT_NEAR(runningFrames->draws, 30, 1);
}

}  // namespace
}  // namespace dotwell
