#pragma once
// A particle emitter: cells describe kinds of particle (how many are born per second, how long they
// live, how they fly, spin, scale, fade and what they look like); the emitter places new particles
// on its shape and steps them through time. Every random spread (a value's "range") draws from an
// injected random source, so a seeded source replays the same particles. Births are fractional:
// the part of a particle not born in one step carries over to the next. Particles fly in the
// emitter's coordinates (points, y down); accelerations are in points per second².
// One thread at a time (the main run loop, where the layer that shows it lives).
#include <Platform/Core/Random.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform::ui {

class Canvas;
class Image;

enum class EmitterShape {
  Point,      // at the position
  Line,       // a horizontal line of the emitter's width, centred on the position
  Rectangle,  // the emitter's size, centred on the position
  Circle,     // of diameter the emitter's width, centred on the position
};

enum class EmitterMode {
  Outline,  // on the shape's edge
  Surface,  // anywhere inside it
  Volume,   // as Surface: the emitter is flat
};

/// One kind of particle. The ranges spread each particle's value uniformly over value ± range
/// (the emission range is the full width of the cone around the longitude).
struct EmitterCell {
  std::string name;
  bool enabled = true;

  double birthRate = 0;  // particles per second
  double lifetime = 0;   // seconds
  double lifetimeRange = 0;

  double velocity = 0;  // points per second
  double velocityRange = 0;
  double emissionLongitude = 0;  // radians; 0 along +x, growing clockwise on screen
  double emissionRange = 0;      // radians
  double xAcceleration = 0;
  double yAcceleration = 0;

  double spin = 0;  // radians per second
  double spinRange = 0;
  double scale = 1;
  double scaleRange = 0;
  double scaleSpeed = 0;  // per second
  double alphaSpeed = 0;  // per second

  Color color = Color::whiteColor();  // multiplies the contents
  double redRange = 0;
  double greenRange = 0;
  double blueRange = 0;
  double alphaRange = 0;

  /// The particle's picture, drawn centred and at its size in points times the particle's scale;
  /// without one, a round dot of `dotDiameter` points (times the scale) in the particle's colour.
  std::shared_ptr<const Image> contents;
  double dotDiameter = 8;
};

struct Particle {
  std::size_t cell = 0;  // index into the emitter's cells
  Point position;
  Point velocity;       // points per second
  Point acceleration;   // points per second²
  double age = 0;       // seconds
  double lifetime = 0;  // seconds
  double rotation = 0;  // radians
  double spin = 0;      // radians per second
  double scale = 1;
  double scaleSpeed = 0;
  Color color;  // alpha included
  double alphaSpeed = 0;
};

class ParticleEmitter {
 public:
  /// Draws from `random`; without one, from `RandomSource::shared()` at each step.
  explicit ParticleEmitter(std::shared_ptr<RandomSource> random = nullptr);
  ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  Point emitterPosition;
  Size emitterSize;
  EmitterShape emitterShape = EmitterShape::Point;
  EmitterMode emitterMode = EmitterMode::Volume;
  /// Multiplies every cell's birth rate: 0 stops emission while the living particles finish.
  double birthRate = 1;
  /// Multiplies every cell's lifetime.
  double lifetime = 1;
  /// Emitter time (seconds of `step`) before which nothing is born.
  double beginTime = 0;
  /// Births beyond this many living particles are dropped, so that a runaway rate cannot exhaust memory.
  std::size_t maxParticles = 5000;

  std::vector<EmitterCell> emitterCells;

  /// The cell named `name`, to change a setting on a running emitter; nullptr when none.
  EmitterCell* cell(std::string_view name);

  /// Advances time by `dt` seconds (nothing for dt <= 0): moves and ages the living particles,
  /// removes those past their lifetime, then gives birth for the step.
  void step(double dt);
  /// Seconds stepped so far.
  double time() const { return time_; }

  const std::vector<Particle>& particles() const { return particles_; }
  /// Removes every particle and the carried-over fractional births.
  void reset();

  /// Draws every living particle, the oldest first, in the canvas's current coordinates.
  void render(Canvas& canvas);

 private:
  RandomSource& random();
  /// Uniform in [-1, 1).
  double spread();
  Point birthPoint();
  void spawn(std::size_t cellIndex);
  const Image& tinted(const Image& image, const Color& color);

  std::shared_ptr<RandomSource> random_;
  std::vector<Particle> particles_;
  std::vector<double> pendingBirths_;  // per cell, the fraction of a particle carried over
  double time_ = 0;
  // Tinted copies of coloured contents, by bitmap and 8-bit colour; emptied when it grows large.
  // Each entry keeps its source bitmap alive so that its address cannot be reused by another.
  struct Tinted;
  std::map<std::tuple<const void*, std::uint32_t>, std::unique_ptr<Tinted>> tintCache_;
};

}  // namespace platform::ui
