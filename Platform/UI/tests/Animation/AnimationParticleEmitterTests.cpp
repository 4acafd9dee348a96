// The particle emitter: repeatable with a seeded source, births at the configured rate, motion,
// death at the end of a lifetime, and drawing.
#include <Platform/UI/Animation/ParticleEmitter.h>

#include <Platform/Core/Random.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// A spray like the finger emitter's: wide spreads on every setting that has one.
EmitterCell sprayCell() {
  EmitterCell c;
  c.name = "p";
  c.birthRate = 20;
  c.lifetime = 0.65;
  c.lifetimeRange = 0.35;
  c.velocity = 150;
  c.velocityRange = 90;
  // A full turn in radians, so particles leave in all directions.
  c.emissionRange = 2 * std::numbers::pi;
  c.yAcceleration = 250;
  c.spin = 1;
  c.spinRange = 2;
  c.scale = 0.109375;
  c.scaleRange = 0.04375;
  // Change per second. From a scale of 0.109375 a particle would shrink to nothing after about
  // 0.71 s.
  c.scaleSpeed = -0.153125;
  // Starting from an alpha of 1, a particle would fade out after about 0.56 s, which can come
  // before its lifetime ends.
  c.alphaSpeed = -1.8;
  c.redRange = 0.2;
  c.alphaRange = 0.1;
  return c;
}

void runFor(ParticleEmitter& e, double seconds, double dt = 1.0 / 60) {
  // Rounded, not truncated, because the quotient can fall just short of a whole number: 0.6 / 0.2
  // comes out slightly below 3 in doubles, and truncation would lose a step.
  const int steps = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i) e.step(dt);
}

// Flattens the particles into one list of numbers, so that two emitters can be compared with ==.
// The comparison is exact and depends on the order of the particles as well as on their values.
std::vector<double> fingerprint(const ParticleEmitter& e) {
  std::vector<double> out;
  for (const Particle& p : e.particles()) {
    for (double v : {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.age, p.lifetime, p.rotation, p.scale,
                     p.color.red, p.color.alpha}) {
      out.push_back(v);
    }
  }
  return out;
}

TEST(AnimationParticleEmitter, SameSeedGivesTheSameParticles) {
  auto make = [](std::uint64_t seed) {
    // Each emitter owns its random source. With a shared one, the draws of the first run would
    // shift those of the second.
    auto e = std::make_unique<ParticleEmitter>(std::make_shared<SeededRandom>(seed));
    e->emitterPosition = {100, 200};
    e->emitterShape = EmitterShape::Circle;
    e->emitterSize = {20, 20};
    e->emitterCells = {sprayCell()};
    runFor(*e, 0.5);
    return e;
  };
  const auto a = make(7), b = make(7), c = make(8);
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(a->particles().empty());
  EXPECT_EQ(fingerprint(*a), fingerprint(*b));
  EXPECT_NE(fingerprint(*a), fingerprint(*c));
}

TEST(AnimationParticleEmitter, BirthsOverASecondMatchTheRate) {
  struct Case {
    std::string name;
    double cellRate;
    // Multiplies the cell's own rate: 20 times 0.5 gives 10 births a second.
    double emitterRate;
    double dt;
    double expected;
  };
  const std::vector<Case> cases = {
      {"20 a second at 60 fps", 20, 1, 1.0 / 60, 20},
      {"halved by the emitter", 20, 0.5, 1.0 / 60, 10},
      {"fewer than one a frame at 30 fps", 7, 1, 1.0 / 30, 7},
      {"many a frame", 500, 1, 1.0 / 60, 500},
      {"uneven steps", 33, 1, 0.013, 33},
      {"stopped", 20, 0, 1.0 / 60, 0},
  };
  for (const auto& c : cases) {
    ParticleEmitter e(std::make_shared<SeededRandom>(1));
    EmitterCell cell;
    cell.birthRate = c.cellRate;
    // Longer than the run, so that the number alive at the end is the number born.
    cell.lifetime = 10;
    e.emitterCells = {cell};
    e.birthRate = c.emitterRate;
    double elapsed = 0;
    // Stops before passing one second; the small margin absorbs rounding in the sum, which could
    // otherwise cost the last step. Steps of 0.013 stop at 76 * 0.013 = 0.988 s, which is why the
    // expected count is scaled by the elapsed time: 33 * 0.988 is about 32.6.
    while (elapsed + c.dt <= 1 + 1e-9) {
      e.step(c.dt);
      elapsed += c.dt;
    }
    // Fractional births carry over, so the count misses the rate by less than one particle.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), c.expected * elapsed, 1.0) << c.name;
  }
}

TEST(AnimationParticleEmitter, ParticlesDieAtTheEndOfTheirLifetimeAfterEmissionStops) {
  ParticleEmitter e(std::make_shared<SeededRandom>(3));
  EmitterCell cell;
  cell.birthRate = 100;
  cell.lifetime = 0.5;
  e.emitterCells = {cell};
  runFor(e, 0.1);
  const std::size_t born = e.particles().size();
  EXPECT_NEAR(static_cast<double>(born), 10, 1);

  // Stops the births of the whole emitter while the living particles go on ageing.
  e.birthRate = 0;
  // Brings the time to 0.45 s, when the oldest particles are still short of their 0.5 s.
  runFor(e, 0.35);
  EXPECT_EQ(e.particles().size(), born) << "none has reached 0.5 s yet, and none is born";
  runFor(e, 0.1);  // 0.55 s: the first born have gone, the last born (at 0.1 s) live on
  EXPECT_GT(e.particles().size(), 0u);
  EXPECT_LT(e.particles().size(), born);
  for (const Particle& p : e.particles()) EXPECT_LT(p.age, p.lifetime);
  // At 0.65 s even the last born, which were due to go at about 0.6 s, have left.
  runFor(e, 0.1);
  EXPECT_TRUE(e.particles().empty());
}

TEST(AnimationParticleEmitter, NothingIsBornBeforeTheBeginTime) {
  ParticleEmitter e(std::make_shared<SeededRandom>(3));
  EmitterCell cell;
  cell.birthRate = 60;
  cell.lifetime = 5;
  e.emitterCells = {cell};
  // Measured in the time the emitter has been stepped through. The waiting time builds up no
  // backlog: after one second there are 60 * 0.5 = 30 particles, not 60.
  e.beginTime = 0.5;
  runFor(e, 0.5);
  EXPECT_TRUE(e.particles().empty());
  runFor(e, 0.5);
  EXPECT_NEAR(static_cast<double>(e.particles().size()), 30, 1);
}

TEST(AnimationParticleEmitter, ParticlesFlyFallSpinShrinkAndFadeWhateverTheStep) {
  // The same 0.6 s is covered in 36, 12 and 3 steps, and the results must agree.
  for (const double dt : {1.0 / 60, 0.05, 0.2}) {
    ParticleEmitter e(std::make_shared<SeededRandom>(5));
    e.emitterPosition = {10, 20};
    EmitterCell cell;
    cell.birthRate = 1 / dt;  // exactly one at the end of the first step
    cell.lifetime = 10;
    cell.velocity = 100;
    cell.emissionLongitude = 0;
    cell.yAcceleration = 200;
    cell.spin = 2;
    cell.scale = 0.5;
    cell.scaleSpeed = -1;
    cell.alphaSpeed = -0.5;
    e.emitterCells = {cell};
    e.step(dt);
    ASSERT_EQ(e.particles().size(), 1u);
    // Leaves the one particle alone. It was born at the end of the first step, so its motion
    // starts with the steps that follow.
    e.birthRate = 0;
    runFor(e, 0.6, dt);
    const Particle& p = e.particles().front();
    EXPECT_NEAR(p.position.x, 10 + 100 * 0.6, 1e-6) << dt;
    // The fall is 0.5 * 200 * 0.36 = 36. Moving by the velocity at the end of a step would give 48
    // with steps of 0.2, and by the velocity at its start 24, so a step has to account for the
    // change of velocity within it.
    EXPECT_NEAR(p.position.y, 20 + 0.5 * 200 * 0.36, 1e-6) << dt;
    EXPECT_NEAR(p.rotation, 1.2, 1e-9) << dt;
    // Unclamped it would be 0.5 - 0.6 = -0.1, a negative size.
    EXPECT_EQ(p.scale, 0) << "shrinking stops at nothing";
    EXPECT_NEAR(p.color.alpha, 0.7, 1e-9) << dt;
  }
}

TEST(AnimationParticleEmitter, BirthsLieOnTheEmitterShape) {
  struct Case {
    std::string name;
    EmitterShape shape;
    EmitterMode mode;
    // A circle takes half the width, 20, as its radius; the height plays no part in it.
    std::function<bool(Point)> onShape;  // relative to the centre; the size is 40 × 20
  };
  const std::vector<Case> cases = {
      {"point", EmitterShape::Point, EmitterMode::Volume, [](Point p) { return p == Point{}; }},
      {"line", EmitterShape::Line, EmitterMode::Outline, [](Point p) { return p.y == 0 && std::abs(p.x) <= 20; }},
      {"rectangle surface", EmitterShape::Rectangle, EmitterMode::Surface,
       [](Point p) { return std::abs(p.x) <= 20 && std::abs(p.y) <= 10; }},
      {"rectangle outline", EmitterShape::Rectangle, EmitterMode::Outline,
       [](Point p) {
         // Both tests are needed: being level with an edge would also accept points on that edge's
         // line beyond the corners.
         const bool inside = std::abs(p.x) <= 20 + 1e-9 && std::abs(p.y) <= 10 + 1e-9;
         const bool onEdge = std::abs(std::abs(p.x) - 20) < 1e-9 || std::abs(std::abs(p.y) - 10) < 1e-9;
         return inside && onEdge;
       }},
      {"circle outline", EmitterShape::Circle, EmitterMode::Outline,
       [](Point p) { return std::abs(std::hypot(p.x, p.y) - 20) < 1e-9; }},
      {"circle volume", EmitterShape::Circle, EmitterMode::Volume, [](Point p) { return std::hypot(p.x, p.y) <= 20; }},
  };
  for (const auto& c : cases) {
    ParticleEmitter e(std::make_shared<SeededRandom>(11));
    e.emitterPosition = {300, 400};
    e.emitterSize = {40, 20};
    e.emitterShape = c.shape;
    e.emitterMode = c.mode;
    EmitterCell cell;
    cell.birthRate = 200;
    cell.lifetime = 10;
    e.emitterCells = {cell};
    // One long step yields 200 * 0.5 = 100 births. The cell is given no velocity, so a particle
    // still lies where it was born.
    e.step(0.5);
    ASSERT_EQ(e.particles().size(), 100u) << c.name;
    for (const Particle& p : e.particles()) {
      // Positions are absolute, so the centre is taken off before the shape is checked.
      ASSERT_TRUE(c.onShape(p.position - e.emitterPosition))
          << c.name << " at " << p.position.x << ", " << p.position.y;
    }
  }
}

TEST(AnimationParticleEmitter, ARunawayRateStopsAtTheCap) {
  ParticleEmitter e(std::make_shared<SeededRandom>(1));
  EmitterCell cell;
  cell.birthRate = 1e12;
  cell.lifetime = 1;
  e.emitterCells = {cell};
  e.maxParticles = 300;
  // The rate asks for 1e12 births in this step, so the cap has to bound the work as well as the
  // final count.
  e.step(1);
  EXPECT_EQ(e.particles().size(), 300u);
  ASSERT_NE(e.cell(""), nullptr);
  EXPECT_EQ(e.cell("missing"), nullptr);
}

TEST(AnimationParticleEmitter, DrawsDotsAndTintedFadedImages) {
  ParticleEmitter e(std::make_shared<SeededRandom>(1));
  e.emitterPosition = {10, 10};
  EmitterCell dot;
  dot.birthRate = 1;
  dot.lifetime = 10;
  dot.color = {1, 0, 0, 1};
  dot.dotDiameter = 6;

  Bitmap white(8, 8);
  white.clear(Color::whiteColor());
  // Copies rate, lifetime and diameter from the dot; the contents set next make it draw an image
  // instead.
  EmitterCell sprite = dot;
  sprite.contents = std::make_shared<Image>(white);
  sprite.color = {0, 0, 1, 1};
  sprite.alphaSpeed = -0.5;

  e.emitterCells = {dot};
  e.step(1);
  // Moving the emitter affects later births; the dot already born stays at (10, 10).
  e.emitterPosition = {30, 10};
  // A disabled cell bears nothing more, yet its living particle is still kept and drawn.
  e.emitterCells[0].enabled = false;
  e.emitterCells.push_back(sprite);
  e.step(1);  // the sprite is born now at (30, 10), the dot keeps still
  ASSERT_EQ(e.particles().size(), 2u);
  e.birthRate = 0;
  e.step(1);  // the sprite fades to alpha 0.5

  Bitmap target(40, 20);
  {
    // The canvas ends with this block, before the pixels are read.
    Canvas canvas(target, 1);
    e.render(canvas);
  }
  EXPECT_EQ(target.pixel(10, 10), (Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(target.pixel(20, 10).a, 0) << "nothing between the particles";
  const Bitmap::RGBA blue = target.pixel(30, 10);
  // The white image multiplied by the cell's blue leaves no red. Blue stays near 255 at half
  // alpha, so the pixel is read with its colour not scaled by alpha; alpha itself is 0.5 * 255,
  // about 128.
  EXPECT_LE(blue.r, 2);
  EXPECT_GE(blue.b, 250);
  EXPECT_NEAR(blue.a, 128, 2);
}

}  // namespace
}  // namespace platform::ui
