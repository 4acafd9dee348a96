// The emitter layer: particles drawn in the superlayer's points, stepped by the clock's media time,
// switched on and off by the birth rate, cells changed by key path, and the layer counted as
// animating exactly while something can still move.
#include "ViewsTestSupport.h"

#include <Platform/Core/Clock.h>
#include <Platform/Core/Random.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Views/EmitterLayer.h>
#include <Platform/UI/Views/Renderer.h>
#include <Platform/UI/Views/View.h>

#include <algorithm>
#include <cmath>

namespace platform::ui::test {
namespace {

class ViewsEmitterLayerTest : public ViewsTest {
 protected:
  std::shared_ptr<EmitterLayer> makeEmitter() {
    auto layer = EmitterLayer::make(std::make_shared<SeededRandom>(7));
    EmitterCell cell;
    cell.name = "p";
    cell.birthRate = 100;
    cell.lifetime = 0.5;
    cell.velocity = 0;
    cell.dotDiameter = 6;
    cell.color = Color::rgb(255, 0, 0);
    layer->emitter().emitterCells.push_back(cell);
    return layer;
  }
  Bitmap draw(const View& root) {
    Bitmap bitmap(100, 200);
    Canvas canvas(bitmap, 1);
    canvas.clear(Color::whiteColor());
    renderView(root, canvas);
    canvas.flush();
    return bitmap;
  }
};

TEST_F(ViewsEmitterLayerTest, EmitsAtItsPositionInTheSuperlayersPointsWhileTheBirthRateIsOn) {
  auto root = std::make_shared<View>(Rect(0, 0, 100, 200));
  auto emitter = makeEmitter();
  root->layer().addSublayer(emitter);
  emitter->setEmitterPosition({30, 60});
  const std::size_t before = Layer::animatingLayerCount();

  draw(*root);
  advance(0.1);
  auto pixels = draw(*root);
  EXPECT_TRUE(emitter->emitter().particles().empty()) << "off until the birth rate is set";
  EXPECT_EQ(pixels.pixel(30, 60).r, 255);
  EXPECT_GT(pixels.pixel(30, 60).g, 200) << "nothing emitted before the birth rate is set";

  emitter->setBirthRate(1);
  EXPECT_EQ(Layer::animatingLayerCount(), before + 1);
  draw(*root);
  advance(0.1);
  pixels = draw(*root);
  EXPECT_LT(pixels.pixel(30, 60).g, 60) << "a red dot under the emitter";
  EXPECT_GT(pixels.pixel(70, 150).g, 200) << "and nothing elsewhere";

  // Off: the living particles finish, then the layer stops counting as animating.
  emitter->setBirthRate(0);
  advance(0.3);
  draw(*root);
  EXPECT_FALSE(emitter->emitter().particles().empty());
  EXPECT_EQ(Layer::animatingLayerCount(), before + 1);
  advance(0.5);
  pixels = draw(*root);
  EXPECT_TRUE(emitter->emitter().particles().empty());
  EXPECT_EQ(Layer::animatingLayerCount(), before);
  EXPECT_GT(pixels.pixel(30, 60).g, 200);
}

TEST_F(ViewsEmitterLayerTest, CellsChangeByKeyPathAndUnknownPathsAreRefused) {
  auto emitter = makeEmitter();
  Bitmap white(4, 4);
  white.clear(Color::whiteColor());
  auto image = std::make_shared<const Image>(white);
  EXPECT_TRUE(emitter->setEmitterValue("emitterCells.p.contents", image));
  EXPECT_TRUE(emitter->setEmitterValue("emitterCells.p.color", Color::rgb(0, 0, 255)));
  EXPECT_EQ(emitter->emitter().cell("p")->contents, image);
  EXPECT_EQ(emitter->emitter().cell("p")->color.blue, 1);
  EXPECT_FALSE(emitter->setEmitterValue("emitterCells.f.color", Color::whiteColor())) << "no such cell";
  EXPECT_FALSE(emitter->setEmitterValue("emitterCells.p.contents", Color::whiteColor())) << "wrong kind";
  EXPECT_FALSE(emitter->setEmitterValue("emitterCells.p", image));
  EXPECT_FALSE(emitter->setEmitterValue("p.contents", image));
}

TEST_F(ViewsEmitterLayerTest, ASlowFrameSpreadsItsBirthsOverTheInterval) {
  // One frame of 0.5 s at 20 births a second: the particles were born along the interval, so they
  // have flown different distances, not all bunched at the emitter as if born at the frame's end.
  auto emitter = EmitterLayer::make(std::make_shared<SeededRandom>(3));
  EmitterCell cell;
  cell.name = "p";
  cell.birthRate = 20;
  cell.lifetime = 2;
  cell.velocity = 100;
  emitter->emitter().emitterCells.push_back(cell);
  emitter->setBirthRate(1);
  emitter->advanceTo(Clock::shared().mediaTime() + 0.5);
  const auto& particles = emitter->emitter().particles();
  ASSERT_GE(particles.size(), 9u);
  double nearest = 1e9, farthest = 0;
  for (const auto& p : particles) {
    const double d = std::hypot(p.position.x, p.position.y);
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  }
  EXPECT_LT(nearest, 5);
  EXPECT_GT(farthest, 35);
}

}  // namespace
}  // namespace platform::ui::test
