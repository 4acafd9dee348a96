// The gauge, its drop outline and the two touch circles.
#include <Game/BoardTouchFeedbackViews.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Stack.h>

#include <algorithm>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Point;

namespace {

// The rainbow's colours, shared by the gauge and the ring (which closes on red again).
const Color kRainbow[] = {Color::rgb(255, 0, 0),    Color::rgb(255, 178, 0),  Color::rgb(255, 238, 2),
                          Color::rgb(127, 228, 84), Color::rgb(70, 163, 255), Color::rgb(146, 36, 242)};

}  // namespace

// Runs clockwise from the left shoulder over the round top, down the straight right side and
// around the narrow tip.
platform::ui::Path GaugeDropShape::path(const platform::ui::Rect& rect) const {
  // The outline in a 44 × 88 design box, scaled to the rectangle.
  const auto at = [&rect](double x, double y) {
    // Width and height scale separately, so a rectangle that is not 1:2 stretches the drop. In a
    // 22 × 44 rectangle at the origin, the tip (22, 81) lands at (11, 40.5).
    return Point{rect.minX() + x * rect.width() / 44, rect.minY() + y * rect.height() / 88};
  };
  platform::ui::Path p;
  p.moveTo(at(6.578, 22.814));
  p.cubicTo(at(5.218, 13.418), at(12.506, 5), at(22, 5));
  p.cubicTo(at(31.494, 5), at(38.782, 13.418), at(37.422, 22.814));
  p.lineTo(at(30.003, 74.072));
  p.cubicTo(at(29.427, 78.049), at(26.018, 81), at(22, 81));
  p.cubicTo(at(17.982, 81), at(14.573, 78.049), at(13.997, 74.072));
  // Closing draws the straight left side, from (13.997, 74.072) back to the start. Without it the
  // stroked outline would have a gap there.
  p.close();
  return p;
}

// Built on the first call and shared from then on, so the returned reference stays valid between
// calls.
const decl::LinearGradient& magicRainbowGradient() {
  static const decl::LinearGradient gradient{.gradient = {{{0.0568, kRainbow[0]},
                                                           {0.3418, kRainbow[1]},
                                                           {0.48, kRainbow[2]},
                                                           {0.5664, kRainbow[3]},
                                                           {0.7261, kRainbow[4]},
                                                           {0.9205, kRainbow[5]}}},
                                             .startPoint = decl::UnitPoint::top(),
                                             .endPoint = decl::UnitPoint::bottom()};
  return gradient;
}

// Red stands at both ends, so the two far corners of the ring match.
decl::LinearGradient magicRingGradient() {
  return {.gradient = {{{0, kRainbow[0]},
                        {0.2, kRainbow[1]},
                        {0.335, kRainbow[2]},
                        {0.482, kRainbow[3]},
                        {0.656, kRainbow[4]},
                        {0.829, kRainbow[5]},
                        {1, kRainbow[0]}}},
          .startPoint = decl::UnitPoint::topLeading(),
          .endPoint = decl::UnitPoint::bottomTrailing()};
}

double touchCircleScale(double zoomedOutFactor) {
  if (zoomedOutFactor >= 1) return 0.25;
  return 1 - 0.75 * std::max(zoomedOutFactor, 0.0);
}

// Lays the rainbow drop over a pale one and masks it from the bottom. In design units the mask is
// 7 high at progress 0, just the gap under the tip (88 - 81), and 83 at progress 1, which reaches
// the top (88 - 5). Half the budget gives 45.
decl::AnyView MagicFingerGauge::body() const {
  // Progress outside 0 to 1 would push the mask past the drop's ends.
  const double p = std::clamp(progress, 0.0, 1.0);
  const decl::AnyView back = decl::ZStack(
      {GaugeDropShape().fill(Color::white(1, 0.8)), GaugeDropShape().stroke(Color::rgb(229, 229, 229), 2)});
  // The mask rises from the drop's tip (design y 81) to its top (y 5) with the budget left.
  const decl::AnyView front = GaugeDropShape()
                                  .fill(magicRainbowGradient())
                                  .shadow(Color::black().withAlpha(0.3), 3, 0, 1)
                                  .mask(decl::Rectangle().frame(std::nullopt, 7 + 76 * p), decl::Alignment::bottom());
  // Touches pass through the gauge to what lies under it.
  return decl::ZStack({back, front}).frame(kWidth, kHeight).position(38, 104).allowsHitTesting(false);
}

// The border is drawn inside the frame, so the circle is 83.333 points across with it. Scaling
// comes last and thins the border too: at a quarter size it is about 2.1 points wide.
decl::AnyView PaintTouchCircle::body() const {
  return decl::Circle()
      .fill(Color::white(1, 0.8))
      .overlay(decl::Circle().strokeBorder(color, 8.333))
      .frame(83.333, 83.333)
      .scaleEffect(touchCircleScale(zoomedOutFactor));
}

decl::AnyView MagicTouchCircle::body() const {
  // Captured by value in the closures below, so they do not depend on this view value still
  // existing when they run.
  auto turning = spin;
  return decl::Circle()
      .strokeBorder(ring, 4)
      .background(decl::Circle().fill(Color::white(1, 0.15)))
      .frame(83.3, 83.3)
      .rotationEffect(*spin ? -2 * std::numbers::pi : 0)
      .scaleEffect(touchCircleScale(zoomedOutFactor))
      .onAppear([turning] {
        // Changing the flag inside the animation turns the ring from 0 to a full turn backwards in
        // 18 seconds, 20 degrees a second. Both ends look the same, so repeating without reversing
        // shows no jump.
        decl::withAnimation(decl::Animation::linear(18).repeatForever(false), [turning] { turning.set(true); });
      })
      .transition(decl::Transition::opacity());
}

}  // namespace dotwell
