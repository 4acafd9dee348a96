// Rendering view trees: rounded continuous corners with a shadow, a child clipped to a rounded
// parent, opacity as one group, masked corners with a border, plain sublayers and masks, the
// window stack and GPU content. Compared with reference images, plus a few exact pixel checks.
#include "ViewsGolden.h"
#include "ViewsTestSupport.h"

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/UI/Views/GradientLayer.h>
#include <Platform/UI/Views/Renderer.h>
#include <Platform/UI/Views/ShapeLayer.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <cstring>
#include <numbers>

namespace platform::ui::test {
namespace {

using ViewsRenderTest = ViewsTest;

constexpr double kScale = 2;

Bitmap renderTree(const View& root, double scale = kScale) {
  const Size size = root.bounds().size;
  Bitmap bitmap(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
  {
    Canvas canvas(bitmap, scale);
    canvas.clear(Color::whiteColor());
    renderView(root, canvas);
  }
  return bitmap;
}

Bitmap::RGBA at(const Bitmap& b, double x, double y, double scale = kScale) {
  return b.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

bool near(Bitmap::RGBA p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::shared_ptr<View> scene() { return View::make(Rect{0, 0, 80, 80}); }

TEST_F(ViewsRenderTest, RoundedContinuousCornersWithAShadow) {
  auto root = scene();
  auto card = View::make(Rect{15, 12, 50, 44});
  card->setBackgroundColor(Color::rgb(40, 90, 220));
  card->layer().setCornerRadius(14);
  card->layer().setCornerCurve(CornerCurve::Continuous);
  card->layer().setShadowColor(Color::black());
  card->layer().setShadowOpacity(0.5);
  card->layer().setShadowOffset({0, 6});
  card->layer().setShadowRadius(4);
  root->addSubview(card);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 40, 34), 40, 90, 220));            // inside the card
  EXPECT_TRUE(near(at(b, 15.5, 12.5), 255, 255, 255, 12));  // the rounded corner is cut away
  EXPECT_LT(at(b, 40, 60).r, 230);                          // the shadow falls below
  EXPECT_TRUE(near(at(b, 40, 5), 255, 255, 255));           // and not above
  EXPECT_TRUE(matchesViewsGolden(b, "ViewsRoundedShadow"));
}

TEST_F(ViewsRenderTest, AChildIsClippedToItsRoundedParent) {
  auto root = scene();
  auto parent = View::make(Rect{10, 10, 60, 60});
  parent->setBackgroundColor(Color::rgb(200, 200, 200));
  parent->layer().setCornerRadius(20);
  parent->setClipsToBounds(true);
  auto child = View::make(Rect{30, 30, 50, 50});
  child->setBackgroundColor(Color::rgb(230, 30, 30));
  child->setTransform(AffineTransform::rotation(std::numbers::pi / 8));
  parent->addSubview(child);
  root->addSubview(parent);
  auto outside = View::make(Rect{-10, -10, 20, 20});  // without clipping it overflows
  outside->setBackgroundColor(Color::rgb(20, 160, 60));
  child->addSubview(outside);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 60, 60), 230, 30, 30));
  EXPECT_TRUE(near(at(b, 69, 69), 255, 255, 255, 12));  // the parent's rounded corner cuts the child
  EXPECT_TRUE(near(at(b, 75, 50), 255, 255, 255));      // beyond the parent's bounds
  EXPECT_TRUE(matchesViewsGolden(b, "ViewsClipToRoundedParent"));
}

TEST_F(ViewsRenderTest, OpacityComposesAViewAndItsSubviewsAsOneGroup) {
  auto root = scene();
  auto group = View::make(Rect{10, 10, 60, 30});
  group->setAlpha(0.5);
  auto red = View::make(Rect{0, 0, 40, 30});
  red->setBackgroundColor(Color::rgb(255, 0, 0));
  auto green = View::make(Rect{20, 0, 40, 30});
  green->setBackgroundColor(Color::rgb(0, 255, 0));
  group->addSubview(red);
  group->addSubview(green);
  root->addSubview(group);
  auto leaf = View::make(Rect{10, 50, 60, 20});  // a plain leaf: its colours are faded directly
  leaf->setBackgroundColor(Color::rgb(0, 0, 255));
  leaf->setAlpha(0.5);
  leaf->layer().setBorderWidth(4);
  leaf->layer().setBorderColor(Color::black());
  root->addSubview(leaf);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 40, 25), 128, 255, 128));  // the overlap shows green over white only
  EXPECT_TRUE(near(at(b, 15, 25), 255, 128, 128));
  EXPECT_TRUE(near(at(b, 40, 60), 128, 128, 255));
  EXPECT_TRUE(matchesViewsGolden(b, "ViewsOpacityGroup"));
}

// A fading layer that shows only its picture is drawn as the picture with alpha; one with a
// background under the picture still fades the two together, so the background does not show
// through the picture.
TEST_F(ViewsRenderTest, AFadingPictureLayerAndAPictureOverABackground) {
  Bitmap blue(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) blue.setPixel(x, y, {0, 0, 255, 255});
  auto root = scene();
  auto picture = Layer::make();
  picture->setFrame({10, 10, 20, 20});
  picture->setContents(Image(blue, 1));
  picture->setOpacity(0.5);
  root->layer().addSublayer(picture);
  auto backed = Layer::make();
  backed->setFrame({40, 10, 20, 20});
  backed->setContents(Image(blue, 1));
  backed->setBackgroundColor(Color::rgb(255, 0, 0));
  backed->setOpacity(0.5);
  root->layer().addSublayer(backed);
  auto aspect = Layer::make();  // fitted into a wide frame: only its middle square is drawn
  aspect->setFrame({10, 40, 60, 20});
  aspect->setContents(Image(blue, 1));
  aspect->setContentsGravity(ContentsGravity::ResizeAspect);
  aspect->setOpacity(0.5);
  root->layer().addSublayer(aspect);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 20, 20), 128, 128, 255));
  EXPECT_TRUE(near(at(b, 50, 20), 128, 128, 255));  // blue over white, no red through it
  EXPECT_TRUE(near(at(b, 40, 50), 128, 128, 255));
  EXPECT_TRUE(near(at(b, 15, 50), 255, 255, 255));
}

TEST_F(ViewsRenderTest, MaskedCornersAndABorderInsideTheBounds) {
  auto root = scene();
  auto v = View::make(Rect{10, 10, 60, 60});
  v->setBackgroundColor(Color::rgb(20, 160, 160));
  v->layer().setCornerRadius(24);
  v->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMaxYCorner);
  v->layer().setBorderWidth(3);
  v->layer().setBorderColor(Color::rgb(250, 140, 0));
  root->addSubview(v);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 11, 11), 255, 255, 255));  // rounded top-left
  EXPECT_TRUE(near(at(b, 69, 11), 250, 140, 0));    // square top-right: border
  EXPECT_TRUE(near(at(b, 40, 11), 250, 140, 0));    // the border lies inside the bounds
  EXPECT_TRUE(near(at(b, 40, 14), 20, 160, 160));
  EXPECT_TRUE(near(at(b, 69, 69), 255, 255, 255));  // rounded bottom-right
  EXPECT_TRUE(matchesViewsGolden(b, "ViewsMaskedCorners"));
}

TEST_F(ViewsRenderTest, PlainSublayersMasksAndZPosition) {
  auto root = scene();
  auto host = View::make(Rect{0, 0, 80, 80});
  root->addSubview(host);
  auto gradient = GradientLayer::make();
  gradient->setFrame({0, 0, 80, 40});
  gradient->setColors({Color::rgb(255, 200, 0), Color::rgb(200, 0, 120)});
  gradient->setStartPoint({0, 0.5});
  gradient->setEndPoint({1, 0.5});
  host->layer().addSublayer(gradient);
  auto ring = ShapeLayer::make();
  ring->setFrame({40, 40, 40, 40});
  ring->setPath(Path::ellipse({6, 6, 28, 28}));
  ring->setFillColor(Color::clear());
  ring->setStrokeColor(Color::rgb(30, 30, 30));
  ring->setLineWidth(5);
  ring->setStrokeEnd(0.5);
  host->layer().addSublayer(ring);
  // A view masked by a circle, drawn below the gradient's band by zPosition.
  auto masked = View::make(Rect{0, 20, 40, 40});
  masked->setBackgroundColor(Color::rgb(0, 120, 255));
  auto circle = View::make(Rect{0, 0, 40, 40});
  circle->setBackgroundColor(Color::black());
  circle->layer().setCornerRadius(20);
  masked->setMaskView(circle);
  host->addSubview(masked);
  masked->layer().setZPosition(-1);
  const Bitmap b = renderTree(*root);
  EXPECT_TRUE(near(at(b, 20, 45), 0, 120, 255));     // the masked view, below the band
  EXPECT_TRUE(near(at(b, 1, 59), 255, 255, 255));    // outside the mask's circle
  EXPECT_FALSE(near(at(b, 20, 30), 0, 120, 255));    // covered by the gradient band (z order)
  EXPECT_TRUE(near(at(b, 60, 46), 255, 255, 255));   // the ring's trimmed half is missing
  EXPECT_TRUE(near(at(b, 60, 74), 30, 30, 30, 40));  // its drawn half
  EXPECT_TRUE(matchesViewsGolden(b, "ViewsSublayersAndMasks"));
}

// A GPU stand-in: a horizontal red ramp over a vertical green ramp.
class GradientSource : public GPUContentSource {
 public:
  GradientSource(int w, int h) : frame_(std::make_shared<Bitmap>(w, h)) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        frame_->setPixel(
            x, y,
            {static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)), 64, 255});
      }
    }
  }
  std::shared_ptr<const Bitmap> currentFrame() override { return frame_; }
  Size pixelSize() const override {
    return {static_cast<double>(frame_->width()), static_cast<double>(frame_->height())};
  }

 private:
  std::shared_ptr<Bitmap> frame_;
};

TEST_F(ViewsRenderTest, GPUContentTakesItsViewsPlaceInTheWindowStack) {
  auto window = View::make<Window>();  // 100 × 200 at 1x
  window->setBackgroundColor(Color::whiteColor());
  auto gpu = View::make<GPUContentView>(Rect{10, 20, 40, 30});
  gpu->setSource(std::make_shared<GradientSource>(40, 30));
  window->addSubview(gpu);
  auto cover = View::make(Rect{30, 20, 20, 10});  // a view above part of it
  cover->setBackgroundColor(Color::black());
  window->addSubview(cover);
  window->makeKeyAndVisible();

  Bitmap screen(100, 200);
  {
    Canvas canvas(screen, 1);
    WindowStack::shared().render(canvas);
  }
  const auto source = GradientSource(40, 30).currentFrame();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {19, 5}, {5, 29}, {39, 29}, {25, 15}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    const auto expected = source->pixel(x, y);
    const auto got = screen.pixel(10 + x, 20 + y);
    EXPECT_NEAR(got.r, expected.r, 1);
    EXPECT_NEAR(got.g, expected.g, 1);
    EXPECT_NEAR(got.b, expected.b, 1);
  }
  EXPECT_EQ(screen.pixel(35, 25), (Bitmap::RGBA{0, 0, 0, 255}));      // the cover lies above
  EXPECT_EQ(screen.pixel(5, 5), (Bitmap::RGBA{255, 255, 255, 255}));  // the window's background

  EXPECT_FALSE(WindowStack::shared().needsDisplay());
  // Hidden, the GPU view leaves its place to what is below.
  gpu->setHidden(true);
  EXPECT_TRUE(WindowStack::shared().needsDisplay());
  {
    Canvas canvas(screen, 1);
    WindowStack::shared().render(canvas);
  }
  EXPECT_EQ(screen.pixel(15, 25), (Bitmap::RGBA{255, 255, 255, 255}));
}

// A screen counts as shown with its pictures only once each GPU view drew a frame of its source:
// before the source's first frame the view draws nothing of it (a placeholder would show).
TEST_F(ViewsRenderTest, AGPUViewHasShownAFrameOnlyOnceItDrewOneOfItsSource) {
  struct LateSource : GPUContentSource {
    std::shared_ptr<const Bitmap> frame;
    std::shared_ptr<const Bitmap> currentFrame() override { return frame; }
    Size pixelSize() const override { return {4, 4}; }
  };
  auto window = View::make<Window>();
  auto gpu = View::make<GPUContentView>(Rect{0, 0, 4, 4});
  window->addSubview(gpu);
  window->makeKeyAndVisible();
  const auto draw = [] {
    Bitmap screen(100, 200);
    Canvas canvas(screen, 1);
    WindowStack::shared().render(canvas);
  };
  EXPECT_FALSE(gpu->hasShownFrame());
  draw();
  EXPECT_FALSE(gpu->hasShownFrame()) << "no source";

  auto source = std::make_shared<LateSource>();
  gpu->setSource(source);
  draw();
  EXPECT_FALSE(gpu->hasShownFrame()) << "the source has no frame yet";

  source->frame = std::make_shared<Bitmap>(4, 4);
  gpu->frameDidChange();
  draw();
  EXPECT_TRUE(gpu->hasShownFrame());
}

TEST_F(ViewsRenderTest, AnAspectFitFrameKeepsItsProportionsCentred) {
  auto root = scene();
  // A 20 x 10 frame in a 40 x 60 view: drawn 40 x 20, centred from y 20 to 40.
  auto gpu = View::make<GPUContentView>(Rect{0, 0, 40, 60});
  gpu->setSource(std::make_shared<GradientSource>(20, 10));
  gpu->setContentMode(GPUContentView::ContentMode::ScaleAspectFit);
  root->addSubview(gpu);
  const Bitmap b = renderTree(*root, 1);
  EXPECT_TRUE(near(at(b, 20, 10, 1), 255, 255, 255)) << "above the fitted frame";
  EXPECT_TRUE(near(at(b, 20, 50, 1), 255, 255, 255)) << "below it";
  EXPECT_TRUE(near(at(b, 1, 21, 1), 0, 0, 64, 16)) << "its top-left corner";
  EXPECT_TRUE(near(at(b, 38, 38, 1), 255, 255, 64, 16)) << "its bottom-right corner";
}

// The same gradient handed over in the canvas's own layout as well: the view draws it from there.
class GradientFrameBufferSource : public GradientSource {
 public:
  GradientFrameBufferSource(int w, int h) : GradientSource(w, h) {
    // Half-covered pixels too, so premultiplied values go through unchanged.
    Bitmap picture = *GradientSource::currentFrame();
    for (int x = 0; x < w; ++x) picture.setPixel(x, 0, {255, 0, 0, 128});
    frame_ = std::make_shared<Bitmap>(picture);
    pixels_->assign(picture);
  }
  std::shared_ptr<const Bitmap> currentFrame() override { return frame_; }
  std::shared_ptr<const FrameBuffer> currentFrameBuffer() override { return pixels_; }

 private:
  std::shared_ptr<Bitmap> frame_;
  std::shared_ptr<FrameBuffer> pixels_ = std::make_shared<FrameBuffer>();
};

// Only the bitmap of the source above, drawn the way every source was before.
class BitmapOnlySource : public GPUContentSource {
 public:
  explicit BitmapOnlySource(std::shared_ptr<GPUContentSource> of) : of_(std::move(of)) {}
  std::shared_ptr<const Bitmap> currentFrame() override { return of_->currentFrame(); }
  Size pixelSize() const override { return of_->pixelSize(); }

 private:
  std::shared_ptr<GPUContentSource> of_;
};

TEST_F(ViewsRenderTest, AFrameInTheCanvasLayoutDrawsTheSamePixelsAsItsBitmap) {
  struct Case {
    Rect frame;
    GPUContentView::ContentMode mode;
    Interpolation interpolation;
    double scale;
  } cases[] = {
      {{10, 10, 20, 10}, GPUContentView::ContentMode::ScaleToFill, Interpolation::High, 1},  // pixel for pixel
      {{5, 7, 33, 50}, GPUContentView::ContentMode::ScaleToFill, Interpolation::High, 2},
      {{5, 7, 33, 50}, GPUContentView::ContentMode::ScaleToFill, Interpolation::None, 3},
      {{0, 0, 40, 60}, GPUContentView::ContentMode::ScaleAspectFit, Interpolation::Low, 2},
  };
  const auto source = std::make_shared<GradientFrameBufferSource>(20, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width() << " x " << c.frame.height() << " at " << c.scale);
    const auto picture = [&](std::shared_ptr<GPUContentSource> from) {
      auto root = scene();
      auto gpu = View::make<GPUContentView>(c.frame);
      gpu->setSource(std::move(from));
      gpu->setContentMode(c.mode);
      gpu->setInterpolation(c.interpolation);
      root->addSubview(gpu);
      return renderTree(*root, c.scale);
    };
    const Bitmap direct = picture(source);
    const Bitmap converted = picture(std::make_shared<BitmapOnlySource>(source));
    ASSERT_EQ(direct.width(), converted.width());
    EXPECT_EQ(std::memcmp(direct.data(), converted.data(), direct.stride() * static_cast<std::size_t>(direct.height())),
              0);
  }
}

// The opaque gradient, handed over in the canvas's own layout as well.
class OpaqueFrameBufferSource : public GradientSource {
 public:
  OpaqueFrameBufferSource(int w, int h) : GradientSource(w, h) { pixels_->assign(*GradientSource::currentFrame()); }
  std::shared_ptr<const FrameBuffer> currentFrameBuffer() override { return pixels_; }

 private:
  std::shared_ptr<FrameBuffer> pixels_ = std::make_shared<FrameBuffer>();
};

// A frame with as many pixels as its view covers is copied pixel for pixel onto whole device
// pixels wherever the view's frame falls (half a pixel over lands on the next pixel), as a layer's
// contents are composed on the screen, not resampled between pixels; from either kind of source.
TEST_F(ViewsRenderTest, AFrameAtItsOwnSizeLandsOnWholeDevicePixels) {
  struct Case {
    const char* name;
    Rect frame;  // points
    double scale;
    int left, top;  // the device pixel its top-left corner lands on
  } cases[] = {
      {"WholePixels", {10, 20, 20, 10}, 1, 10, 20},
      {"HalfPixels", {10.5, 20.5, 20, 10}, 1, 11, 21},
      {"HalfPixelsAtThree", {19.5, 7, 20.0 / 3, 10.0 / 3}, 3, 59, 21},
      {"ThirdsAtThree", {19 + 1.0 / 3, 7 - 1.0 / 3, 20.0 / 3, 10.0 / 3}, 3, 58, 20},
  };
  const auto source = std::make_shared<OpaqueFrameBufferSource>(20, 10);
  const auto picture = source->currentFrame();
  for (const auto& c : cases) {
    for (const bool frameBuffer : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (frameBuffer ? " from a frame buffer" : " from a bitmap"));
      auto root = scene();
      auto gpu = View::make<GPUContentView>(c.frame);
      gpu->setSource(frameBuffer ? std::shared_ptr<GPUContentSource>(source)
                                 : std::make_shared<BitmapOnlySource>(source));
      root->addSubview(gpu);
      const Bitmap b = renderTree(*root, c.scale);
      int wrong = 0;
      for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) wrong += b.pixel(c.left + x, c.top + y) != picture->pixel(x, y);
      EXPECT_EQ(wrong, 0);
      const Bitmap::RGBA white{255, 255, 255, 255};
      EXPECT_EQ(b.pixel(c.left - 1, c.top + 5), white);
      EXPECT_EQ(b.pixel(c.left + 20, c.top + 5), white);
      EXPECT_EQ(b.pixel(c.left + 5, c.top - 1), white);
      EXPECT_EQ(b.pixel(c.left + 5, c.top + 10), white);
    }
  }
}

TEST_F(ViewsRenderTest, RenderingUsesPresentationValues) {
  auto root = scene();
  auto v = View::make(Rect{0, 0, 20, 20});
  v->setBackgroundColor(Color::black());
  root->addSubview(v);
  View::animate(1.0, 0, {.curve = AnimationCurve::Linear}, [&] { v->setCenter({70, 10}); });
  advance(0.5);
  const Bitmap b = renderTree(*root, 1);
  EXPECT_TRUE(near(at(b, 40, 10, 1), 0, 0, 0));  // half way: x 30…50
  EXPECT_TRUE(near(at(b, 10, 10, 1), 255, 255, 255));
  EXPECT_TRUE(near(at(b, 70, 10, 1), 255, 255, 255));
}

}  // namespace
}  // namespace platform::ui::test
