// The paint particles and bursts of the board view: the finger emitter that sprays tinted tile
// sprites under a painting finger, the bursts thrown by each newly painted cell (layers flying a
// quadratic arc while they grow, shrink and fade), and the firework sparks with their sound.
//
// Delayed work holds what it acts on weakly (the coordinator for the clean-up, the emitter for
// the firework stop) and the burst layer strongly, so nothing keeps the screen alive; at most
// `maxActivePaintParticles` burst layers live at once.
#include <Game/PaintParticles.h>
#include <Game/PixelBoardViewCoordinator.h>

#include <Game/BoardMTKView.h>

#include <BoardModel/BoardModel.h>
#include <BoardRender/BoardRenderer.h>
#include <Settings/SFXPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/AnimationGroup.h>
#include <Platform/UI/Animation/KeyframeAnimation.h>
#include <Platform/UI/Graphics/Path.h>
#include <Platform/UI/Views/EmitterLayer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace dotwell {

using platform::ui::Color;
using platform::ui::EmitterCell;
using platform::ui::EmitterLayer;
using platform::ui::Layer;
using platform::ui::Point;

namespace {

constexpr double kParticleTwoPi = 2 * std::numbers::pi;

// The clock takes whole nanoseconds, and chrono does not convert a floating-point duration to an
// integral one implicitly, hence the cast, which drops any fraction of a nanosecond.
std::chrono::nanoseconds particleDelay(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// An emitter cell draws its picture at one point a pixel, as the phone's emitter cells do.
std::shared_ptr<const platform::ui::Image> cellContents(const ParticleImage& image) {
  // A null picture passes through, and one already at scale 1 is shared as it is. Any other is
  // wrapped again around the same bitmap: 64 pixels at scale 2 measure 32 points before and 64
  // after.
  if (!image || image->scale() == 1) return image;
  return std::make_shared<const platform::ui::Image>(image->bitmap(), 1);
}

std::shared_ptr<EmitterLayer> makeParticleEmitter(const EmitterCell& cell) {
  auto layer = EmitterLayer::make();
  auto& e = layer->emitter();
  e.emitterShape = platform::ui::EmitterShape::Point;
  e.emitterSize = {2, 2};
  e.emitterCells.push_back(cell);
  // The layer's birth rate serves as the switch, 0 for off and 1 for on, while the cell keeps its
  // own rate. Emitters start off, so nothing sprays until a touch or a firework.
  layer->setBirthRate(0);
  return layer;
}

// Maps a unit draw linearly onto the range: 0.5 between 60 and 240 gives 150.
double uniformIn(platform::RandomSource& random, double lo, double hi) { return lo + (hi - lo) * random.unit(); }

}  // namespace

platform::RandomSource& PixelBoardView::Coordinator::particleRandomSource() {
  return particleRandom ? *particleRandom : platform::RandomSource::shared();
}

// Has to run before the finger spray or a firework is asked for: both return at once while their
// emitter is null. A model that is gone gives texture 0.
void PixelBoardView::Coordinator::installEmitters(Layer& layer) {
  const auto m = model.lock();
  const std::int64_t tex = m ? m->tileTextureIndex.get() : 0;

  EmitterCell finger;
  // The name is part of the key paths "emitterCells.p.contents" and "emitterCells.p.color" used in
  // `updateFingerEmitter`; changing it here alone would stop the recolouring.
  finger.name = "p";
  // The grey is only a starting picture. `particleKey` matches no key yet, so the first spray
  // replaces it.
  finger.contents = cellContents(tintedParticleImage(tex, {0.6f, 0.6f, 0.6f}));
  finger.birthRate = 20;
  finger.lifetime = 0.65;
  finger.lifetimeRange = 0.35;
  finger.velocity = 150;
  finger.velocityRange = 90;
  finger.emissionRange = kParticleTwoPi;
  finger.yAcceleration = 250;
  finger.scale = 0.109375;
  finger.scaleRange = 0.04375;
  finger.scaleSpeed = -0.153125;
  // At this rate a fully opaque particle is gone after 1 / 1.8, about 0.56 seconds, a little
  // before the 0.65 second lifetime.
  finger.alphaSpeed = -1.8;
  emitter = makeParticleEmitter(finger);

  EmitterCell spark;
  // `fireworkBurst` sets the hue through "emitterCells.f.color", so the two names must stay the
  // same.
  spark.name = "f";
  spark.contents = cellContents(fireworkDotImage());
  spark.birthRate = 500;
  spark.lifetime = 0.9;
  spark.lifetimeRange = 0.3;
  spark.velocity = 95;
  spark.velocityRange = 45;
  spark.emissionRange = kParticleTwoPi;
  spark.yAcceleration = 100;
  spark.scale = 0.11;
  spark.scaleRange = 0.04;
  spark.scaleSpeed = -0.06;
  spark.alphaSpeed = -0.9;
  fireworkEmitter = makeParticleEmitter(spark);

  layer.addSublayer(emitter);
  layer.addSublayer(fireworkEmitter);
  fireworkHues = {Color::rgb(255, 59, 48),  Color::rgb(0, 122, 255), Color::rgb(52, 199, 89), Color::rgb(255, 204, 0),
                  Color::rgb(175, 82, 222), Color::rgb(255, 45, 85), Color::rgb(255, 149, 0), Color::rgb(0, 255, 255)};
}

void PixelBoardView::Coordinator::updateFingerEmitter(Point p) {
  if (!emitter) return;
  const auto m = model.lock();
  // Under any other tool the emitter is switched off rather than left alone, because an earlier
  // call may have turned it on.
  if (!m || (m->tool.get() != BoardTool::paint && m->tool.get() != BoardTool::magicFinger)) {
    emitter->setBirthRate(0);
    fingerEmitterActive = false;
    return;
  }
  emitter->setEmitterPosition(p);
  const std::int64_t tex = m->tileTextureIndex.get();
  // The colour of the latest burst comes first. Without one, the code below tries the cell under a
  // magic finger or the selected palette colour, and white remains when neither is found.
  BoardRGB c = lastPaintParticleColor.value_or(BoardRGB{1, 1, 1});
  // The key names the sprite in use. Texture 2 with colour (1, 0.5, 0) gives "c:2:255:127:0", the
  // fraction of 127.5 being dropped, so colours that differ by less than one such step can share a
  // sprite.
  std::string key = "c:" + std::to_string(tex) + ":" + std::to_string(static_cast<int>(255 * c.red)) + ":" +
                    std::to_string(static_cast<int>(255 * c.green)) + ":" +
                    std::to_string(static_cast<int>(255 * c.blue));
  if (!lastPaintParticleColor) {
    if (m->tool.get() == BoardTool::magicFinger) {
      const auto v = view.lock();
      if (v && renderer) {
        if (const auto cell = renderer->cellAt(p, v->bounds().size)) {
          c = cell->color;
          key = "mf:" + std::to_string(tex) + ":" + std::to_string(cell->index);
        }
      }
    } else {
      const std::int64_t selected = m->selectedIndex.get();
      const auto& palette = m->paletteRGB();
      // The selection counts from 1, so 3 picks `palette[2]`. Zero or a number past the end
      // selects nothing and keeps white.
      if (selected >= 1 && selected <= static_cast<std::int64_t>(palette.size())) {
        c = palette[static_cast<std::size_t>(selected - 1)];
        key = "p:" + std::to_string(tex) + ":" + std::to_string(selected);
      }
    }
  }
  // This runs for each painting touch point, so the sprite is swapped only when the key changes.
  // The texture index is in every form of the key, so a new texture also counts as a change.
  if (key != particleKey) {
    particleKey = key;
    const BoardRGB clamped{std::clamp(c.red, 0.0f, 1.0f), std::clamp(c.green, 0.0f, 1.0f),
                           std::clamp(c.blue, 0.0f, 1.0f)};
    emitter->setEmitterValue("emitterCells.p.contents", cellContents(tintedParticleImage(tex, clamped)));
    // The sprite already carries the tint; a coloured cell would tint it a second time.
    emitter->setEmitterValue("emitterCells.p.color", Color::whiteColor());
  }
  emitter->setBirthRate(1);
  fingerEmitterActive = true;
}

void PixelBoardView::Coordinator::stopFingerEmitter() {
  if (emitter) emitter->setBirthRate(0);
  fingerEmitterActive = false;
}

void PixelBoardView::Coordinator::spawnPaintParticles(const std::vector<PaintedTileParticleEvent>& events) {
  const auto v = view.lock();
  if (!v || events.empty()) return;
  // Layers whose flight is over are dropped first, so they do not use up room under the cap tested
  // below.
  prunePaintParticles();
  schedulePaintParticleCleanup();
  const auto m = model.lock();
  const std::int64_t tex = m ? m->tileTextureIndex.get() : 0;
  auto& random = particleRandomSource();

  for (const auto& event : events) {
    // Recorded before the cap can end the call, and even for an event without particles, so the
    // finger spray takes on this colour either way.
    lastPaintParticleColor = event.color;
    for (std::int64_t n = 0; n < event.particleCount; ++n) {
      // Reaching the cap drops the rest of this event and all the events after it.
      if (activePaintParticles.size() >= maxActivePaintParticles) return;
      const double duration = uniformIn(random, 0.3, 1.0);
      const double distance = uniformIn(random, 60, 240);
      const double flight = uniformIn(random, 0, kParticleTwoPi);
      const double offsetAngle = uniformIn(random, 0, kParticleTwoPi);
      const double offsetRadius = uniformIn(random, 0, 2.5);
      // Shifts all three channels by the same small step, so the shade varies but the hue hardly
      // does: a draw of 0 gives -0.05, 2 gives 0 and 4 gives 0.05. Whole steps also keep the
      // number of different tinted sprites small.
      const auto step = static_cast<float>(random.uniform(0, 4) - 2) * 0.025f;
      const BoardRGB tint{std::clamp(event.color.red + step, 0.0f, 1.0f),
                          std::clamp(event.color.green + step, 0.0f, 1.0f),
                          std::clamp(event.color.blue + step, 0.0f, 1.0f)};
      const ParticleImage image = tintedParticleImage(tex, tint);
      if (!image) continue;

      auto layer = Layer::make();
      layer->setContents(*image);
      layer->setContentsGravity(platform::ui::ContentsGravity::ResizeAspect);
      layer->setBounds({0, 0, 28, 28});
      const Point s{event.screenPosition.x + offsetRadius * std::cos(offsetAngle),
                    event.screenPosition.y + offsetRadius * std::sin(offsetAngle)};
      layer->setPosition(s);
      // The layer itself is invisible; only the animation's opacity shows it, so it cannot flash
      // up outside its flight.
      layer->setOpacity(0);
      layer->setTransform(platform::ui::AffineTransform::rotation(uniformIn(random, 0, kParticleTwoPi)));

      // `distance` acts as a speed in points per second: 200 over a 0.8 second flight reaches 160
      // points.
      const double reach = duration * distance;
      platform::ui::Path arc;
      arc.moveTo(s);
      // The control point is halfway along the straight launch line and only the end point has the
      // drop, so the curve is a straight flight plus a fall growing with the square of its
      // progress. The drop is half of 250 times the duration squared, matching the finger cell's
      // `yAcceleration`: 80 points for 0.8 seconds.
      arc.quadTo({s.x + 0.5 * reach * std::cos(flight), s.y + 0.5 * reach * std::sin(flight)},
                 {s.x + reach * std::cos(flight), s.y + reach * std::sin(flight) + 125 * duration * duration});
      auto position = std::make_shared<platform::ui::KeyframeAnimation>();
      position->keyPath = "position";
      position->path = arc;
      position->calculationMode = platform::ui::CalculationMode::Linear;
      position->duration = duration;

      const double peak = uniformIn(random, 0.3, 0.5);
      // Four values need four key times and three timing functions. With a peak of 0.4 the 28
      // point layer grows to 11.2 points, eases to about 10.3 and then shrinks to nothing.
      auto scale = std::make_shared<platform::ui::KeyframeAnimation>(
          "transform.scale", std::vector<platform::ui::AnimatableValue>{0.0, peak, 0.92 * peak, 0.0}, duration);
      scale->keyTimes = {0, 0.163, 0.45, 1};
      scale->timingFunctions = {platform::ui::TimingFunction::easeOut(), platform::ui::TimingFunction::linear(),
                                platform::ui::TimingFunction::easeIn()};

      auto opacity = std::make_shared<platform::ui::KeyframeAnimation>(
          "opacity", std::vector<platform::ui::AnimatableValue>{1.0, 1.0, 0.0}, duration);
      opacity->keyTimes = {0, 0.474, 1};
      opacity->timingFunctions = {platform::ui::TimingFunction::linear(), platform::ui::TimingFunction::easeIn()};

      auto group = std::make_shared<platform::ui::AnimationGroup>();
      group->animations = {position, scale, opacity};
      // The group needs the same duration as its members, as a shorter group would cut them off.
      group->duration = duration;
      group->fillMode = platform::ui::FillMode::Forwards;
      group->removedOnCompletion = false;

      // Added to the view before any pruning can see it: pruning takes a layer without a
      // superlayer for a finished one.
      v->layer().addSublayer(layer);
      activePaintParticles.push_back(layer);
      layer->addAnimation(group, "pixelPaintBurst");
      // Runs 0.05 seconds after the flight ends. Taking the layer out of its superlayer is also
      // what lets the next pruning forget it.
      platform::Clock::shared().schedule(particleDelay(duration + 0.05), platform::RunLoop::main().executor(),
                                         [layer] { layer->removeFromSuperlayer(); });
    }
  }
}

void PixelBoardView::Coordinator::schedulePaintParticleCleanup() {
  if (paintParticleCleanupScheduled) return;
  paintParticleCleanupScheduled = true;
  std::weak_ptr<Coordinator> weak = weak_from_this();
  // The longest burst flies 1.0 second and is removed 0.05 seconds later, so by 1.1 seconds the
  // layers of the spawn that asked for this are out of the view.
  platform::Clock::shared().schedule(particleDelay(1.1), platform::RunLoop::main().executor(), [weak] {
    if (auto self = weak.lock()) self->prunePaintParticles();
  });
}

void PixelBoardView::Coordinator::prunePaintParticles() {
  std::erase_if(activePaintParticles, [](const std::shared_ptr<Layer>& l) { return l->superlayer() == nullptr; });
  paintParticleCleanupScheduled = false;
}

void PixelBoardView::Coordinator::fireworkBurst(Point p) {
  if (!fireworkEmitter) return;
  auto& random = particleRandomSource();
  fireworkEmitter->setEmitterPosition(p);
  // With no hues the upper bound of the draw would be -1, so the cell then keeps the colour it
  // has.
  if (!fireworkHues.empty()) {
    const auto hue =
        fireworkHues[static_cast<std::size_t>(random.uniform(0, static_cast<std::int64_t>(fireworkHues.size()) - 1))];
    fireworkEmitter->setEmitterValue("emitterCells.f.color", hue);
  }
  // Switched on after the position and the hue are set, so the new sparks start with both.
  fireworkEmitter->setBirthRate(1);
  std::weak_ptr<EmitterLayer> weak = fireworkEmitter;
  // At the cell's 500 sparks a second, 0.04 seconds lets out about 20. Sparks already in flight
  // are meant to outlive the switch, having their own lifetime.
  platform::Clock::shared().schedule(particleDelay(0.04), platform::RunLoop::main().executor(), [weak] {
    if (auto e = weak.lock()) e->setBirthRate(0);
  });
  SFXPlayer::shared().play("fw" + std::to_string(random.uniform(1, 4)), 1.0f, 0.5f);
}

}  // namespace dotwell
