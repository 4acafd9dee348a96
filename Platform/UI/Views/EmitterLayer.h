#pragma once
// A layer that shows a `ParticleEmitter`: the emitter's coordinates are the layer's bounds space,
// so a layer added with no frame of its own (the zero rectangle) emits in its superlayer's points.
// Time comes from the shared clock's media time: each draw steps the emitter to now, so the
// particles move with the frames the host draws, and while particles live or the emitter emits the
// layer counts as animating (hosts keep drawing). Cells are addressed by key paths
// "emitterCells.<name>.contents" and "emitterCells.<name>.color"; the emitter's "birthRate"
// switches emission on (1) and off (0) while the living particles finish.
// Layers have no implicit animations here, so the changes take effect at the next frame as they
// are made. Lives on the main run loop.
#include <Platform/UI/Animation/ParticleEmitter.h>
#include <Platform/UI/Views/Layer.h>

#include <memory>
#include <optional>
#include <string_view>

namespace platform::ui {

class Image;

class EmitterLayer : public Layer {
 public:
  explicit EmitterLayer(std::shared_ptr<RandomSource> random = nullptr);
  ~EmitterLayer() override;

  static std::shared_ptr<EmitterLayer> make(std::shared_ptr<RandomSource> random = nullptr) {
    return std::make_shared<EmitterLayer>(std::move(random));
  }

  /// The emitter itself, to configure its cells and shape before use.
  ParticleEmitter& emitter() { return emitter_; }
  const ParticleEmitter& emitter() const { return emitter_; }

  Point emitterPosition() const { return emitter_.emitterPosition; }
  void setEmitterPosition(Point p);
  double birthRate() const { return emitter_.birthRate; }
  void setBirthRate(double rate);

  /// "emitterCells.<name>.contents": false when the key path or the cell is unknown.
  bool setEmitterValue(std::string_view keyPath, std::shared_ptr<const Image> contents);
  /// "emitterCells.<name>.color".
  bool setEmitterValue(std::string_view keyPath, const Color& color);

  /// Steps the emitter to `mediaTime` (what drawing does with the clock's time); a jump backwards
  /// or the first call only sets the reference.
  void advanceTo(double mediaTime);

  void drawContent(Canvas& canvas, const LayerState& presented) const override;
  bool drawsContent() const override { return true; }

 private:
  EmitterCell* cellForKeyPath(std::string_view keyPath, std::string_view property);
  void updateRunning();

  ParticleEmitter emitter_;
  std::optional<double> steppedTo_;
};

}  // namespace platform::ui
