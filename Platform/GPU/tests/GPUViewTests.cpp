// GPU views on the virtual clock: frame pacing at 60, 30 and paused, drawing on demand, a frame
// skipped without a drawable, and the presented picture composed into a headless UI frame at
// the content view's place.
#include "GPUTestSupport.h"

#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/Drawable.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/detail/DeviceCore.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/Window.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace platform::gpu {
namespace {

using namespace std::chrono_literals;

// Counts its calls and fills the drawable with one colour through the color_frag pipeline.
class SolidDelegate : public GPUViewDelegate {
 public:
  explicit SolidDelegate(std::array<float, 4> color) : color_(color) {
    pipeline_ = Device::shared().makeRenderPipelineState(test::pipelineDescriptor("color_frag"));
  }
  void drawableSizeWillChange(GPUView&, ui::Size size) override { sizes.push_back(size); }
  void draw(GPUView& view) override {
    ++draws;
    auto pass = view.currentRenderPassDescriptor();
    auto drawable = view.currentDrawable();
    if (!pass || !drawable) {
      ++skipped;
      return;
    }
    auto commands = queue_->makeCommandBuffer();
    auto encoder = commands->makeRenderCommandEncoder(*pass);
    encoder->setRenderPipelineState(pipeline_);
    const float tint[4] = {1, 1, 1, 1};
    encoder->setVertexBytes(tint, sizeof tint, 0);
    encoder->setFragmentBytes(color_.data(), sizeof color_, 0);
    encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    commands->present(drawable);
    commands->commit();
    // Frames finish before the next tick, as they would on a phone at these sizes.
    if (waitsForTheFrame) commands->waitUntilCompleted();
  }

  void setColor(std::array<float, 4> color) { color_ = color; }

  bool waitsForTheFrame = true;
  int draws = 0;
  int skipped = 0;
  std::vector<ui::Size> sizes;

 private:
  std::array<float, 4> color_;
  std::shared_ptr<RenderPipelineState> pipeline_;
  std::shared_ptr<CommandQueue> queue_ = Device::shared().makeCommandQueue();
};

class GPUViewTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  std::shared_ptr<SolidDelegate> delegate = std::make_shared<SolidDelegate>(std::array<float, 4>{1, 0, 0, 1});
  std::shared_ptr<GPUView> view = [this] {
    auto v = GPUView::make();
    v->setDelegate(delegate);
    v->setDrawableSize({8, 4});
    return v;
  }();
};

TEST_F(GPUViewTest, DrawsAtItsPreferredRateOrOnlyWhenAskedWhilePaused) {
  struct Case {
    int fps;
    bool paused;
    int expectedDraws;  // over one virtual second
  } cases[] = {{60, false, 60}, {30, false, 30}, {60, true, 0}};
  for (const auto& c : cases) {
    view->setPreferredFramesPerSecond(c.fps);
    view->setPaused(c.paused);
    loop.runUntilIdle();
    delegate->draws = 0;
    loop.advance(1s);
    EXPECT_NEAR(delegate->draws, c.expectedDraws, 1) << c.fps << " fps, paused " << c.paused;
  }
  EXPECT_EQ(delegate->skipped, 0);

  // Paused: two requests before the loop turns draw once.
  delegate->draws = 0;
  view->setNeedsDisplay();
  view->setNeedsDisplay();
  loop.runUntilIdle();
  EXPECT_EQ(delegate->draws, 1);
  loop.advance(100ms);
  EXPECT_EQ(delegate->draws, 1);
  view->setPaused(false);
  loop.advance(100ms);
  EXPECT_NEAR(delegate->draws, 7, 1);
}

TEST_F(GPUViewTest, WithoutADrawableTheFrameIsSkippedAndTheLastOneStays) {
  view->draw();
  ASSERT_EQ(view->presentedFrameCount(), 1u);
  const auto first = view->currentFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 8);

  view->setDrawableSize({0, 0});
  EXPECT_EQ(delegate->sizes.back(), (ui::Size{0, 0}));
  view->draw();
  EXPECT_EQ(delegate->skipped, 1);
  EXPECT_EQ(view->presentedFrameCount(), 1u);
  EXPECT_EQ(view->currentFrame(), first);
}

TEST_F(GPUViewTest, AFrameIsDrawnOnlyInsideItsDrawnAreaAndClearedAround) {
  // Rows 1 and 2 of the 8 x 4 drawable show; the frame is red there and clear elsewhere.
  view->setDrawnArea(ScissorRect{0, 1, 8, 2});
  view->draw();
  auto frame = view->currentFrame();
  ASSERT_TRUE(frame);
  for (int y = 0; y < 4; ++y) {
    const bool shown = y == 1 || y == 2;
    EXPECT_EQ(frame->pixel(3, y), shown ? (ui::Bitmap::RGBA{255, 0, 0, 255}) : (ui::Bitmap::RGBA{0, 0, 0, 0}))
        << "row " << y;
  }
  // Back to the whole drawable.
  view->setDrawnArea(std::nullopt);
  view->draw();
  frame = view->currentFrame();
  ASSERT_TRUE(frame);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(frame->pixel(3, y), (ui::Bitmap::RGBA{255, 0, 0, 255})) << "row " << y;
}

TEST_F(GPUViewTest, FramesOfADrawnAreaFollowEveryChangeOfTheAreaAndTheClearColour) {
  // Later frames of one area clear and read only its rows again: every step must still give the
  // frame a whole clear and read would, rows outside the area included; alike whether the view
  // keeps its frames in the canvas's byte order or not.
  using RGBA = ui::Bitmap::RGBA;
  constexpr RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
  constexpr RGBA mixed{51, 102, 153, 255};  // every channel apart
  constexpr RGBA faint{255, 0, 0, 102};     // translucent red, straight alpha
  struct Step {
    const char* what;
    std::optional<ScissorRect> area;
    ClearColor clearColor;
    std::array<float, 4> color;
    RGBA rows[4];
  } steps[] = {
      {"first frame of the area", ScissorRect{0, 1, 8, 2}, {}, {1, 0, 0, 1}, {clear, red, red, clear}},
      {"same area, new picture", ScissorRect{0, 1, 8, 2}, {}, {0, 1, 0, 1}, {clear, green, green, clear}},
      {"same area, channels apart", ScissorRect{0, 1, 8, 2}, {}, {0.2f, 0.4f, 0.6f, 1}, {clear, mixed, mixed, clear}},
      {"same area, new clear colour", ScissorRect{0, 1, 8, 2}, {0, 0, 1, 1}, {0, 1, 0, 1}, {blue, green, green, blue}},
      {"a smaller area", ScissorRect{0, 0, 8, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {red, blue, blue, blue}},
      {"the smaller area again", ScissorRect{0, 0, 8, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {green, blue, blue, blue}},
      {"the whole drawable", std::nullopt, {0, 0, 1, 1}, {1, 0, 0, 1}, {red, red, red, red}},
      {"an area past the bottom", ScissorRect{0, 3, 8, 5}, {}, {0, 1, 0, 1}, {clear, clear, clear, green}},
      {"that area again", ScissorRect{0, 3, 8, 5}, {}, {1, 0, 0, 1}, {clear, clear, clear, red}},
      {"the whole drawable, translucent", std::nullopt, {}, {0.4f, 0, 0, 0.4f}, {faint, faint, faint, faint}},
  };
  for (const bool canvasOrder : {false, true}) {
    SCOPED_TRACE(canvasOrder ? "kept in the canvas's order" : "kept R, G, B, A");
    auto shown = GPUView::make();
    shown->setKeepsCanvasOrder(canvasOrder);
    shown->setDelegate(delegate);
    shown->setDrawableSize({8, 4});
    for (const auto& step : steps) {
      shown->setDrawnArea(step.area);
      shown->setClearColor(step.clearColor);
      delegate->setColor(step.color);
      shown->draw();
      // Both ways of reading a frame: the canvas's words (rows outside the area read once) and the
      // bitmap (every row read, so what the target holds outside the area shows).
      const auto pixels = shown->currentFrameBuffer();
      const auto bitmap = shown->currentFrame();
      ASSERT_TRUE(pixels && bitmap) << step.what;
      for (int y = 0; y < 4; ++y)
        for (int x : {0, 7}) {
          EXPECT_EQ(pixels->pixel(x, y), step.rows[y]) << step.what << ", words, row " << y << ", x " << x;
          EXPECT_EQ(bitmap->pixel(x, y), step.rows[y]) << step.what << ", bitmap, row " << y << ", x " << x;
        }
    }
  }
}

TEST_F(GPUViewTest, PresentedFramesReadBackTopRowFirst) {
  // A pipeline whose colour follows the vertical position: red at the bottom half of GL's target
  // is the bottom half of the frame.
  class Halves : public GPUViewDelegate {
   public:
    void drawableSizeWillChange(GPUView&, ui::Size) override {}
    void draw(GPUView& view) override {
      auto drawable = view.currentDrawable();
      auto pass = view.currentRenderPassDescriptor();
      auto queue = view.device().makeCommandQueue();
      auto commands = queue->makeCommandBuffer();
      // Clear the whole target, then fill rows 0 … 1 (GL's bottom) red with a replace.
      auto encoder = commands->makeRenderCommandEncoder(*pass);
      encoder->endEncoding();
      commands->commit();
      std::vector<std::uint8_t> red(8 * 2 * 4);
      for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
      drawable->texture()->replace({0, 0, 8, 2}, red.data(), 32);
      auto presenting = queue->makeCommandBuffer();
      presenting->present(drawable);
      presenting->commit();
      presenting->waitUntilCompleted();
    }
  };
  auto halves = std::make_shared<Halves>();
  view->setDelegate(halves);
  view->setClearColor({0, 0, 1, 1});
  view->draw();
  const auto frame = view->currentFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(0, 0), (ui::Bitmap::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(frame->pixel(7, 3), (ui::Bitmap::RGBA{255, 0, 0, 255}));
}

// Each new frame is read into the last frame's pixels unless someone still holds that frame.
TEST_F(GPUViewTest, AFrameStillHeldKeepsItsPictureAndOneLetGoIsReadIntoAgain) {
  view->draw();
  const auto red = view->currentFrame();
  ASSERT_TRUE(red);

  const auto greenDelegate = std::make_shared<SolidDelegate>(std::array<float, 4>{0, 1, 0, 1});
  view->setDelegate(greenDelegate);
  view->draw();
  auto green = view->currentFrame();
  ASSERT_TRUE(green);
  EXPECT_NE(green, red);
  EXPECT_EQ(red->pixel(3, 2), (ui::Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(green->pixel(3, 2), (ui::Bitmap::RGBA{0, 255, 0, 255}));

  const ui::Bitmap* storage = green.get();
  green.reset();
  const auto blueDelegate = std::make_shared<SolidDelegate>(std::array<float, 4>{0, 0, 1, 1});
  view->setDelegate(blueDelegate);
  view->draw();
  const auto blue = view->currentFrame();
  EXPECT_EQ(blue.get(), storage);
  EXPECT_EQ(blue->pixel(7, 3), (ui::Bitmap::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(red->pixel(3, 2), (ui::Bitmap::RGBA{255, 0, 0, 255}));
}

// The frame in the canvas's layout is the bitmap's picture, read once a presented frame, into the
// last one's storage unless that is still held.
TEST_F(GPUViewTest, TheFrameInTheCanvasLayoutIsTheBitmapsPictureReadOnceAFrame) {
  EXPECT_FALSE(view->currentFrameBuffer()) << "nothing presented yet";
  view->draw();
  const auto red = view->currentFrameBuffer();
  ASSERT_TRUE(red);
  ui::FrameBuffer expected;
  expected.assign(*view->currentFrame());
  ASSERT_EQ(red->width(), 8);
  ASSERT_EQ(red->height(), 4);
  EXPECT_EQ(std::memcmp(red->data(), expected.data(), red->stride() * 4), 0);
  EXPECT_EQ(view->currentFrameBuffer(), red) << "no new frame, nothing read again";

  const auto greenDelegate = std::make_shared<SolidDelegate>(std::array<float, 4>{0, 1, 0, 1});
  view->setDelegate(greenDelegate);
  view->draw();
  auto green = view->currentFrameBuffer();
  ASSERT_TRUE(green);
  EXPECT_NE(green, red);
  EXPECT_EQ(red->pixel(3, 2), (ui::Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(green->pixel(3, 2), (ui::Bitmap::RGBA{0, 255, 0, 255}));

  const ui::FrameBuffer* storage = green.get();
  green.reset();
  view->draw();
  EXPECT_EQ(view->currentFrameBuffer().get(), storage);
}

TEST_F(GPUViewTest, AContentViewComposesTheGPUFrameAtItsPlaceInTheTree) {
  // 40 × 30 points at 2x; the GPU view fills a 10 × 5 point content view at (20, 10), drawn at
  // 20 × 10 pixels.
  ui::TestDriver driver(loop, ui::TestDriver::customDevice({40, 30}, 2));
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 40, 30});
  window->setBackgroundColor(ui::Color::rgb(255, 255, 255));
  window->setHidden(false);
  view->setDrawableSize({20, 10});
  auto content = view->makeContentView();
  content->setFrame({20, 10, 10, 5});
  window->addSubview(content);

  view->draw();
  view->device().waitUntilIdle();
  loop.runUntilIdle();
  ui::HeadlessHost host;
  const auto frame = host.renderFrame();
  ASSERT_EQ(frame.width(), 80);
  struct Case {
    int x, y;
    ui::Bitmap::RGBA expected;
  } cases[] = {{40, 20, {255, 0, 0, 255}},     {59, 29, {255, 0, 0, 255}},     {39, 20, {255, 255, 255, 255}},
               {60, 25, {255, 255, 255, 255}}, {45, 19, {255, 255, 255, 255}}, {45, 30, {255, 255, 255, 255}}};
  for (const auto& c : cases) EXPECT_EQ(frame.pixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// Runs `onDraw` as it is drawn (a view composed above another).
class DrawWatchingView : public ui::View {
 public:
  explicit DrawWatchingView(const ui::Rect& frame, std::function<void()> onDraw)
      : View(frame), onDraw_(std::move(onDraw)) {}
  bool drawsContent() const override { return true; }
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    canvas.fillRect(bounds(), ui::Color::black());
    onDraw_();
  }

 private:
  std::function<void()> onDraw_;
};

TEST_F(GPUViewTest, AScreenComposedRightAfterADrawShowsThatDrawAndComposesTheRestMeanwhile) {
  // A frame committed but not drawn yet, the GPU thread held back: the screen composed now must
  // show that frame, not the one before. The view above the GPU content lets the GPU go as it is
  // drawn, so the frame can only arrive if the rest of the screen is composed before it is read.
  ui::TestDriver driver(loop, ui::TestDriver::customDevice({40, 30}, 2));
  auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 40, 30});
  window->setBackgroundColor(ui::Color::rgb(255, 255, 255));
  window->setHidden(false);
  view->setKeepsCanvasOrder(true);
  view->setDrawableSize({20, 10});
  auto content = view->makeContentView();
  content->setFrame({20, 10, 10, 5});
  window->addSubview(content);
  std::promise<void> gpuHeld;
  std::shared_future<void> gpuGoes = gpuHeld.get_future().share();
  bool held = false;
  window->addSubview(ui::View::make<DrawWatchingView>(ui::Rect{0, 0, 10, 5}, [&] {
    if (!std::exchange(held, false)) return;
    gpuHeld.set_value();
  }));
  ui::HeadlessHost host;
  for (int i = 0; i < 2; ++i) {  // both textures made (making one waits for the GPU thread)
    view->draw();
    view->device().waitUntilIdle();
    loop.runUntilIdle();
  }
  ASSERT_EQ(host.renderFrame().pixel(45, 25), (ui::Bitmap::RGBA{255, 0, 0, 255}));

  held = true;
  view->device().core()->post([gpuGoes] { gpuGoes.wait(); });
  delegate->waitsForTheFrame = false;
  delegate->setColor({0, 1, 0, 1});
  view->draw();
  const auto frame = host.renderFrame();
  if (held) gpuHeld.set_value();  // the frame was not waited for: the GPU goes on
  EXPECT_FALSE(held);
  EXPECT_EQ(frame.pixel(45, 25), (ui::Bitmap::RGBA{0, 255, 0, 255}));
  EXPECT_EQ(frame.pixel(5, 5), (ui::Bitmap::RGBA{0, 0, 0, 255}));          // the view above
  EXPECT_EQ(frame.pixel(39, 20), (ui::Bitmap::RGBA{255, 255, 255, 255}));  // beside the frame
  view->device().waitUntilIdle();
  loop.runUntilIdle();
}

}  // namespace
}  // namespace platform::gpu
