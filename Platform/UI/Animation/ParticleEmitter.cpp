/*
 * Simulates and draws particles for a set of cells. Each step first ages, moves and removes the
 * living particles, then turns elapsed time into whole births per cell, and every birth draws its
 * start values from one random source in a fixed order. Rendering reads the resulting particle
 * list without changing it, and draws coloured pictures through a cache of tinted copies.
 * Particles refer to their cell by index, so the cell list is shared state between stepping and
 * drawing.
 */
#include <Platform/UI/Animation/ParticleEmitter.h>

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Graphics/Path.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

// Reaching this count empties the whole cache rather than evicting single entries.
constexpr std::size_t kMaxTintedImages = 256;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128; the clamp keeps the cast within a
// byte.
std::uint8_t byteOf(double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); }

}  // namespace

struct ParticleEmitter::Tinted {
  std::shared_ptr<const Bitmap> source;
  Image image;
};

ParticleEmitter::ParticleEmitter(std::shared_ptr<RandomSource> random) : random_(std::move(random)) {}

// Defined here because destroying the cache's unique_ptr entries needs Tinted to be a complete
// type.
ParticleEmitter::~ParticleEmitter() = default;

// With duplicate names the first cell wins. The pointer goes into the vector, so adding or
// removing cells can invalidate it.
EmitterCell* ParticleEmitter::cell(std::string_view name) {
  for (auto& c : emitterCells) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

RandomSource& ParticleEmitter::random() { return random_ ? *random_ : RandomSource::shared(); }

double ParticleEmitter::spread() { return random().unit() * 2 - 1; }

// The emitter's clock keeps running, so a begin time already passed is not waited for again.
void ParticleEmitter::reset() {
  particles_.clear();
  pendingBirths_.assign(pendingBirths_.size(), 0);
}

Point ParticleEmitter::birthPoint() {
  const Point c = emitterPosition;
  const double w = std::max(emitterSize.width, 0.0), h = std::max(emitterSize.height, 0.0);
  const bool outline = emitterMode == EmitterMode::Outline;
  switch (emitterShape) {
    case EmitterShape::Point:
      return c;
    case EmitterShape::Line:
      return {c.x + spread() * w / 2, c.y};
    case EmitterShape::Rectangle: {
      if (!outline) {
        const double dx = spread() * w / 2;
        return {c.x + dx, c.y + spread() * h / 2};
      }
      // A point along the perimeter, walked clockwise from the top-left corner.
      double d = random().unit() * 2 * (w + h);
      // Each test uses up one side's length. With w = 100 and h = 50, d = 170 leaves 70 after the
      // top and 20 after the right side, so the point lies on the bottom edge at left + 80.
      const double left = c.x - w / 2, top = c.y - h / 2;
      if (d < w) return {left + d, top};
      d -= w;
      if (d < h) return {left + w, top + d};
      d -= h;
      if (d < w) return {left + w - d, top + h};
      d -= w;
      return {left, top + h - d};
    }
    case EmitterShape::Circle: {
      const double angle = random().unit() * 2 * std::numbers::pi;
      // Uniform over the disc's area, not bunched at its centre.
      const double r = outline ? w / 2 : w / 2 * std::sqrt(random().unit());
      return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
    }
  }
  return c;
}

void ParticleEmitter::spawn(std::size_t cellIndex) {
  const EmitterCell& cell = emitterCells[cellIndex];
  // Every draw is made whatever the ranges, so that a particle's draws never depend on whether
  // another setting happens to have a spread.
  Particle p;
  p.cell = cellIndex;
  p.position = birthPoint();
  p.lifetime = (cell.lifetime + spread() * cell.lifetimeRange) * lifetime;
  const double speed = cell.velocity + spread() * cell.velocityRange;
  // The range is the cone's full width: a range of π/2 gives at most π/4 to either side.
  const double angle = cell.emissionLongitude + (random().unit() - 0.5) * cell.emissionRange;
  p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
  p.acceleration = {cell.xAcceleration, cell.yAcceleration};
  p.spin = cell.spin + spread() * cell.spinRange;
  p.scale = std::max(0.0, cell.scale + spread() * cell.scaleRange);
  p.scaleSpeed = cell.scaleSpeed;
  const double red = cell.color.red + spread() * cell.redRange;
  const double green = cell.color.green + spread() * cell.greenRange;
  const double blue = cell.color.blue + spread() * cell.blueRange;
  const double alpha = cell.color.alpha + spread() * cell.alphaRange;
  p.color = {clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
  p.alphaSpeed = cell.alphaSpeed;
  // Tested only after all the draws, so a particle dropped here still uses up its share of the
  // random sequence and later ones are unaffected.
  if (p.lifetime <= 0 || particles_.size() >= maxParticles) return;
  particles_.push_back(p);
}

void ParticleEmitter::step(double dt) {
  // The negated comparison also rejects NaN, which would otherwise spread into the clock and every
  // position.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  const double start = time_;
  time_ += dt;

  // Removal comes before births so that expired particles free room under the cap. It keeps the
  // order of the survivors, which leaves the oldest first for drawing.
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    // Exact for constant acceleration, so the path does not depend on the step size.
    p.position = p.position + p.velocity * dt + p.acceleration * (0.5 * dt * dt);
    // Must follow the position update, which needs the velocity from the start of the step.
    p.velocity = p.velocity + p.acceleration * dt;
    p.rotation += p.spin * dt;
    p.scale = std::max(0.0, p.scale + p.scaleSpeed * dt);
    p.color.alpha = clamp01(p.color.alpha + p.alphaSpeed * dt);
    return false;
  });

  pendingBirths_.resize(emitterCells.size(), 0);
  // Only the part of the step after the begin time counts: stepping from 1.0 to 1.5 with a begin
  // time of 1.2 emits for 0.3 seconds.
  const double emitting = time_ - std::max(start, beginTime);
  if (emitting <= 0 || !(birthRate > 0)) return;
  for (std::size_t i = 0; i < emitterCells.size(); ++i) {
    const EmitterCell& c = emitterCells[i];
    if (!c.enabled || !(c.birthRate > 0) || !(c.lifetime > 0)) continue;
    // At 25 births per second, a step of 0.1 adds 2.5: two are born now and 0.5 waits for the next
    // step.
    pendingBirths_[i] += c.birthRate * birthRate * emitting;
    const double whole = std::floor(pendingBirths_[i]);
    pendingBirths_[i] -= whole;
    // A runaway rate would only feed the cap; stop drawing once it is reached.
    const auto births = static_cast<std::size_t>(std::min(whole, static_cast<double>(maxParticles)));
    for (std::size_t n = 0; n < births; ++n) spawn(i);
  }
}

// The returned reference lives in the cache and lasts only until a later call empties it, so use
// it before tinting another image.
const Image& ParticleEmitter::tinted(const Image& image, const Color& color) {
  const auto source = image.sharedBitmap();
  const std::uint32_t rgb = (std::uint32_t{byteOf(color.red)} << 16) | (std::uint32_t{byteOf(color.green)} << 8) |
                            std::uint32_t{byteOf(color.blue)};
  const auto key = std::make_tuple(static_cast<const void*>(source.get()), rgb);
  if (auto it = tintCache_.find(key); it != tintCache_.end()) return it->second->image;
  if (tintCache_.size() >= kMaxTintedImages) tintCache_.clear();

  // Premultiplied pixels stay premultiplied when each colour channel is scaled by at most 1.
  Bitmap pixels = *source;
  // Taken from the rounded bytes, not the raw colour, so that all colours sharing a cache key give
  // identical pixels.
  const double factors[3] = {byteOf(color.red) / 255.0, byteOf(color.green) / 255.0, byteOf(color.blue) / 255.0};
  std::uint8_t* data = pixels.data();
  const std::size_t count = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height());
  for (std::size_t i = 0; i < count; ++i) {
    // Only the first three bytes of each pixel are scaled; the fourth is left as it is.
    for (int k = 0; k < 3; ++k) {
      auto& byte = data[i * 4 + static_cast<std::size_t>(k)];
      byte = static_cast<std::uint8_t>(std::lround(byte * factors[k]));
    }
  }
  auto entry = std::make_unique<Tinted>(Tinted{source, Image(std::move(pixels), image.scale())});
  const Image& out = entry->image;
  tintCache_.emplace(key, std::move(entry));
  return out;
}

void ParticleEmitter::render(Canvas& canvas) {
  for (const Particle& p : particles_) {
    // The cell list may have shrunk since the particle was born, so its index is checked before
    // use.
    if (p.cell >= emitterCells.size() || p.color.alpha <= 0 || p.scale <= 0) continue;
    const EmitterCell& cell = emitterCells[p.cell];
    const Color opaque = p.color.withAlpha(1);
    if (!cell.contents) {
      const double d = cell.dotDiameter * p.scale;
      canvas.fillPath(Path::ellipse(Rect(p.position.x - d / 2, p.position.y - d / 2, d, d)), p.color);
      continue;
    }
    const Image& image = *cell.contents;
    const Size size = image.size();
    const Rect box(-size.width / 2, -size.height / 2, size.width, size.height);
    canvas.save();
    // With the box centred on the origin, this order makes the picture turn and scale about its
    // own centre, at the particle's position.
    canvas.translate(p.position.x, p.position.y);
    canvas.rotate(p.rotation);
    canvas.scaleBy(p.scale, p.scale);
    // One image per particle, so its fade is the image's own alpha (no transparency layer).
    const double alpha = p.color.alpha;
    const bool white = opaque.red >= 1 && opaque.green >= 1 && opaque.blue >= 1;
    // A template image takes the colour directly in the draw call, and white would change no
    // pixel, so neither needs a tinted copy.
    if (image.renderingMode() == RenderingMode::Template) {
      canvas.drawImage(image, box, ContentMode::ScaleToFill, Interpolation::High, opaque, alpha);
    } else if (white) {
      canvas.drawImage(image, box, ContentMode::ScaleToFill, Interpolation::High, std::nullopt, alpha);
    } else {
      canvas.drawImage(tinted(image, opaque), box, ContentMode::ScaleToFill, Interpolation::High, std::nullopt, alpha);
    }
    canvas.restore();
  }
}

}  // namespace platform::ui
