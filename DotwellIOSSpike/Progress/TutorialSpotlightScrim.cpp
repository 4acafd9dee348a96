#include <Progress/TutorialSpotlightScrim.h>

#include <Platform/UI/Declarative/Shape.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;

double TutorialSpotlightShape::clampedRadius() const {
  return std::max(0.0, std::min(cornerRadius, std::min(hole.width(), hole.height()) / 2));
}

platform::ui::Path TutorialSpotlightShape::path(const platform::ui::Rect& rect) const {
  auto p = platform::ui::Path::rect(rect);
  // The hole is given in the veil's own space, as its outline and tap area are placed; the
  // rectangle a shape is drawn in lies wherever the veil lies in its hosting view.
  const platform::ui::Rect placed{hole.x() + rect.x(), hole.y() + rect.y(), hole.width(), hole.height()};
  p.addPath(platform::ui::Path::roundedRect(placed, clampedRadius(), platform::ui::CornerCurve::Circular));
  return p;
}

decl::AnyView TutorialSpotlightScrim::body() const {
  const TutorialSpotlightShape shape{hole, cornerRadius};
  return decl::PathShape([shape](const platform::ui::Rect& r) { return shape.path(r); })
      .fill(color.withAlpha(opacity), true);
}

}  // namespace dotwell
