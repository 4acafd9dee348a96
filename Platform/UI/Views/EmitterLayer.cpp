// Stepping: a frame's interval is split into steps of at most 1/30 s, since the emitter gives birth
// at the end of a step: a slow frame would otherwise release its particles in one clump. An
// interval over 2 s (a host that stopped drawing) is cut to 2 s.
#include <Platform/UI/Views/EmitterLayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double kEmitterMaxStep = 1.0 / 30;
constexpr double kEmitterMaxInterval = 2;
}  // namespace

EmitterLayer::EmitterLayer(std::shared_ptr<RandomSource> random) : emitter_(std::move(random)) {
  emitter_.birthRate = 0;
}

EmitterLayer::~EmitterLayer() = default;

void EmitterLayer::setEmitterPosition(Point p) {
  assertOnMainLoop();
  emitter_.emitterPosition = p;
  changed();
}

void EmitterLayer::setBirthRate(double rate) {
  assertOnMainLoop();
  // Emission counts from now, not from the last frame drawn while it was off.
  if (emitter_.birthRate <= 0 && rate > 0) steppedTo_ = Clock::shared().mediaTime();
  emitter_.birthRate = rate;
  updateRunning();
  changed();
}

EmitterCell* EmitterLayer::cellForKeyPath(std::string_view keyPath, std::string_view property) {
  constexpr std::string_view prefix = "emitterCells.";
  if (!keyPath.starts_with(prefix)) return nullptr;
  keyPath.remove_prefix(prefix.size());
  const auto dot = keyPath.rfind('.');
  if (dot == std::string_view::npos || keyPath.substr(dot + 1) != property) return nullptr;
  return emitter_.cell(keyPath.substr(0, dot));
}

bool EmitterLayer::setEmitterValue(std::string_view keyPath, std::shared_ptr<const Image> contents) {
  assertOnMainLoop();
  EmitterCell* cell = cellForKeyPath(keyPath, "contents");
  if (!cell) return false;
  cell->contents = std::move(contents);
  changed();
  return true;
}

bool EmitterLayer::setEmitterValue(std::string_view keyPath, const Color& color) {
  assertOnMainLoop();
  EmitterCell* cell = cellForKeyPath(keyPath, "color");
  if (!cell) return false;
  cell->color = color;
  changed();
  return true;
}

void EmitterLayer::advanceTo(double mediaTime) {
  if (!steppedTo_ || mediaTime < *steppedTo_) {
    steppedTo_ = mediaTime;
    return;
  }
  double interval = std::min(mediaTime - *steppedTo_, kEmitterMaxInterval);
  steppedTo_ = mediaTime;
  while (interval > 1e-9) {
    const double dt = std::min(interval, kEmitterMaxStep);
    emitter_.step(dt);
    interval -= dt;
  }
  updateRunning();
}

void EmitterLayer::updateRunning() {
  const bool running = emitter_.birthRate > 0 || !emitter_.particles().empty();
  setRunsOwnAnimation(running);
  if (!running) steppedTo_.reset();
}

void EmitterLayer::drawContent(Canvas& canvas, const LayerState& presented) const {
  Layer::drawContent(canvas, presented);
  // Drawing is const on layers, but stepping the particles to the frame's time is part of drawing
  // this one.
  auto& self = const_cast<EmitterLayer&>(*this);
  self.advanceTo(Clock::shared().mediaTime());
  self.emitter_.render(canvas);
}

}  // namespace platform::ui
