/*
 * Draws the base layer's content first and then the gradient over it, mapping the unit points into
 * the presented bounds so that an animated size carries the gradient along.
 */
#include <Platform/UI/Views/GradientLayer.h>

#include <Platform/UI/Graphics/Canvas.h>

#include <cmath>

namespace platform::ui {

void GradientLayer::drawContent(Canvas& canvas, const LayerState& s) const {
  Layer::drawContent(canvas, s);
  if (colors_.empty() || s.bounds.isEmpty()) return;
  const Rect& b = s.bounds;
  auto at = [&](Point unit) { return Point{b.x() + unit.x * b.width(), b.y() + unit.y * b.height()}; };
  Gradient g;
  g.kind = type_ == Type::Radial ? Gradient::Kind::Radial : Gradient::Kind::Linear;
  g.start = at(startPoint_);
  g.end = at(endPoint_);
  if (type_ == Type::Radial) g.endRadius = g.start.distanceTo(g.end);
  const std::size_t n = colors_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A lone colour sits at 0, avoiding 0 / 0; three colours with locations {0.2} get 0.2, 0.5 and
    // 1.
    double location = n == 1 ? 0 : static_cast<double>(i) / static_cast<double>(n - 1);
    if (locations_ && i < locations_->size()) location = (*locations_)[i];
    g.stops.push_back({location, colors_[i]});
  }
  canvas.fillPath(Path::rect(b), g);
}

}  // namespace platform::ui
