// The circular progress indicator: a per-frame timeline drawing its spokes.
#include <Platform/UI/Declarative/ProgressView.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <cmath>
#include <numbers>

namespace platform::ui::decl {

namespace {

constexpr int kSpokes = 8;
constexpr double kSide = 20;
// Also sets the timeline's interval below, 1 / 8 = 0.125 s, so each tick moves the lead by one
// spoke.
constexpr double kStepsPerSecond = kSpokes;  // one turn a second

}  // namespace

AnyView ProgressView(ProgressViewOptions options) {
  const Color tint = options.tint.value_or(Color::rgb(142, 142, 147));
  return TimelineView(
             [tint](double mediaTime) {
               // The lead follows from the time alone, with no stored state: at 2.4 s, 19.2 steps
               // floor to 19, and 19 % 8 gives spoke 3.
               const int lead = static_cast<int>(std::floor(mediaTime * kStepsPerSecond)) % kSpokes;
               return CanvasView([tint, lead](Canvas& canvas, Size size) {
                 const double side = std::min(size.width, size.height);
                 const Point c{size.width / 2, size.height / 2};
                 // All measures scale with the shorter side; at 20 points the spokes run from
                 // radius 4.5 to 10 and are 2.2 wide.
                 const double outer = side / 2;
                 const double inner = outer * 0.45;
                 const double width = side * 0.11;
                 for (int i = 0; i < kSpokes; ++i) {
                   // Clockwise from the top; the lead spoke is opaque, those behind it fade.
                   const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kSpokes;
                   // Adding the spoke count keeps the remainder from going negative: with lead 1,
                   // spoke 6 is (1 - 6 + 8) % 8 = 3 behind.
                   const int behind = (lead - i + kSpokes) % kSpokes;
                   // Falls evenly from 1.0 at the lead to 0.2 at the spoke 7 behind, so none
                   // vanishes.
                   const double alpha = 1.0 - 0.8 * behind / (kSpokes - 1);
                   Path spoke;
                   spoke.moveTo({c.x + std::cos(angle) * inner, c.y + std::sin(angle) * inner});
                   // Stops half a width short because the round cap adds that much: 8.9 + 1.1 =
                   // 10, just inside the canvas edge.
                   spoke.lineTo(
                       {c.x + std::cos(angle) * (outer - width / 2), c.y + std::sin(angle) * (outer - width / 2)});
                   StrokeStyle style;
                   style.width = width;
                   style.cap = LineCap::Round;
                   // Multiplies the tint's own alpha, so a half-transparent tint fades from 0.5 to
                   // 0.1.
                   canvas.strokePath(spoke, tint.withAlpha(tint.alpha * alpha), style);
                 }
               });
             },
             1.0 / kStepsPerSecond)
      .frame(kSide, kSide);
}

}  // namespace platform::ui::decl
