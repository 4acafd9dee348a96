#pragma once
// The views laid over the board while the player touches it, fed by the game screen from the
// board model (they keep no game state of their own):
//
// - `GaugeDropShape`: the drop-shaped outline of the magic-finger gauge (rounded top, tapering
//   to a rounded tip), fitted to the rectangle it is given;
// - `MagicFingerGauge(progress)`: the drop, whose rainbow fill rises from the tip with the budget
//   left (0 … 1; values outside are clamped); placed with its centre at (38, 104) in its parent,
//   and never hit by touches;
// - `PaintTouchCircle(color, zoomedOutFactor)`: the circle under a painting finger, ringed in the
//   paint colour;
// - `MagicTouchCircle(zoomedOutFactor)`: the rainbow ring under the magic finger, turning once
//   every 18 seconds while it is shown.
//
// Both circles shrink with the camera's zoomed-out factor (`touchCircleScale`). Plain values;
// descriptions built on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

namespace dotwell {

struct GaugeDropShape : platform::ui::decl::ShapeMethods<GaugeDropShape> {
  platform::ui::Path path(const platform::ui::Rect& rect) const;
};

/// The gauge's rainbow, top to bottom; built once per process.
const platform::ui::decl::LinearGradient& magicRainbowGradient();
/// The ring's rainbow, top-leading to bottom-trailing corner.
platform::ui::decl::LinearGradient magicRingGradient();

/// 1 at factor 0 (and below), shrinking linearly to 0.25 at factor 1 and beyond.
double touchCircleScale(double zoomedOutFactor);

struct MagicFingerGauge : platform::ui::decl::View<MagicFingerGauge> {
  static constexpr double kWidth = 44;
  static constexpr double kHeight = 88;

  double progress = 0;

  explicit MagicFingerGauge(double p) : progress(p) {}
  platform::ui::decl::AnyView body() const;
};

struct PaintTouchCircle : platform::ui::decl::View<PaintTouchCircle> {
  platform::ui::Color color;
  double zoomedOutFactor = 0;

  PaintTouchCircle(platform::ui::Color c, double factor) : color(c), zoomedOutFactor(factor) {}
  platform::ui::decl::AnyView body() const;
};

struct MagicTouchCircle : platform::ui::decl::View<MagicTouchCircle> {
  double zoomedOutFactor = 0;
  platform::ui::decl::State<bool> spin{false};
  platform::ui::decl::LinearGradient ring = magicRingGradient();

  explicit MagicTouchCircle(double factor) : zoomedOutFactor(factor) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
