/*
 * Draws the waiting screen and its spinning arc. The timeline passes the current time to the arc,
 * which subtracts the shared reference instant and turns the rest into an angle through three
 * joined curve pieces. The angle depends on time alone, so a skipped frame does not slow the spin.
 */
#include <Overlay/LoadingPanelView.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace dotwell {

namespace decl = platform::ui::decl;
using decl::AnyView;

namespace {
// The three lengths add up to kCycleSeconds, so the ease reaches its end just as the cycle wraps;
// change them together.
constexpr double kJumpStart = 1.0;
constexpr double kJumpLength = 0.0166667;
constexpr double kEaseLength = 0.9833333;

// Cubic Hermite weights for u from 0 to 1: h00 and h01 weight the start and end values, h10 and
// h11 the start and end slopes.
double h00(double u) { return 2 * u * u * u - 3 * u * u + 1; }
double h10(double u) { return u * u * u - 2 * u * u + u; }
double h01(double u) { return -2 * u * u * u + 3 * u * u; }
double h11(double u) { return u * u * u - u * u; }

std::optional<double>& referenceInstant() {
  static std::optional<double> instant;
  return instant;
}
}  // namespace

double BufferingArc::angleDegrees(double elapsed) {
  const double t = std::fmod(elapsed, kCycleSeconds);
  // From 0° to 360° with slopes of 105.95 and 540 degrees per second; at t = 0.5 this gives about
  // 125.7°.
  if (t < kJumpStart) return 0 * h00(t) + 105.95 * h10(t) + 360 * h01(t) + 540 * h11(t);
  // Ends at 360 + 189 = 549°, the value the ease starts from, so the pieces join.
  if (t < kJumpStart + kJumpLength) return 360 + 189 * (t - kJumpStart) / kJumpLength;
  const double u = (t - kJumpStart - kJumpLength) / kEaseLength;
  // The slopes are per second but u spans kEaseLength seconds, so they are multiplied by that
  // length.
  return 549 * h00(u) + kEaseLength * 540.34 * h10(u) + 900.34 * h01(u) + kEaseLength * 540 * h11(u);
}

void BufferingArc::resetReferenceInstant() { referenceInstant().reset(); }

AnyView BufferingArc::body() const {
  const double width = stroke;
  return decl::TimelineView([width](double now) {
    auto& reference = referenceInstant();
    if (!reference) reference = now;
    const double angle = angleDegrees(now - *reference);
    platform::ui::StrokeStyle style;
    style.width = width;
    style.cap = platform::ui::LineCap::Butt;
    style.join = platform::ui::LineJoin::Miter;
    style.miterLimit = 10;
    // A stroke is centred on its path; the inset of half its width keeps the outer edge inside the
    // frame.
    return decl::TrimmedShape(decl::AnyShape(decl::inset(decl::Circle(), width / 2)), 0, kTrim)
        .stroke(platform::ui::Color::whiteColor(), style)
        .rotationEffect((angle - 90) * std::numbers::pi / 180);
  });
}

AnyView LoadingPanelView::body() const {
  return decl::GeometryReader([](const decl::GeometryProxy& proxy) {
    const auto size = proxy.size();
    // Width alone sets this scale, unlike scaleForScreen, which uses the height for tablet shapes.
    const double s = size.width / 375;
    return decl::ZStack({
        decl::AnyView(platform::ui::Color::black()).opacity(kDimOpacity),
        decl::Image("launch_icon_color")
            .resizable()
            .aspectRatio(std::nullopt, decl::AspectMode::Fit)
            .frame(128 * s, 128 * s)
            .position(size.width / 2, size.height / 2),
        AnyView(BufferingArc(4 * s)).frame(28.333 * s, 28.333 * s).position(size.width / 2, size.height - 96 * s),
    });
  });
}

}  // namespace dotwell
