/*
 * Computes the lattice from the drawing size, then paints it: the canvas callback asks for the
 * diamonds of the area it is given and fills each one, stroking its outline to round the corners.
 */
#include <Overlay/RhombusPattern.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>

#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Point;
using platform::ui::Size;

namespace {
// The visible half diagonal of a diamond as a share of its cell.
constexpr double kHalfDiagonalShare = 0.42;
}  // namespace

std::vector<RhombusPattern::Diamond> RhombusPattern::diamonds(Size size) const {
  std::vector<Diamond> out;
  // The negated comparisons also reject NaN sizes. A NaN or infinite resolution has to stop here
  // because converting it to int below would be undefined.
  if (!std::isfinite(resolution) || resolution < 1 || !(size.width > 0) || !(size.height > 0)) return out;
  const double c = size.width / resolution;
  const int rows = static_cast<int>(std::ceil(size.height / c));
  // A fractional resolution counts in full for the cell but is cut for the columns: 4.5 over a
  // width of 90 gives cells of 20 and j from -1 to 4.
  const int columns = static_cast<int>(resolution);
  for (double shift : {0.0, c / 2}) {
    for (int r = 0; r <= rows + 1; ++r) {
      const double cy = c / 2 + r * c + shift;
      // With sizeReduction 0.5, a row at a quarter of the height gets k = 1 - 0.5 · 0.75 = 0.625.
      // Rows below the bottom edge get more than 1.
      const double k = 1 - sizeReduction * (1 - cy / size.height);
      const double q = roundness * c * k;
      // The rounding is taken off here and added back by the stroke, so roundness does not change
      // the visible size: c = 25, k = 1 and roundness 0.05 give 9.25 + 1.25 = 10.5.
      const double h = kHalfDiagonalShare * c * k - q;
      if (h <= 0) continue;
      for (int j = -1; j <= columns; ++j) out.push_back({Point{c / 2 + j * c + shift, cy}, h, q});
    }
  }
  return out;
}

decl::AnyView RhombusPattern::body() const {
  const RhombusPattern pattern = *this;
  return decl::CanvasView([pattern](platform::ui::Canvas& canvas, Size size) {
           const auto all = pattern.diamonds(size);
           // Returns before the layer is opened, so each begin keeps its matching end.
           if (all.empty()) return;
           // One layer for everything, so overlapping fills and strokes do not add up.
           canvas.beginTransparencyLayer(pattern.opacity);
           platform::ui::StrokeStyle stroke;
           stroke.join = platform::ui::LineJoin::Round;
           stroke.cap = platform::ui::LineCap::Butt;
           stroke.miterLimit = 10;
           const auto black = platform::ui::Color::black();
           for (const auto& d : all) {
             platform::ui::Path p;
             const Point m = d.center;
             p.moveTo({m.x, m.y - d.halfDiagonal});
             p.lineTo({m.x + d.halfDiagonal, m.y});
             p.lineTo({m.x, m.y + d.halfDiagonal});
             p.lineTo({m.x - d.halfDiagonal, m.y});
             p.close();
             canvas.fillPath(p, black);
             if (d.rounding > 0) {
               // A stroke is centred on its path, so a width of 2·q reaches q outwards, and the
               // round joins turn the corners into arcs.
               stroke.width = 2 * d.rounding;
               canvas.strokePath(p, black, stroke);
             }
           }
           canvas.endTransparencyLayer();
         })
      .allowsHitTesting(false);
}

}  // namespace dotwell
